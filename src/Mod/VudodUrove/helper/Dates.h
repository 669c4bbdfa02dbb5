#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Time stamps are seconds since 1970.
namespace tovimar::vudod::Utils {

/// With `isUTC`, the present UTC date and time read as if they were local: what to compare with
/// DatetimeToTimestamp of a text that the platform wrote in UTC.
std::int64_t GetCurrentTime(bool isUTC = false);
/// The platform's "2021-09-17T08:30:00.000Z" (UTC) or a folder's "2021-09-17 08-30" (local), to
/// the minute; 0 for a text that does not begin with a date.
std::int64_t UnifiedTimestampFormat(std::string_view date);
/// "2021-09-17 08:30:05" as local time; 0 without a complete date.
std::int64_t DatetimeToTimestamp(std::string_view date);
std::string TimestampToDatetime(std::int64_t timestamp);
/// How long ago, in the user's language; "" for the future.
std::string RecentDatetimeFormat(std::int64_t timestamp);

}  // namespace tovimar::vudod::Utils
