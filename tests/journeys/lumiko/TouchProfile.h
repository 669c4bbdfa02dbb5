#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/runtime/Environment.h"
#include "tests/support/lumiko/LumikoLocal.h"

// How the journeys play a phone on this machine.

namespace tovimar::test {

/// A screen to walk and photograph a journey on, in the desktop or the touch profile.
struct Profile {
  const char* name;
  bool touch;
  double width;
  double height;
};

/// Both profiles at both sizes.
inline const auto kEveryProfile = testing::Values(
    Profile{"desktop_1920x1080", false, 1920, 1080}, Profile{"desktop_1024x768", false, 1024, 768},
    Profile{"touch_1920x1080", true, 1920, 1080}, Profile{"touch_1024x768", true, 1024, 768});

/// The touch profile at both sizes.
inline const auto kTouchProfiles = testing::Values(Profile{"touch_1920x1080", true, 1920, 1080},
                                                   Profile{"touch_1024x768", true, 1024, 768});

inline std::string ProfileName(const testing::TestParamInfo<Profile>& info) {
  return info.param.name;
}

/// The client's settings for the service, as a phone (`platform=android touch=true`) when asked.
inline Environment::Table ClientSettings(const LumikoLocal& lumiko, bool touch) {
  Environment::Table settings = lumiko.Settings();
  if (touch) {
    settings["platform"] = "android";
    settings["touch"] = "true";
  }
  return settings;
}

}  // namespace tovimar::test
