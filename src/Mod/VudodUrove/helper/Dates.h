#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/helper/Dates.h"

/// Time stamps are seconds since 1970.
namespace tovimar::vudod::Utils {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using common::DatetimeToTimestamp;
using common::GetCurrentTime;
// NOLINTEND(misc-unused-using-decls)
/// The platform's "2021-09-17T08:30:00.000Z" (UTC) or a folder's "2021-09-17 08-30" (local), to
/// the minute; 0 for a text that does not begin with a date.
inline std::int64_t UnifiedTimestampFormat(std::string_view date) {
  return common::UnifiedTimestampFormat(date, common::IsoTime::Utc);
}
std::string TimestampToDatetime(std::int64_t timestamp);
/// How long ago, in the user's language; "" for the future.
std::string RecentDatetimeFormat(std::int64_t timestamp);

}  // namespace tovimar::vudod::Utils
