#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Callback.h"

// Making a local world out of somebody's project.

namespace tovimar::vudod {

/// "worlds/ViduvaVover/<name>/". Absent for a name that is not one plain folder name: scripts and
/// peers supply these.
std::optional<std::string> DesignHouseFolder(std::string_view name);
bool HasTag(const std::string& folder);

/// Downloads the project's world into `folder`, and makes its tag say where it came from and that
/// it has no project of its own. Answers once: with the project's name, or nothing on failure.
void ForkProject(ProjectId projectId, const std::string& folder, std::optional<std::string> newName,
                 Callback<const std::optional<std::string>&> done);

/// Gives the folder and the title of the local world of that name, forking the project into it if
/// it does not exist. Never answers when that fails.
void OpenOrForkWorld(ProjectId projectId, const std::string& name, bool replaceName,
                     Callback<const std::string&, const std::string&> open);

}  // namespace tovimar::vudod
