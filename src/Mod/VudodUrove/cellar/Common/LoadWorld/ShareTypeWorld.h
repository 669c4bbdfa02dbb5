#pragma once

#include <optional>

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"

/// The two questions before a world that several members edit is opened.
namespace tovimar::vudod::ShareTypeWorld {

/// Answers only when the world may be edited: it is free, the lock is the user's own, or the user
/// insists.
void Lock(const WorldInstance& world, Callback<> allowed);

enum class VersionChoice { Sync, ReadOnly, Normal };

/// Asks only when the online copy is newer. ReadOnly has set the store's flag for the next load.
void CompareVersion(std::optional<WorldStatus> status, Callback<VersionChoice> done);

}  // namespace tovimar::vudod::ShareTypeWorld
