#pragma once

#include <string>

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

}  // namespace tovimar::test
