#pragma once

#include "engine/gui/Events.h"

// A key, real or injected, goes to the filters, then to the focused control, then to the bindings.

namespace tovimar::host {

/// Whether a window's shade covers the whole screen and takes the presses there, or a window that
/// takes them covers the screen itself. A line or a page that a key of the world opened would lie
/// beneath it, out of reach of the mouse, and take the keys meant for it; a change that such a key
/// made to the world would happen out of sight.
bool IsShaded();

/// Offers a press to the filter "KeyPressEvent", whose record has `keyname`, the modifiers and
/// `accept`, and every key event to the mods.
void FilterKey(gui::KeyEvent& event);

/// The desktop's own keys: "/" for the command line, Esc for the menu, Ctrl+S to save.
void HandleKeyBinding(gui::KeyEvent& event);

}  // namespace tovimar::host
