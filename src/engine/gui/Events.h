#pragma once

#include <string>

#include "engine/gui/Geometry.h"
#include "engine/gui/Key.h"

namespace tovimar::gui {

/// Whoever handles an event accepts it, and it goes no further.
struct Acceptance {
  bool accepted = false;

  void Accept() { accepted = true; }
};

enum class MouseButton { None, Left, Right, Middle };

struct MouseEvent : Acceptance {
  enum class Type { Press, Release, Move, Wheel, Enter, Leave };

  Type type = Type::Move;
  /// On the screen.
  Point position;
  /// In the receiving container's own, unscaled coordinates.
  Point local;
  /// The button pressed or released; for a move, the one held.
  MouseButton button = MouseButton::None;
  /// Steps of the wheel: 1 is one up, -1 one down.
  double wheel = 0;
  Modifiers modifiers;
};

struct KeyEvent : Acceptance {
  enum class Type { Press, Release, Text };

  Type type = Type::Press;
  Key key = Key::Unknown;
  Modifiers modifiers;
  /// The press comes from holding the key.
  bool repeat = false;
  /// For Text: what was typed, or committed by the input method.
  std::string text;

  Shortcut ToShortcut() const { return KeyChord{key, modifiers}.ToShortcut(); }
};

}  // namespace tovimar::gui
