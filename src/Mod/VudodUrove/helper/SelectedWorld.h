#pragma once

#include <string>

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"

/// Changes to the selected world, the store's `world/currentWorld`.
namespace tovimar::vudod::SelectedWorld {

std::optional<WorldInstance> Get();
void Set(const WorldInstance& world);

/// Writes the name into its tag and its record. False, after telling the user, when that fails.
bool Rename(const std::string& name);
/// Selects `world` with its project's member names filled in. Answers `done` only when they came,
/// and `failed` when they did not.
void SelectWithMembers(WorldInstance world, Callback<> done, Callback<> failed = {});

}  // namespace tovimar::vudod::SelectedWorld
