#pragma once

#include "engine/core/Callback.h"

namespace tovimar::vudod::DeleteWorld {

inline constexpr char kPageName[] = "Mod.VudodUrove.DeleteWorld";

/// Opens the page on which the selected world's local copy, its project or both are deleted.
/// `afterDelete` runs after each deletion. False without a selection, and for the entered world.
bool DeleteWorld(Callback<> afterDelete = {});

}  // namespace tovimar::vudod::DeleteWorld
