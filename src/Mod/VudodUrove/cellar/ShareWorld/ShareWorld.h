#pragma once

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Callback.h"

/// The page from which the entered world is uploaded and shared.
namespace tovimar::vudod::ShareWorld {

inline constexpr char kPageName[] = "Mod.VudodUrove.ShareWorld";
inline constexpr char kCodePageName[] = "Mod.VudodUrove.ShareWorld.Code";

/// Signs the user in if need be. A world that cannot be uploaded shows its project's code instead.
/// `done` hears how an upload from the page ended.
void Init(Callback<bool> done = {});
void ShowWorldCode(ProjectId projectId);

}  // namespace tovimar::vudod::ShareWorld
