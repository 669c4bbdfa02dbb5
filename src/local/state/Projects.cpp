/*
 * Holds projects with their worlds, members and repositories, and builds the records that clients
 * see. FindWhere is the one place that turns a row into a Project; the other methods work from the
 * id in it. Changes are read from a request body into optional fields, and Update and UpdateWorld
 * write just those that are there. Summary, World and Detail build on each other, each wrapping
 * the record before it.
 */
#include "local/state/Projects.h"

#include "engine/core/Fields.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Pattern.h"
#include "engine/data/Url.h"
#include "local/state/Refusal.h"
#include "local/state/Repository.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
/// Every project carries it; the other tags are the explorer's categories.
constexpr int kMainTag = 1;

enum class Level { None, Read, Write };

// "Demo" becomes "world_Demo", while a name with any other character than letters, such as
// "Demo1", is encoded whole. Find computes this name again to look a project up, so another
// mapping would lose the projects already stored.
std::string RepositoryName(const std::string& name) {
  return Pattern("%A").FoundIn(name) ? "world_base32_" + base32::Encode(name) : "world_" + name;
}

// Both tables have an id, so a condition has to write p.id. The path comes out as
// "ann/world_Demo".
std::optional<Project> FindWhere(std::string_view condition, Args parameters) {
  const Value row = Db().Row(
      fmt::format("SELECT p.id, userId, name, visibility, username || '/' || repository AS path "
                  "FROM projects p JOIN users u ON u.id = userId WHERE {}",
                  condition),
      parameters);
  if (row.IsNil()) return std::nullopt;
  return Project{*row["id"].AsInteger(), *row["userId"].AsInteger(), row["name"].TextOr(),
                 row["path"].TextOr(), row["visibility"] != 0};
}

Project Existing(std::optional<Project> project) {
  Require(project.has_value(), Reason::NotFound, "项目不存在");
  return *project;
}

// Keys are added or replaced and the others stay: stored {a: 1, b: 2} with the change {b: 3} gives
// {a: 1, b: 3}. Empty changes keep the content.
std::string MergedExtra(const Value& stored, const Record& changes) {
  Record extra = JsonColumn(stored);
  extra.Merge(changes);
  return json::Encode(extra);
}

// Membership decides before visibility, so a member may write to a public and a private project
// alike. Others, signed in or not, read public ones only.
Level LevelOf(const Project& project, const std::optional<User>& viewer) {
  if (viewer && project.HasMember(*viewer)) return Level::Write;
  return project.isPrivate ? Level::None : Level::Read;
}

}  // namespace

ProjectChanges ProjectChanges::Read(const Value& body) {
  // A missing visibility has to stay distinct from 0: missing leaves the project as it is, 0 makes
  // it public.
  const auto visibility = body["visibility"].ToInteger();
  return {.parentId = body["parentId"].ToInteger(),
          .isPrivate = visibility ? std::optional(*visibility != 0) : std::nullopt,
          .extra = body["extra"].Fields()};
}

WorldChanges WorldChanges::Read(const Value& body) {
  return {.revision = body["revision"].ToInteger(),
          .fileSize = body["fileSize"].ToInteger(),
          .commitId = body["commitId"].ToText(),
          .type = body["type"].ToInteger(),
          .fromProjectId = body["fromProjectId"].ToInteger(),
          .extra = body["extra"].Fields()};
}

// All refusals come before the first insert, and the repository is created last, so a refused name
// or a failed insert leaves no repository behind.
Project Project::Create(const User& owner, const std::string& name) {
  Require(name.size() <= kMaxNameBytes && name != "." && name != ".." &&
              Pattern("^[^/\\%c]+$").FoundIn(name),
          Reason::BadArguments, "项目名称无效");
  Require(!Find(owner, name), Reason::Taken, "项目已存在");
  // With a limit of 10, an owner of 9 projects may add one and an owner of 10 may not.
  Require(Db().Cell("SELECT count(*) FROM projects WHERE userId = ?", {owner.id}).AsInteger() <
              Here().GetOptions().maxProjects,
          Reason::TooManyProjects, "项目数量已达上限");

  const std::string now = Here().Timestamp();
  Project project = WithId(Db().Insert(
      "INSERT INTO projects(userId, name, repository, createdAt, updatedAt) VALUES(?, ?, ?, ?, ?)",
      {owner.id, name, RepositoryName(name), now, now}));
  // The world's row must exist from the start: UpdateWorld only updates it, and the catalogue
  // joins on it.
  Db().Run("INSERT INTO worlds(projectId, updatedAt) VALUES(?, ?)", {project.id, now});
  Db().Run("INSERT INTO projectTags VALUES(?, ?)", {project.id, kMainTag});
  // HasMember looks in the members table and not at ownerId, so without this row owners could not
  // open their own private projects.
  project.AddMember(owner.id);
  Repository::Create(project.id);
  return project;
}

std::optional<Project> Project::Find(const User& owner, const std::string& name) {
  return FindWhere("userId = ? AND repository = ?", {owner.id, RepositoryName(name)});
}

Project Project::WithId(std::int64_t id) { return Existing(FindWhere("p.id = ?", {id})); }

Project Project::WithRepository(const std::string& repositoryPath) {
  // Usernames cannot contain a slash, so the first one ends the username: "ann/world_Demo" asks
  // for user "ann" and repository "world_Demo".
  const std::size_t slash = repositoryPath.find('/');
  return Existing(FindWhere("username = ? AND repository = ?",
                            {repositoryPath.substr(0, slash), repositoryPath.substr(slash + 1)}));
}

bool Project::HasMember(const User& user) const {
  return Db().Has("SELECT 1 FROM members WHERE projectId = ? AND userId = ?", {id, user.id});
}

void Project::AddMember(std::int64_t userId) const {
  // Adding somebody who is already listed is no error, and the earlier row stays.
  Db().Run("INSERT OR IGNORE INTO members(projectId, userId, createdAt) VALUES(?, ?, ?)",
           {id, userId, Here().Timestamp()});
}

void Project::RequireOwner(const User& user) const {
  Require(user.id == ownerId, Reason::NotAllowed, "只有项目的创建者可以执行此操作");
}

void Project::RequireMember(const User& user) const {
  Require(HasMember(user), Reason::NotAllowed, "您不是该项目的成员");
}

// The viewer must be tested before it is dereferenced. It also gives two different reasons: sign
// in first, or signed in but not a member.
void Project::RequireReader(const std::optional<User>& viewer) const {
  if (!isPrivate) return;
  Require(viewer.has_value(), Reason::NotSignedIn, "该项目需要登录后访问");
  RequireMember(*viewer);
}

void Project::Update(const ProjectChanges& changes) const {
  const Value extra = Db().Cell("SELECT extra FROM projects WHERE id = ?", {id});
  // An absent change is bound as NULL, and coalesce then keeps the stored value. A false isPrivate
  // is a value and is written; on the other hand, no change can set a column back to NULL.
  Db().Run(
      "UPDATE projects SET parentId = coalesce(?, parentId), "
      "visibility = coalesce(?, visibility), extra = ?, updatedAt = ? WHERE id = ?",
      {changes.parentId, changes.isPrivate, MergedExtra(extra, changes.extra), Here().Timestamp(),
       id});
}

void Project::UpdateWorld(const WorldChanges& changes) const {
  std::optional<std::string> commitId = changes.commitId;
  // The id that FindCommit returns is stored, not the text that was sent. It is resolved before
  // the first write, so a failure here changes nothing.
  if (commitId) commitId = Repository(id).FindCommit(*commitId).id;

  const Value extra = Db().Cell("SELECT extra FROM worlds WHERE projectId = ?", {id});
  Db().Run(
      "UPDATE worlds SET revision = coalesce(?, revision), fileSize = coalesce(?, fileSize), "
      "commitId = coalesce(?, commitId), type = coalesce(?, type), "
      "fromProjectId = coalesce(?, fromProjectId), extra = ?, updatedAt = ? WHERE projectId = ?",
      {changes.revision, changes.fileSize, commitId, changes.type, changes.fromProjectId,
       MergedExtra(extra, changes.extra), Here().Timestamp(), id});
  // Without changes this only renews the project's updatedAt, by which the catalogue sorts; a new
  // upload thereby moves the project up.
  Update({});
}

void Project::Remove() const {
  // The row goes first, so when the deletion fails the project still has its repository.
  Db().Run("DELETE FROM projects WHERE id = ?", {id});
  Repository::Remove(id);
}

Record Project::Summary() const {
  // Each count is a subquery of its own, since joining the tables would multiply the rows. A
  // project without rates has no average, which coalesce turns into 0. The parent is given under
  // two names.
  Record summary = Db().Row(R"(
      SELECT id, name, userId, visibility, parentId, parentId AS parentProjectId, visit, extra,
        createdAt, updatedAt, 0 AS comment,
        (SELECT count(*) FROM members WHERE projectId = p.id) AS memberCount,
        (SELECT count(*) FROM stars WHERE projectId = p.id) AS star,
        (SELECT count(*) FROM favorites WHERE projectId = p.id) AS favorite,
        (SELECT coalesce(avg(rate), 0) FROM rates WHERE projectId = p.id) AS rate
      FROM projects p WHERE id = ?)",
                            {id})
                       .Fields();
  const User owner = accounts::WithId(ownerId);
  // The merge replaces the stored JSON text of extra with the parsed record.
  summary.Merge({{"extra", JsonColumn(summary["extra"])},
                 {"username", owner.username},
                 {"user", ToValue(owner)}});
  return summary;
}

Record Project::World(const std::optional<User>& viewer) const {
  const Record project = Summary();
  Record world = Db().Row("SELECT * FROM worlds WHERE projectId = ?", {id}).Fields();
  // The level depends on the viewer, so this record belongs to one viewer and cannot be handed to
  // another.
  world.Merge({{"worldName", name},
               {"extra", JsonColumn(world["extra"])},
               {"userId", ownerId},
               {"user", project["user"]},
               {"project", project},
               {"parentProjectId", project["parentId"]},
               {"level", ToValue(LevelOf(*this, viewer))}});
  // Made afresh, since the platform may come back on another port.
  if (const std::string commitId = world["commitId"].TextOr(); commitId != Repository::kNewest) {
    world.Set("archiveUrl", Here().Url(fmt::format("{}/repos/{}/archive.zip?ref={}", kCoreApi,
                                                   url::Encode(repositoryPath), commitId)));
  }
  return world;
}

Record Project::Detail(const std::optional<User>& viewer) const {
  const Record world = World(viewer);
  // World nests the project; here the project is outermost and the world is nested in it. The
  // fields copied below are thus found both at the top and inside the world.
  Record detail = world["project"].Fields();
  for (const char* field : {"project", "revision", "commitId", "level"})
    detail.Set(field, world[field]);
  detail.Set("world", world);
  return detail;
}

}  // namespace tovimar::local
