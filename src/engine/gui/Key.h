#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovimar::gui {

// clang-format off
enum class Key : std::uint8_t {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Return, Tab, Space, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave, Comma, Period,
  Slash, Add, Subtract, Decimal, CapsLock,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
};
// clang-format on

/// The host's name of a key: "DIK_A", "DIK_RETURN", "DIK_LSHIFT"; empty for Unknown.
std::string KeyName(Key key);
/// Takes such a name in any case, with or without "DIK_", and the usual "enter", "esc", "ctrl".
std::optional<Key> ParseKey(std::string_view name);

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;

  bool operator==(const Modifiers&) const = default;
};

/// The standard editing commands.
enum class Shortcut {
  None,
  Undo,
  Redo,
  SelectAll,
  Copy,
  Cut,
  Paste,
  Delete,
  MoveToNextChar,
  MoveToPreviousChar,
  MoveToNextWord,
  MoveToPreviousWord,
  MoveToNextLine,
  MoveToPreviousLine,
  MoveToStartOfLine,
  MoveToEndOfLine,
  MoveToStartOfBlock,
  MoveToEndOfBlock,
  SelectNextChar,
  SelectPreviousChar,
  SelectNextWord,
  SelectPreviousWord,
  SelectNextLine,
  SelectPreviousLine,
  SelectStartOfLine,
  SelectEndOfLine,
  SelectStartOfBlock,
  SelectEndOfBlock,
};

/// A key with the modifiers held with it.
struct KeyChord {
  Key key = Key::Unknown;
  Modifiers modifiers;

  /// "enter", "ctrl+a", "ctrl+shift+DIK_LEFT".
  static std::optional<KeyChord> Parse(std::string_view text);
  Shortcut ToShortcut() const;

  bool operator==(const KeyChord&) const = default;
};

}  // namespace tovimar::gui
