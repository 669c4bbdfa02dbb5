#pragma once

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
