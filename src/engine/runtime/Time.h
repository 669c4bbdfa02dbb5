#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/runtime/State.h"

// The current state's clock and time zone. Ask these, never the system, so tests can move time.

namespace tovimar {

/// For measuring; never goes back.
Instant Now();
std::chrono::system_clock::time_point WallTime();
/// Whole seconds and milliseconds since 1970.
std::int64_t UnixTime();
std::int64_t UnixMilliseconds();

std::tm ToLocalTime(std::int64_t unixTime);
std::tm ToUtc(std::int64_t unixTime);
/// Fields out of range carry over, as with mktime.
std::int64_t FromLocalTime(std::tm local);
std::int64_t FromUtc(std::tm utc);
/// With the directives of strftime.
std::string FormatTime(std::string_view format, const std::tm& time);

}  // namespace tovimar
