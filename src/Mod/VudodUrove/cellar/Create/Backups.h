#pragma once

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"

/// The page that lists the backups of a world's folder, newest first, and puts one back in its
/// place. A sync packs a folder into such a backup before it overwrites or deletes its files.
namespace tovimar::vudod::Backups {

inline constexpr char kPageName[] = "Mod.VudodUrove.Backups";

/// `restored` runs once a backup has been put back.
void Show(const WorldInstance& world, Callback<> restored = {});

}  // namespace tovimar::vudod::Backups
