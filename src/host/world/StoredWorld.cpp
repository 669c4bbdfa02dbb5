/*
 * Opens a world from disk, whether a folder or an archive, and reads its configuration, tag and
 * blocks. Open first settles on a folder to read from, unpacking an archive into a temporary one
 * that the destructor removes. It then fills the configuration, the info and the revision; blocks
 * are read separately, on request. The info is paired with a copy of what the tag file last held,
 * so that later changes on disk can be told from changes in memory.
 */
#include "host/world/StoredWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"
#include "host/core/Translation.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/WorldArchive.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"
#include "host/world/WorldWriter.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kUnpackFolder = "temp/worlds";

/// Sets the world's `folder`, where its files can then be read.
Result<> Locate(StoredWorld& world) {
  if (fs::IsFolder(world.path)) {
    world.folder = world.path;
    // An interrupted save is finished before any file is read, so that Open does not see a mixture
    // of old and new files.
    return FinishCommittedSave(world.folder);
  }
  const auto archive = FindWorldArchive(world.path);
  if (!archive) return Error{L("世界不存在")};
  // Each opening gets a folder of its own, so closing one does not delete files that another
  // opening of the same archive is using.
  world.folder = NormalWorldPath(kUnpackFolder) / Use<Random>().Uuid();
  // Set before unpacking: if that fails halfway, the destructor sees isArchive and removes what
  // was written.
  world.isArchive = world.isReadOnly = true;
  return UnpackWorld(*archive, world.folder);
}

}  // namespace

Result<WorldConfig> WorldConfig::Parse(std::string_view text) {
  Record entries;
  for (const std::string& line : text::Words(text, "\r\n")) {
    // "x = 19200.5" and "x=19200.5" both split into "x" and "19200.5". A line that does not give
    // exactly two words is skipped.
    const std::vector<std::string> words = text::Words(line, " \t=");
    if (words.size() == 2) entries.Set(words[0], text::ParseNumber(words[1]));
  }
  const auto number = [&](std::string_view key, double fallback) {
    return entries[key].AsNumber().value_or(fallback);
  };
  // A text without a format counts as the current one, and older formats are accepted.
  if (number("format", kFormat) > kFormat) return Error{L("这个世界需要更新版本的程序")};

  WorldConfig config;
  config.position = {number("x", config.position.x), number("y", config.position.y),
                     number("z", config.position.z)};
  config.facing = number("facing", 0);
  return config;
}

std::string WorldConfig::Serialize() const {
  // Three decimals are kept, so 1.23456 is read back as 1.235.
  return fmt::format("format = {}\nx = {:.3f}\ny = {:.3f}\nz = {:.3f}\nfacing = {:.3f}\n", kFormat,
                     position.x, position.y, position.z, facing);
}

Result<std::unique_ptr<StoredWorld>> StoredWorld::Open(const fs::Path& path) {
  auto world = std::make_unique<StoredWorld>();
  world->path = NormalWorldPath(path);
  if (const auto located = Locate(*world); !located) return located.GetError();

  const auto configText = fs::ReadFile(world->folder / kWorldConfigFile);
  if (!configText) return configText.GetError();
  const auto config = WorldConfig::Parse(*configText);
  if (!config) return config.GetError();
  world->config = *config;

  // A default for worlds whose tag gives no name, so it must precede the merge. "castle.zip"
  // becomes "castle", while a folder keeps its full name, dots included.
  world->info.Set("name",
                  (world->isArchive ? world->path.stem() : world->path.filename()).string());
  // infoOnDisk is still empty here, so each attribute in the tag counts as changed and is taken.
  if (const auto merged = world->MergeTagFromDisk(); !merged) return merged.GetError();
  world->revision = WorldRevision(world->folder).Checkout();
  return world;
}

Result<> StoredWorld::Check(const fs::Path& path) {
  const auto world = Open(path);
  if (!world) return world.GetError();
  // Open does not touch the region files, so damage there shows up only when the blocks are read.
  if (const auto blocks = (*world)->ReadBlocks(); !blocks) return blocks.GetError();
  return {};
}

StoredWorld::~StoredWorld() {
  if (!isArchive) return;
  if (const auto removed = fs::RemoveFolder(folder); !removed) {
    log::Warn("World", "{}", removed.Message());
  }
}

Result<WorldBlocks> StoredWorld::ReadBlocks() const {
  // The terrain depends on the info, so the tag has to be merged before this is called.
  WorldBlocks blocks{BlockStore(TerrainOf(info["world_generator"].TextOr()))};
  const auto files = fs::Search(folder / kRegionsFolder, {.folders = false});
  if (!files) return files.GetError();
  for (const fs::Entry& file : *files) {
    const auto region = Region::FromFileName(file.name);
    // Files not named like a region are ignored, but one bad region fails the whole read instead
    // of leaving a gap in the world.
    if (!region) continue;
    const auto bytes = fs::ReadFile(file.path);
    const Result<> read =
        bytes ? ReadRegion(*region, *bytes, blocks.store, blocks.entities) : bytes.GetError();
    if (!read) return Fail("{}/{}: {}", kRegionsFolder, file.name, read.Message());
  }
  return blocks;
}

Result<> StoredWorld::MergeTagFromDisk() {
  if (!fs::Exists(folder / kTagFile)) return {};
  auto now = SaveWorldHandler(folder).LoadWorldInfo();
  if (!now) return now.GetError();
  // The old version is walked as well, to notice attributes that are gone from the file. Suppose
  // the tag said "A" and the info was renamed to "B": if the file still says "A", "B" stays; if it
  // now says "C", "C" wins.
  for (const Record* version : {&infoOnDisk, &*now}) {
    for (const auto& [name, value] : *version) {
      if ((*now)[name] != infoOnDisk[name]) info.Set(name, (*now)[name]);
    }
  }
  // Replaced only after the loop, which compares against the previous state.
  infoOnDisk = *std::move(now);
  return {};
}

}  // namespace tovimar::host
