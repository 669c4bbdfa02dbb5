#pragma once

#include <string>
#include <string_view>

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "common/helper/Host.h"

namespace tovimar::vudod::Utils {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using common::GetFileData;
using common::GetFolderName;
using common::GetWorldFolderFullPath;
// NOLINTEND(misc-unused-using-decls)

/// These end with "/".
std::string GetRootFolderFullPath();
std::string GetTempFolderFullPath();
/// "" for a name that is not one folder inside the worlds folder, as a server might send.
std::string GetWorldPathByFolderName(std::string_view folderName);

/// Marked as shared, of a project with several members, or kept under "_shared".
bool IsSharedWorld(const WorldInstance& world);
/// Whether the path lies in the worlds folder's "_shared".
bool IsSharedWorldPath(std::string_view worldpath);

}  // namespace tovimar::vudod::Utils
