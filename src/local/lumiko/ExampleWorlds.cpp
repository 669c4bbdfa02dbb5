#include "local/lumiko/ExampleWorlds.h"

#include <fmt/format.h>

#include "engine/fs/Zip.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko {

std::string OneFolderWorld(std::string_view folder) {
  zip::Writer archive;
  const std::string root = std::string(folder) + "/";
  archive.AddFolder(root);
  // Without a position the player starts in the middle of the ground, not at its corner.
  archive.Add(root + "worldconfig.txt", "format = 1\nfacing = 0.000\n");
  return OrThrow(archive.ToBytes());
}

void AddExampleWorlds() {
  Db().Rows(
      "INSERT OR IGNORE INTO worlds(wevoraProjectId, name, world, courseEntry) VALUES (1, '大厅', "
      "?, 1)",
      {fmt::format("{}1.zip", kExampleWorldPath)});
  Db().Rows(
      "INSERT OR IGNORE INTO worlds(wevoraProjectId, name, world, category) "
      "SELECT wevoraProjectId, name, ? || wevoraProjectId || '.zip', 1 FROM catalogueCourses",
      {std::string(kExampleWorldPath)});
}

}  // namespace tovimar::local::lumiko
