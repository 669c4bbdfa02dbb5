/*
 * Fills a local server that has no users yet with example worlds, one project for each folder
 * found. It creates the owner, reads every file of a world into memory, publishes them, and then
 * adds the picture's address and a tag through SQL. Failed reads throw.
 */
#include "local/Examples.h"

#include "engine/data/Url.h"
#include "engine/fs/Search.h"
#include "local/Server.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

constexpr char kPreview[] = "preview.jpg";

WorldFiles ReadWorld(const fs::Path& folder) {
  WorldFiles files;
  for (const fs::Entry& file :
       OrThrow(fs::Search(folder, {.depth = fs::kUnlimited, .folders = false}))) {
    files[file.name] = OrThrow(fs::ReadFile(file.path));
  }
  return files;
}

/// The explorer shows a project's `imageUrl`: here the world's own picture, from its repository.
void ShowPreview(Server& server, std::int64_t projectId) {
  const List project = server.Sql(
      "SELECT username || '/' || repository AS path FROM projects p JOIN users u ON u.id = userId "
      "WHERE p.id = ?",
      {projectId});
  // The path has the form `username/repository`, so it is encoded before it becomes part of the
  // URL.
  const std::string repository = url::Encode(project.at(0)["path"].TextOr());
  const std::string picture =
      server.Url(fmt::format("/core/v0/repos/{}/files/{}/raw", repository, kPreview));
  server.Sql("UPDATE projects SET extra = json_set(extra, '$.imageUrl', ?) WHERE id = ?",
             {picture, projectId});
}

}  // namespace

void PublishExamples(Server& server, const std::filesystem::path& folder) {
  const auto worlds = OrThrow(fs::Search(std::filesystem::absolute(folder), {.files = false}));
  // Any existing user means that the store is in use, and then nothing is added.
  if (worlds.empty() || !server.Sql("SELECT 1 FROM users LIMIT 1").empty()) return;
  server.AddUser(kExampleOwner, std::nullopt);
  for (const fs::Entry& world : worlds) {
    const WorldFiles files = ReadWorld(world.path);
    const std::int64_t id = server.Publish(kExampleOwner, world.name, files);
    if (files.contains(kPreview)) ShowPreview(server, id);
    // Selecting from `tags` adds no row if that tag does not exist, and a row that would break a
    // uniqueness rule is skipped.
    server.Sql("INSERT OR IGNORE INTO projectTags SELECT ?, id FROM tags WHERE tagname = '场景'",
               {id});
  }
}

}  // namespace tovimar::local
