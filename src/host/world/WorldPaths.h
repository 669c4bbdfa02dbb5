#pragma once

#include <string>
#include <string_view>

#include "engine/fs/Paths.h"

/// Where worlds are kept, and the files of a world folder; see docs/world-format.md.
namespace tovimar::host {

inline constexpr std::string_view kWorldsFolder = "worlds/ViduvaVover";
inline constexpr std::string_view kDownloadsFolder = "worlds/ViduvaVover/userworlds";
inline constexpr std::string_view kBackupsFolder = "worlds/backups";

inline constexpr std::string_view kWorldConfigFile = "worldconfig.txt";
inline constexpr std::string_view kTagFile = "tag.xml";
inline constexpr std::string_view kRevisionFile = "revision.xml";
inline constexpr std::string_view kPreviewFile = "preview.jpg";
inline constexpr std::string_view kRegionsFolder = "blockWorld";
/// The block models placed as a whole (EntityBlockModel), in table notation.
inline constexpr std::string_view kBlockModelsFile = "blockmodels.txt";

/// The one spelling of a world's path: absolute, normal, and without a final "/".
fs::Path NormalWorldPath(const fs::Path& path);
/// Whether it holds a tag or a configuration file, even a damaged one.
bool IsWorldFolder(const fs::Path& folder);
/// Whether a name can be that of a world's folder, which is a single, visible segment.
bool IsWorldFolderName(std::string_view name);

}  // namespace tovimar::host
