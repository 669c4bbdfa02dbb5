#pragma once

// All of the namespace Utils. Configuration values come from Config::GetValue.

#include "Mod/VudodUrove/helper/Dates.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/helper/Tables.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "engine/runtime/Timer.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::Utils {

/// A timer that cannot be stopped; bind the callback to the lifetime of what it touches.
inline void SetTimeOut(Task callback, Duration delay = 100ms) {
  Timer::After(delay, std::move(callback)).Detach();
}

inline bool IsEnglish() {
  return Use<host::Translation>().GetCurrentLanguage() == host::Translation::kEnglish;
}

}  // namespace tovimar::vudod::Utils
