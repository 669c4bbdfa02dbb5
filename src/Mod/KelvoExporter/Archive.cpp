/*
 * Names the files of a packed export and zips their folder.
 */
#include "Mod/KelvoExporter/Archive.h"

#include "engine/fs/Search.h"
#include "engine/fs/Zip.h"

namespace tovimar::kelvo {

std::string ArchivedBaseOf(const std::string& base) {
  return base + "/" + fs::Path(base).filename().string();
}

Result<> WriteZipFile(const fs::Path& folder) {
  constexpr std::size_t kDepth = 3;
  const auto files = fs::Search(folder, {.filter = "*.*", .depth = kDepth, .folders = false});
  if (!files) return files.GetError();
  zip::Writer archive;
  // Entries are stored under the folder's own name, so the archive of "a/car" holds "car/car.x"
  // and unpacks into one folder.
  for (const fs::Entry& file : *files) archive.AddFile(folder.filename() / file.name, file.path);
  return archive.Save(folder.string() + ".zip");
}

}  // namespace tovimar::kelvo
