#pragma once

#include <optional>

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"

/// The two questions before a world that several members edit is opened.
namespace tovimar::vudod::ShareTypeWorld {

/// Answers only when the world may be edited: it is free, or the lock is the user's own. When
/// another member holds it, the user may insist, or, given `readOnly`, open the world read-only
/// in its place: the store's flag is then set for the next load and `readOnly` runs.
void Lock(const WorldInstance& world, Callback<> allowed, Callback<> readOnly = {});

enum class VersionChoice { Sync, ReadOnly, Normal };

/// Asks only when the online copy is newer. ReadOnly has set the store's flag for the next load.
void CompareVersion(std::optional<WorldStatus> status, Callback<VersionChoice> done);

}  // namespace tovimar::vudod::ShareTypeWorld
