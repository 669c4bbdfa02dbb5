/*
 * Writes time stamps as local dates or as an age in words. The age tests run from the shortest
 * span to the longest, and each relies on the ones before it having failed.
 */
#include "Mod/VudodUrove/helper/Dates.h"

#include "engine/core/Text.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::Utils {
namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
// Months have 30 days and years 12 such months, so a year here is 360 days.
constexpr std::int64_t kMonth = 30 * kDay;
constexpr std::int64_t kYear = 12 * kMonth;

}  // namespace

std::string TimestampToDatetime(std::int64_t timestamp) {
  return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(timestamp));
}

std::string RecentDatetimeFormat(std::int64_t timestamp) {
  const std::int64_t now = UnixTime();
  if (timestamp > now) return {};
  if (timestamp <= now - 20 * kYear) return FormatTime("%Y-%m-%d %H:%M", ToLocalTime(timestamp));

  const std::int64_t age = now - timestamp;
  // Rounds up to units begun: 3600 seconds are 1 hour, 3601 are 2.
  const auto begun = [age](std::int64_t unit) { return (age + unit - 1) / unit; };
  if (age < 30) return L("刚刚");
  // Always adds one, so 60 seconds give 2 and 599 give 10. From 600 on, the next line says 1 hour.
  if (age < 10 * kMinute) return L("{}分钟前", age / kMinute + 1);
  if (age < kDay) return L("{}小时前", begun(kHour));
  if (age < kMonth) return L("{}天前", begun(kDay));
  if (age < kYear) return L("{}个月前", begun(kMonth));
  return L("{}年前", begun(kYear));
}

}  // namespace tovimar::vudod::Utils
