#include "local/Examples.h"

#include "engine/fs/Search.h"
#include "local/Server.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

WorldFiles ReadWorld(const fs::Path& folder) {
  WorldFiles files;
  for (const fs::Entry& file :
       OrThrow(fs::Search(folder, {.depth = fs::kUnlimited, .folders = false}))) {
    files[file.name] = OrThrow(fs::ReadFile(file.path));
  }
  return files;
}

}  // namespace

void PublishExamples(Server& server, const std::filesystem::path& folder) {
  const auto worlds = OrThrow(fs::Search(std::filesystem::absolute(folder), {.files = false}));
  if (worlds.empty() || !server.Sql("SELECT 1 FROM users LIMIT 1").empty()) return;
  server.AddUser(kExampleOwner, std::nullopt);
  for (const fs::Entry& world : worlds) {
    const std::int64_t id = server.Publish(kExampleOwner, world.name, ReadWorld(world.path));
    server.Sql("INSERT OR IGNORE INTO projectTags SELECT ?, id FROM tags WHERE tagname = '场景'",
               {id});
  }
}

}  // namespace tovimar::local
