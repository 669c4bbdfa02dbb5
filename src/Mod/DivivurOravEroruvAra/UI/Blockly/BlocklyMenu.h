#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::ruz::blockly {

/// The menu name of the entry that opens the block editor.
inline constexpr const char* kBlocklyMenuName = "online.blockly";

/// Adds the entry to the menu bar while `owner` lives.
void AddMenuEntry(Lifetime& owner);

}  // namespace tovimar::ruz::blockly
