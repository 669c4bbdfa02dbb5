/*
 * Holds the one open StoredWorld and answers questions about it from memory, with a neutral answer
 * when there is none. Game puts a world in or takes it out through SetWorld, and whoever shows its
 * state listens to `changed`. Saving merges the tag from disk, gathers the changed regions,
 * models, player's place and new revision into one set of files, and hands that set to the writer.
 * Only after the write has succeeded are the modified flags cleared and the new revision taken
 * over.
 */
#include "host/world/WorldCommon.h"

#include <algorithm>

#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Translation.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/world/Game.h"
#include "host/world/RemoteWorld.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/StoredWorld.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"
#include "host/world/WorldWriter.h"

namespace tovimar::host {
namespace {

/// The bytes that a folder will hold once `files` are written to it.
std::uint64_t SizeWith(const fs::Path& folder, const WorldFiles& files) {
  std::uint64_t size = 0;
  // If the folder holds `a` with 100 bytes and `b` with 50, and `a` is to be written with 120, the
  // result is 120 + 50 = 170.
  for (const auto& [name, content] : files) size += content.size();
  for (const fs::Entry& entry : fs::Search(folder, {.depth = fs::kUnlimited}).ValueOr({})) {
    if (!files.contains(entry.name)) size += entry.size;
  }
  return size;
}

}  // namespace

// Defined here because destroying the unique_ptr needs the full StoredWorld, which the header only
// declares.
WorldCommon::WorldCommon() = default;
WorldCommon::~WorldCommon() = default;

void WorldCommon::OpenWorld(const fs::Path& path) { Use<Game>().Start(path); }

void WorldCommon::SetWorld(std::unique_ptr<StoredWorld> world) {
  world_ = std::move(world);
  changed.Emit();
}

std::string WorldCommon::GetWorldPath() const {
  return IsArchive() ? world_->path.string() : GetWorldDirectory();
}

std::string WorldCommon::GetWorldDirectory() const {
  return world_ ? world_->folder.string() + '/' : "";
}

bool WorldCommon::IsArchive() const { return world_ && world_->isArchive; }

bool WorldCommon::IsReadOnly() const { return world_ && world_->isReadOnly; }

void WorldCommon::SetReadOnly(bool readOnly) {
  if (!world_) return;
  // An archive stays read-only even when false is passed.
  world_->isReadOnly = readOnly || world_->isArchive;
  changed.Emit();
}

std::int64_t WorldCommon::GetRevision() const { return world_ ? world_->revision : 0; }

std::optional<std::int64_t> WorldCommon::GetProjectId() const {
  // An empty optional compares as less than 0, so a missing tag falls through to the archive's
  // name just as 0 or a negative id does.
  if (const auto id = GetWorldTag("wvProjectId").ToInteger(); id > 0) return id;
  return IsArchive() ? ProjectOfArchive(world_->path.filename().string()) : std::nullopt;
}

std::string WorldCommon::GetTitle() const {
  return GetWorldTag("name").TextOr() + (IsReadOnly() ? L("（只读）") : "");
}

Record WorldCommon::GetWorldInfo() const { return world_ ? world_->info : Record(); }

void WorldCommon::SetWorldTag(std::string_view name, Value value) {
  if (!world_) return;
  world_->info.Set(name, std::move(value));
  changed.Emit();
}

Result<> WorldCommon::LoadWorldTag() {
  if (!world_) return Error{L("没有打开的世界")};
  Result<> merged = world_->MergeTagFromDisk();
  changed.Emit();
  return merged;
}

bool WorldCommon::IsModified() const {
  return world_ && (Use<BlockEngine>().IsModified() || Use<BlockModelFiles>().modified);
}

Result<> WorldCommon::SaveWorld() {
  if (IsReadOnly()) return Error{L("这个世界是只读的")};
  if (auto loaded = LoadWorldTag(); !loaded) return loaded;
  // Not null here: with no world open, LoadWorldTag has already failed.
  StoredWorld& world = *world_;
  // Only what has changed is written, which alone would not make a world.
  if (!fs::Exists(world.folder / kWorldConfigFile)) return Error{L("世界的文件夹已不存在")};

  if (const auto& player = Use<EntityManager>().GetPlayer()) {
    world.config = {player->GetPosition(), player->GetPose().facing};
  }
  // The higher of the two counts, so the number never goes back: with 5 in memory and 7 on disk,
  // this save becomes 8.
  const std::int64_t revision =
      std::max(world.revision, WorldRevision(world.folder).GetDiskRevision()) + 1;
  BlockEngine& blocks = Use<BlockEngine>();
  WorldFiles files = {{std::string(kWorldConfigFile), world.config.Serialize()},
                      {std::string(kRevisionFile), std::to_string(revision)}};
  auto regions = blocks.WriteModifiedRegions();
  if (!regions) return regions.GetError();
  for (auto& [name, content] : *regions) {
    files.emplace(fmt::format("{}/{}", kRegionsFolder, name), std::move(content));
  }
  const std::string models = BlockModelFiles::SavePlaced();
  // A world without placed models keeps having no such file.
  if (models != "{}" || fs::Exists(world.folder / kBlockModelsFile)) {
    files.emplace(kBlockModelsFile, models);
  }
  // The tag file is not in `files` yet, since its own text holds this number, so it counts with
  // its present size on disk.
  world.info.Set("size", SizeWith(world.folder, files));
  files.emplace(kTagFile, SaveWorldHandler::Serialize(world.info));

  // On failure the flags below stay set, so the next save writes the same regions and models
  // again.
  if (auto written = WriteWorldFiles(world.folder, files); !written) return written;
  blocks.MarkSaved();
  Use<BlockModelFiles>().modified = false;
  world.revision = revision;
  // This also emits `changed`, which tells listeners of the new revision.
  return LoadWorldTag();
}

}  // namespace tovimar::host
