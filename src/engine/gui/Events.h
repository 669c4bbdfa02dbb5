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

/// One finger's down, move or lift. A finger belongs to the container of its down until it lifts,
/// wherever it goes and even when that container is hidden meanwhile.
struct TouchEvent : Acceptance {
  enum class Type { Down, Update, Up };

  Type type = Type::Down;
  /// On the screen.
  Point position;
  /// A finger keeps its id from its down to its lift; -1 is the mouse.
  int id = 0;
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
