#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Value.h"

// Dates as scripts write them, in the current state's time zone.

namespace tovimar::script {

/// The time of a record of `year`, `month`, `day`, `hour` (12 when missing), `min`, `sec` and
/// `isdst`; the present for anything but a record. Throws ScriptError when the date is incomplete.
std::int64_t TimeOf(const Value& date);

/// Text by the directives of strftime, or for "*t" a record as above with `wday` and `yday` too.
/// A leading "!" asks for UTC.
Value FormatDate(std::string_view format, std::int64_t unixTime);

}  // namespace tovimar::script
