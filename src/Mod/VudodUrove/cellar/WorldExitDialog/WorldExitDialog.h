#pragma once

#include <functional>

#include "host/ui/MessageBox.h"

/// The dialog on leaving a world: its picture and revisions, its rating, and whether to save.
namespace tovimar::vudod::WorldExitDialog {

inline constexpr char kPageName[] = "Mod.VudodUrove.WorldExitDialog";

using ExitCallback = std::function<void(host::DialogResult)>;

/// Opens at once, and fills in what the platform knows as it comes, so that nobody is kept in a
/// world for lack of a network. `callback` is the host's way out; it gets Cancel, and any result of
/// a user who is neither signed in nor offline. False when no world is entered.
bool ShowPage(ExitCallback callback);

}  // namespace tovimar::vudod::WorldExitDialog
