#pragma once

#include <cstdint>
#include <string_view>

/// Time stamps are seconds since 1970.
namespace tovimar::common {

/// With `isUTC`, the present UTC date and time read as if they were local: what to compare with
/// DatetimeToTimestamp of a text that a server wrote in UTC.
std::int64_t GetCurrentTime(bool isUTC = false);

/// How a server's ISO time ("2021-09-17T08:30:00.000Z") is read.
enum class IsoTime {
  /// As the UTC time that it is.
  Utc,
  /// Its fields as local time and eight hours added, as the education client reads them.
  LocalPlusEightHours,
};
/// An ISO time, or a folder's "2021-09-17 08-30" as local time, to the minute; 0 for a text that
/// does not begin with a date.
std::int64_t UnifiedTimestampFormat(std::string_view date, IsoTime iso);
/// "2021-09-17 08:30:05" as local time; 0 without a complete date.
std::int64_t DatetimeToTimestamp(std::string_view date);

}  // namespace tovimar::common
