#include "local/state/Projects.h"

#include "local/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

Reply Create(const Call& call) {
  const User user = call.Caller();
  return Ok(Project::Create(user, call.Text("name")).Summary());
}

/// Open to all even when the project is private: that is how a client learns that it is.
Reply Detail(const Call& call) {
  return Ok(Project::WithId(call.Integer("id")).Detail(call.Viewer()));
}

Reply Update(const Call& call) {
  const User user = call.Caller();
  const Project project = Project::WithId(call.Integer("id"));
  project.RequireMember(user);
  const ProjectChanges changes = ProjectChanges::Read(call.Body());
  if (changes.isPrivate && *changes.isPrivate != project.isPrivate) project.RequireOwner(user);
  project.Update(changes);
  return Ok(project.Summary());
}

Reply Remove(const Call& call) {
  const User user = call.Caller();
  const Project project = Project::WithId(call.Integer("id"));
  project.RequireOwner(user);
  project.Remove();
  return Done();
}

Reply Visit(const Call& call) {
  Db().Run("UPDATE projects SET visit = visit + 1 WHERE id = ?",
           {Project::WithId(call.Integer("id")).id});
  return Done();
}

Reply FindByWorldName(const Call& call) {
  const auto owner = accounts::FindByName(call.Text("username"));
  const auto project = owner ? Project::Find(*owner, call.Text("worldName")) : std::nullopt;
  return Ok(project ? List{project->Detail(call.Viewer())} : List{});
}

Reply JoinedWorlds(const Call& call) {
  const User user = call.Caller();
  const Page page = Page::Of(call);
  List worlds = Db().Rows(
      "SELECT p.id FROM members m JOIN projects p ON p.id = m.projectId "
      "WHERE m.userId = ? AND name = coalesce(?, name) ORDER BY p.id LIMIT ? OFFSET ?",
      {user.id, call["worldName"].ToText(), page.limit, page.offset});
  for (Value& world : worlds) world = Project::WithId(*world["id"].AsInteger()).World(user);
  return Ok(worlds);
}

Reply UpdateWorld(const Call& call) {
  const User user = call.Caller();
  const Value projectId =
      Db().Cell("SELECT projectId FROM worlds WHERE id = ?", {call.Integer("id")});
  const Project project = Project::WithId(projectId.AsInteger().value_or(0));
  project.RequireMember(user);
  project.UpdateWorld(WorldChanges::Read(call.Body()));
  return Ok(project.World(user));
}

}  // namespace

void AddProjects(Router& router) {
  router.Add(kCoreApi, {
                           {"POST", "/projects", Create},
                           {"GET", "/projects/{id}/detail", Detail},
                           {"PUT", "/projects/{id}", Update},
                           {"DELETE", "/projects/{id}", Remove},
                           {"GET", "/projects/{id}/visit", Visit},
                           {"POST", "/projects/queryByWorldNameAndUsername", FindByWorldName},
                           {"GET", "/joinedWorlds", JoinedWorlds},
                           {"PUT", "/worlds/{id}", UpdateWorld},
                       });
}

}  // namespace tovimar::local::routes
