#pragma once

#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "engine/gui/Screen.h"

// Where a phone's on-screen keys stand, and a finger's tap on them.

namespace tovimar::test {

/// The middle of the button `button` of the on-screen panel `container`, on the screen.
inline gui::Point ButtonOnPanel(std::string_view container, std::string_view button) {
  const auto native = std::dynamic_pointer_cast<lumiko::touch::ControlContainer>(
      Use<gui::Screen>().Root().Find(container));
  const lumiko::touch::ButtonItem* item = native ? native->FindItem(button) : nullptr;
  if (!item) {
    ADD_FAILURE() << button << " is not in " << container;
    return {};
  }
  const gui::Rect place = native->ScreenRect();
  return {place.x + item->left + item->width / 2, place.y + item->top + item->height / 2};
}

/// The middle of an edit panel's key that stands alone, such as "Del".
inline gui::Point SingleKeyOnPanel(std::string_view name) {
  return ButtonOnPanel(fmt::format("{}container", name), fmt::format("{}button", name));
}

inline void Tap(gui::Point at, int finger = 1) {
  Use<gui::Screen>().Touch(gui::TouchEvent::Type::Down, finger, at);
  Use<gui::Screen>().Touch(gui::TouchEvent::Type::Up, finger, at);
}

}  // namespace tovimar::test
