#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::ruz::blockly {

/// The menu name of the entry that opens the block editor.
inline constexpr const char* kBlocklyMenuName = "online.blockly";
/// And the one that opens the UI designer.
inline constexpr const char* kUIEditorMenuName = "online.uieditor";

/// Opens the editor over the whole screen, with the workspace-file manager as the page global
/// `FileManager`.
void ShowEditorPage();

/// Adds the entries to the menu bar while `owner` lives.
void AddMenuEntry(Lifetime& owner);

}  // namespace tovimar::ruz::blockly
