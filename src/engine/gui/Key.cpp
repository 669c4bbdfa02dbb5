/*
 * Translates between keys and their written names, and from key chords to editing commands. Names
 * live in a table indexed by the value of Key, with a second table of aliases that are only read,
 * not written. KeyChord::Parse builds on ParseKey for each part of a chord, and ToShortcut looks
 * the finished chord up in the bindings.
 */
#include "engine/gui/Key.h"

#include <iterator>
#include <utility>

#include "engine/core/Text.h"

namespace tovimar::gui {
namespace {

constexpr std::string_view kPrefix = "DIK_";

// In the order of Key.
// clang-format off
constexpr std::string_view kNames[] = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "ESCAPE", "RETURN", "TAB", "SPACE", "BACKSPACE", "DELETE", "INSERT", "HOME", "END", "PAGE_UP",
    "PAGE_DOWN", "LEFT", "RIGHT", "UP", "DOWN",
    "MINUS", "EQUALS", "LBRACKET", "RBRACKET", "BACKSLASH", "SEMICOLON", "APOSTROPHE", "GRAVE",
    "COMMA", "PERIOD", "SLASH", "ADD", "SUBTRACT", "DECIMAL", "CAPITAL",
    "LSHIFT", "RSHIFT", "LCONTROL", "RCONTROL", "LMENU", "RMENU",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<std::size_t>(Key::RightAlt) + 1);

// Written in capitals without the prefix, since ParseKey has brought the name into that form
// before it compares.
constexpr std::pair<std::string_view, Key> kAliases[] = {
    {"ENTER", Key::Return},     {"ESC", Key::Escape},      {"BACK", Key::Backspace},
    {"DEL", Key::Delete},       {"PAGEUP", Key::PageUp},   {"PAGEDOWN", Key::PageDown},
    {"CTRL", Key::LeftControl}, {"SHIFT", Key::LeftShift}, {"ALT", Key::LeftAlt},
};

/// What a key means alone and with Shift.
struct Binding {
  Key key;
  bool control;
  Shortcut plain;
  Shortcut shifted;
};

using enum Shortcut;
// A pair of key and control appears at most once, as ToShortcut stops at the first match. None in
// a column means that this chord does nothing, so Ctrl+Shift+C does not copy.
constexpr Binding kBindings[] = {
    {Key::Z, true, Undo, Redo},
    {Key::Y, true, Redo, None},
    {Key::A, true, SelectAll, None},
    {Key::C, true, Copy, None},
    {Key::X, true, Cut, None},
    {Key::V, true, Paste, None},
    {Key::Insert, true, Copy, None},
    {Key::Insert, false, None, Paste},
    {Key::Delete, false, Delete, Cut},
    {Key::Right, false, MoveToNextChar, SelectNextChar},
    {Key::Left, false, MoveToPreviousChar, SelectPreviousChar},
    {Key::Right, true, MoveToNextWord, SelectNextWord},
    {Key::Left, true, MoveToPreviousWord, SelectPreviousWord},
    {Key::Down, false, MoveToNextLine, SelectNextLine},
    {Key::Up, false, MoveToPreviousLine, SelectPreviousLine},
    {Key::Home, false, MoveToStartOfLine, SelectStartOfLine},
    {Key::End, false, MoveToEndOfLine, SelectEndOfLine},
    {Key::Home, true, MoveToStartOfBlock, SelectStartOfBlock},
    {Key::End, true, MoveToEndOfBlock, SelectEndOfBlock},
};

}  // namespace

std::string KeyName(Key key) {
  if (key == Key::Unknown) return {};
  return std::string(kPrefix).append(kNames[static_cast<std::size_t>(key)]);
}

std::optional<Key> ParseKey(std::string_view written) {
  std::string name = text::ToUpper(text::Trim(written));
  if (name.starts_with(kPrefix)) name.erase(0, kPrefix.size());

  // Starts at 1 because the empty name at 0 belongs to Unknown; otherwise empty input would parse
  // as a key.
  for (std::size_t i = 1; i < std::size(kNames); ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  for (const auto& [alias, key] : kAliases) {
    if (alias == name) return key;
  }
  return std::nullopt;
}

std::optional<KeyChord> KeyChord::Parse(std::string_view written) {
  KeyChord chord;
  // A name counts as the key until another follows; then the earlier one must turn out to be a
  // modifier. "ctrl+a" first sets LeftControl as the key, then turns it into the control flag and
  // takes A. "ctrl+shift" therefore ends with LeftShift as the key and control held, while "a+b"
  // fails when b arrives. The right-hand modifier keys are accepted only in last place.
  for (const std::string& name : text::Split(written, "+")) {
    if (chord.key == Key::LeftShift) {
      chord.modifiers.shift = true;
    } else if (chord.key == Key::LeftControl) {
      chord.modifiers.control = true;
    } else if (chord.key == Key::LeftAlt) {
      chord.modifiers.alt = true;
    } else if (chord.key != Key::Unknown) {
      return std::nullopt;
    }
    const auto key = ParseKey(name);
    if (!key) return std::nullopt;
    chord.key = *key;
  }
  // Reached with Unknown when the split gave no pieces at all.
  if (chord.key == Key::Unknown) return std::nullopt;
  return chord;
}

Shortcut KeyChord::ToShortcut() const {
  // Alt rules out every command, so Ctrl+Alt+Z is not taken for Undo.
  if (modifiers.alt) return None;
  for (const Binding& binding : kBindings) {
    if (binding.key == key && binding.control == modifiers.control) {
      return modifiers.shift ? binding.shifted : binding.plain;
    }
  }
  return None;
}

}  // namespace tovimar::gui
