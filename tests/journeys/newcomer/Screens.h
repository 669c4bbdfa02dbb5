#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"

namespace tovimar::test {

/// The screens that a newcomer's road is walked on.
struct ScreenSize {
  const char* name;
  double width;
  double height;
};

inline auto NewcomerScreens() {
  return testing::Values(ScreenSize{"1920x1080", 1920, 1080}, ScreenSize{"1024x768", 1024, 768});
}

inline std::string ScreenName(const testing::TestParamInfo<ScreenSize>& info) {
  return info.param.name;
}

/// A point of the screen as a share of its width and height.
inline gui::Point At(double x, double y) {
  const gui::Size size = Use<gui::Screen>().GetSize();
  return {std::round(x * size.width), std::round(y * size.height)};
}

}  // namespace tovimar::test
