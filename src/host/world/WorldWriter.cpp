#include "host/world/WorldWriter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kStagingFolder = "worlds/.saving";
constexpr std::string_view kCommittedSuffix = ".committed";
constexpr std::string_view kTargetFile = "target";
constexpr std::string_view kFilesFolder = "files";

/// Relative where it can be, so that the data folder may be moved before the save is finished.
std::string TargetName(const fs::Path& world) {
  const fs::Path data = NormalWorldPath(".");
  return (fs::IsInside(data, world) ? world.lexically_relative(data) : world).string();
}

fs::Path StageOf(const fs::Path& world) {
  return fs::Resolve(kStagingFolder) / digest::Sha1(TargetName(world));
}

fs::Path Committed(fs::Path stage) { return stage += kCommittedSuffix; }

Result<> MoveIn(const fs::Path& files, const fs::Path& world) {
  auto entries = fs::Search(files, {.depth = fs::kUnlimited, .folders = false});
  if (!entries) return entries.GetError();
  // The revision goes last, since it announces the rest.
  std::stable_partition(entries->begin(), entries->end(),
                        [](const auto& e) { return e.name != kRevisionFile; });
  for (const fs::Entry& entry : *entries) {
    if (auto moved = fs::Move(entry.path, world / entry.name); !moved) return moved;
  }
  return {};
}

Result<> Finish(const fs::Path& committed) {
  // Without its target, or with its world deleted since, a stage is only left to be cleared away.
  if (fs::IsFile(committed / kTargetFile)) {
    const auto target = fs::ReadFile(committed / kTargetFile);
    if (!target) return target.GetError();
    if (fs::IsFolder(*target)) {
      if (auto moved = MoveIn(committed / kFilesFolder, *target); !moved) return moved;
    }
  }
  return fs::RemoveFolder(committed);
}

}  // namespace

Result<> CommitWorldFiles(const fs::Path& worldFolder, const WorldFiles& files) {
  const fs::Path world = NormalWorldPath(worldFolder);
  const fs::Path stage = StageOf(world);
  Result<> step = FinishCommittedSave(world);
  if (step) step = fs::RemoveFolder(stage);
  if (step) step = fs::WriteFile(stage / kTargetFile, TargetName(world));
  for (const auto& [name, content] : files) {
    if (step) step = fs::WriteFile(stage / kFilesFolder / name, content);
  }
  if (step) step = fs::CreateFolder(world);
  return step ? fs::Move(stage, Committed(stage)) : step;
}

Result<> FinishCommittedSave(const fs::Path& worldFolder) {
  return Finish(Committed(StageOf(NormalWorldPath(worldFolder))));
}

void FinishCommittedSaves() {
  const fs::SearchOptions committed{.filter = fmt::format("*{}", kCommittedSuffix)};
  for (const fs::Entry& stage : fs::Search(kStagingFolder, committed).ValueOr({})) {
    if (const auto finished = Finish(stage.path); !finished) {
      log::Error("World", "cannot finish an interrupted save: {}", finished.Message());
    }
  }
}

Result<> WriteWorldFiles(const fs::Path& worldFolder, const WorldFiles& files) {
  const Result<> committed = CommitWorldFiles(worldFolder, files);
  return committed ? FinishCommittedSave(worldFolder) : committed;
}

}  // namespace tovimar::host
