#include "local/state/Publishing.h"

#include "engine/core/Text.h"
#include "engine/data/Xml.h"
#include "engine/runtime/Time.h"
#include "local/state/Projects.h"
#include "local/state/Repository.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

constexpr const char* kRevisionFile = "revision.xml";

std::string ContentOf(const WorldFiles& files, const std::string& path) {
  const auto file = files.find(path);
  return file == files.end() ? "" : file->second;
}

void EraseOthers(Repository& repository, const User& owner,
                 const std::vector<Repository::Entry>& entries, const WorldFiles& kept) {
  for (const Repository::Entry& entry : entries) {
    EraseOthers(repository, owner, entry.children, kept);
    if (!entry.isFolder && !kept.contains(entry.path)) repository.Erase(owner, entry.path);
  }
}

/// Gives the last commit, which is that of the revision file.
std::string ReplaceFiles(const Project& project, const User& owner, const WorldFiles& files) {
  Repository repository(project.id);
  EraseOthers(repository, owner, repository.Tree(Repository::kNewest), files);
  for (const auto& [path, content] : files) {
    if (path != kRevisionFile) repository.Write(owner, path, content);
  }
  if (files.contains(kRevisionFile))
    repository.Write(owner, kRevisionFile, files.at(kRevisionFile));
  return repository.FindCommit(Repository::kNewest).id;
}

std::string TagName(const WorldFiles& files, const std::string& fallback) {
  const xml::Node tag = xml::Parse(ContentOf(files, "tag.xml")).ValueOr({});
  const xml::Node* named = xml::SelectFirst(tag, "//*[@name]");
  return named ? named->attr["name"].TextOr() : fallback;
}

void RecordUpload(const Project& project, const WorldFiles& files, const std::string& commitId) {
  const std::int64_t revision = text::ParseInteger(ContentOf(files, kRevisionFile)).value_or(0);
  std::size_t size = 0;
  for (const auto& [path, content] : files) size += content.size();

  Value history = project.World(std::nullopt)["extra"]["commitIds"];
  history.Push(Record{{"commitId", commitId},
                      {"revision", revision},
                      {"date", FormatTime("%Y%m%d", ToLocalTime(Here().Seconds()))}});
  const std::string tagName = TagName(files, project.name);
  project.UpdateWorld({.revision = revision,
                       .fileSize = static_cast<std::int64_t>(size),
                       .commitId = commitId,
                       .extra = {{"worldTagName", tagName}, {"commitIds", history}}});
  project.Update({.extra = {{"worldTagName", tagName}}});
}

}  // namespace

std::int64_t PublishWorld(const User& owner, const std::string& name, const WorldFiles& files) {
  std::optional<Project> project = Project::Find(owner, name);
  if (!project) Db().Atomically([&] { project = Project::Create(owner, name); });
  if (!files.empty()) RecordUpload(*project, files, ReplaceFiles(*project, owner, files));
  return project->id;
}

}  // namespace tovimar::local
