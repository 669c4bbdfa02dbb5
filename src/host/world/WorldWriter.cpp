#include "host/world/WorldWriter.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "host/core/Translation.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kStagingFolder = "worlds/.saving";
constexpr std::string_view kCommittedSuffix = ".committed";
constexpr std::string_view kTargetFile = "target";
/// The names that the save changes, one a line, so that a change that was partly moved in can
/// still be undone.
constexpr std::string_view kNamesFile = "names";
constexpr std::string_view kFilesFolder = "files";
/// What the world held under those names before, kept until the save is complete.
constexpr std::string_view kOldFolder = "old";

/// Relative where it can be, so that the data folder may be moved before the save is finished.
std::string TargetName(const fs::Path& world) {
  const fs::Path data = NormalWorldPath(".");
  return (fs::IsInside(data, world) ? world.lexically_relative(data) : world).string();
}

fs::Path StageOf(const fs::Path& world) {
  return fs::Resolve(kStagingFolder) / digest::Sha1(TargetName(world));
}

fs::Path Committed(fs::Path stage) { return stage += kCommittedSuffix; }

/// The revision last, since it announces the rest.
std::vector<std::string> NamesOf(const fs::Path& stage) {
  std::vector<std::string> names;
  if (const auto listed = fs::ReadFile(stage / kNamesFile)) {
    names = text::Words(*listed, "\n");
  } else {
    // A stage that an earlier version of this program committed has no list.
    const fs::SearchOptions files{.depth = fs::kUnlimited, .folders = false};
    for (const fs::Entry& entry : fs::Search(stage / kFilesFolder, files).ValueOr({})) {
      names.push_back(entry.name);
    }
  }
  std::stable_partition(names.begin(), names.end(),
                        [](const auto& name) { return name != kRevisionFile; });
  return names;
}

/// Keeps each file that is still to be replaced, then moves the new ones in. Can be repeated after
/// it was stopped half way.
Result<> MoveIn(const fs::Path& stage, const std::vector<std::string>& names,
                const fs::Path& world) {
  for (const std::string& name : names) {
    const fs::Path kept = stage / kOldFolder / name;
    if (!fs::IsFile(stage / kFilesFolder / name) || fs::Exists(kept) || !fs::IsFile(world / name)) {
      continue;
    }
    if (auto copied = fs::LinkOrCopy(world / name, kept); !copied) return copied;
  }
  for (const std::string& name : names) {
    const fs::Path file = stage / kFilesFolder / name;
    if (!fs::IsFile(file)) continue;
    // Named as the world's file, since the stage means nothing to the person.
    if (auto moved = fs::Move(file, world / name); !moved) {
      return Error{text::ReplaceAll(moved.Message(), file.string(), name)};
    }
  }
  return {};
}

/// Puts back what MoveIn replaced, the revision first.
Result<> RollBack(const fs::Path& stage, const std::vector<std::string>& names,
                  const fs::Path& world) {
  Result<> restored;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (fs::Exists(stage / kFilesFolder / *name)) continue;
    const fs::Path kept = stage / kOldFolder / *name;
    Result<> step =
        fs::IsFile(kept) ? fs::Move(kept, world / *name) : fs::RemoveFile(world / *name);
    if (!step && restored) restored = std::move(step);
  }
  return restored;
}

/// Completes a committed save, or, where that fails, undoes it. The stage stays only when neither
/// can be done, for the next start to try again.
Result<> Finish(const fs::Path& committed) {
  // Without its target, or with its world deleted since, a stage is only left to be cleared away.
  if (fs::IsFile(committed / kTargetFile)) {
    const auto target = fs::ReadFile(committed / kTargetFile);
    if (!target) return target.GetError();
    if (fs::IsFolder(*target)) {
      const std::vector<std::string> names = NamesOf(committed);
      if (const Result<> moved = MoveIn(committed, names, *target); !moved) {
        if (const Result<> restored = RollBack(committed, names, *target); !restored) {
          return Error{L("{}；已写入的部分无法复原（{}），下次启动时再试", moved.Message(),
                         restored.Message())};
        }
        if (const auto removed = fs::RemoveFolder(committed); !removed) {
          log::Warn("World", "{}", removed.Message());
        }
        return Error{L("{}；世界仍是保存前的样子", moved.Message())};
      }
    }
  }
  return fs::RemoveFolder(committed);
}

Result<> Stage(const fs::Path& stage, const fs::Path& world, const WorldFiles& files) {
  std::string names;
  for (const auto& [name, content] : files) names += name + '\n';
  Result<> step = fs::RemoveFolder(stage);
  if (step) step = fs::WriteFile(stage / kTargetFile, TargetName(world));
  if (step) step = fs::WriteFile(stage / kNamesFile, names);
  for (const auto& [name, content] : files) {
    if (step) step = fs::WriteFile(stage / kFilesFolder / name, content);
  }
  if (step) step = fs::CreateFolder(world);
  return step;
}

}  // namespace

Result<> CommitWorldFiles(const fs::Path& worldFolder, const WorldFiles& files) {
  const fs::Path world = NormalWorldPath(worldFolder);
  const fs::Path stage = StageOf(world);
  if (auto finished = FinishCommittedSave(world); !finished) return finished;
  Result<> step = Stage(stage, world, files);
  if (step) step = fs::Move(stage, Committed(stage));
  // What was staged would only keep a full disk full.
  if (!step) {
    if (const auto removed = fs::RemoveFolder(stage); !removed) {
      log::Warn("World", "{}", removed.Message());
    }
    return Error{L("{}；世界仍是保存前的样子", step.Message())};
  }
  return step;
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
