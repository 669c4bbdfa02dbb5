#include "Mod/VudodUrove/helper/Dates.h"

#include <array>

#include "engine/core/Fields.h"
#include "engine/core/Text.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::Utils {
namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kMonth = 30 * kDay;
constexpr std::int64_t kYear = 12 * kMonth;

/// Up to three captured numbers; the missing ones are 0.
std::array<int, 3> Numbers(const std::optional<Pattern::Match>& match) {
  std::array<int, 3> numbers{};
  for (std::size_t i = 0; match && i < match->captures.size(); ++i) {
    numbers.at(i) = FromValue<int>(text::ParseInteger(match->captures[i])).value_or(0);
  }
  return numbers;
}

/// The date at the start of `date`, with the time of day that `time` finds in it.
std::optional<std::tm> ReadCalendar(std::string_view date, const Pattern& time) {
  static const Pattern kDate("^(%d+)%-(%d+)%-(%d+)");
  const auto match = kDate.Find(date);
  if (!match) return std::nullopt;
  const auto [year, month, day] = Numbers(match);
  const auto [hour, minute, second] = Numbers(time.Find(date, match->end));
  return std::tm{.tm_sec = second,
                 .tm_min = minute,
                 .tm_hour = hour,
                 .tm_mday = day,
                 .tm_mon = month - 1,
                 .tm_year = year - 1900,
                 .tm_isdst = -1};
}

}  // namespace

std::int64_t GetCurrentTime(bool isUTC) {
  return isUTC ? FromLocalTime(ToUtc(UnixTime())) : UnixTime();
}

std::int64_t UnifiedTimestampFormat(std::string_view date) {
  static const Pattern kIsoTime("(%d+):(%d+)");
  static const Pattern kFolderTime("(%d+)%-(%d+)$");
  const bool isIso = text::Contains(date, "T");
  const auto calendar = ReadCalendar(date, isIso ? kIsoTime : kFolderTime);
  if (!calendar) return 0;
  return isIso ? FromUtc(*calendar) : FromLocalTime(*calendar);
}

std::int64_t DatetimeToTimestamp(std::string_view date) {
  static const Pattern kTime(" (%d+):(%d+):?(%d*)");
  const auto calendar = ReadCalendar(date, kTime);
  return calendar ? FromLocalTime(*calendar) : 0;
}

std::string TimestampToDatetime(std::int64_t timestamp) {
  return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(timestamp));
}

std::string RecentDatetimeFormat(std::int64_t timestamp) {
  const std::int64_t now = UnixTime();
  if (timestamp > now) return {};
  if (timestamp <= now - 20 * kYear) return FormatTime("%Y-%m-%d %H:%M", ToLocalTime(timestamp));

  const std::int64_t age = now - timestamp;
  const auto begun = [age](std::int64_t unit) { return (age + unit - 1) / unit; };
  if (age < 30) return L("刚刚");
  if (age < 10 * kMinute) return L("{}分钟前", age / kMinute + 1);
  if (age < kDay) return L("{}小时前", begun(kHour));
  if (age < kMonth) return L("{}天前", begun(kDay));
  if (age < kYear) return L("{}个月前", begun(kMonth));
  return L("{}年前", begun(kYear));
}

}  // namespace tovimar::vudod::Utils
