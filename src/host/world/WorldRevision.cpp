/*
 * Reads a world folder's revision and packs the folder into a backup. Backup uses the number that
 * Checkout stored, so without a Checkout before it the archive's name says `r0`.
 */
#include "host/world/WorldRevision.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/runtime/Time.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {

WorldRevision::WorldRevision(const fs::Path& worldFolder) : folder_(NormalWorldPath(worldFolder)) {}

std::int64_t WorldRevision::GetDiskRevision() const {
  constexpr std::size_t kLongestNumber = 64;
  constexpr std::int64_t kHighest = std::int64_t{1} << 53;
  const std::string content = fs::ReadFile(folder_ / kRevisionFile, kLongestNumber).ValueOr("");
  // Text that is no number and negative numbers both give 0, and the upper limit leaves room for
  // the 1 that a save adds.
  return std::clamp<std::int64_t>(text::ParseInteger(content).value_or(0), 0, kHighest);
}

Result<fs::Path> WorldRevision::Backup() const {
  if (!fs::IsFolder(folder_)) return Fail("there is no world at {}", folder_.string());
  const std::string name = folder_.filename().string();
  const std::string stem = fmt::format("{}_r{}_{}", name, revision_,
                                       FormatTime("%Y%m%d-%H%M%S", ToLocalTime(UnixTime())));
  const fs::Path backups = fs::Resolve(kBackupsFolder);
  fs::Path archive = backups / (stem + ".zip");
  // Two backups of one revision within the same second would share a name, so the second ends in
  // `_2.zip`.
  for (int copy = 2; fs::Exists(archive); ++copy) {
    archive = backups / fmt::format("{}_{}.zip", stem, copy);
  }

  zip::Writer writer;
  // The entries lie under the world's name, a prefix that UnpackWorld finds and strips again.
  if (const auto added = writer.AddTree(folder_, name + "/"); !added) return added.GetError();
  if (const auto saved = writer.Save(archive); !saved) return saved.GetError();
  return archive;
}

}  // namespace tovimar::host
