#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "engine/gui/Screen.h"
#include "tests/support/app/Journey.h"

namespace tovimar::test {

/// Pictures of the screen as it is, at 1920x1080 and at 1024x768, named "<name>-<size>"; the
/// screen keeps its size afterwards.
inline void ShotsAtBothSizes(App& app, const std::string& name) {
  app.Activate();
  gui::Screen& screen = Use<gui::Screen>();
  const gui::Size was = screen.GetSize();
  for (const gui::Size size : {gui::Size{1920, 1080}, gui::Size{1024, 768}}) {
    screen.Resize(size);
    app.Shot(fmt::format("{}-{}x{}", name, size.width, size.height));
  }
  screen.Resize(was);
}

/// The control of that name as it is shown, a disabled one too, which a click would not take.
inline std::optional<gui::Control> ShownControl(App& app, std::string_view name) {
  app.Activate();
  for (gui::Control& control : Use<gui::Screen>().Root().ListControls()) {
    if (control.name == name) return control;
  }
  return std::nullopt;
}

/// How many texts on the screen say exactly `text`.
inline std::int64_t TimesShown(App& app, std::string_view text) {
  app.Activate();
  const std::vector<gui::Control> shown = Use<gui::Screen>().Root().ListControls();
  return std::ranges::count_if(shown, [&](const gui::Control& control) {
    return control.kind == gui::Control::Kind::Text && control.label == text;
  });
}

/// The colour drawn at the middle of a control.
inline gui::Color DrawnAtItsMiddle(App& app, const gui::Control& control) {
  app.GetDriver().Pause();
  return Use<gui::Screen>().Frame().At(static_cast<int>(control.rect.x + control.rect.width / 2),
                                       static_cast<int>(control.rect.y + control.rect.height / 2));
}

}  // namespace tovimar::test
