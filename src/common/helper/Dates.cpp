/*
 * Turns date texts into time stamps by matching patterns and filling a calendar structure.
 * ReadCalendar does the shared work, and each public function supplies the time pattern and
 * decides whether the fields count as local or UTC. A missing time of day reads as midnight.
 */
#include "common/helper/Dates.h"

#include <array>
#include <optional>

#include "engine/core/Fields.h"
#include "engine/core/Text.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/Time.h"

namespace tovimar::common {
namespace {

constexpr std::int64_t kEightHours = 8 * 60 * 60;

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
  // The search starts after the date; otherwise the folder pattern would read "2021-09-17" as
  // 09:17.
  const auto [hour, minute, second] = Numbers(time.Find(date, match->end));
  // Months count from 0 and years from 1900, so 2021-09 is stored as 121 and 8. A tm_isdst of -1
  // leaves daylight saving to the conversion.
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

std::int64_t UnifiedTimestampFormat(std::string_view date, IsoTime iso) {
  static const Pattern kIsoTime("(%d+):(%d+)");
  static const Pattern kFolderTime("(%d+)%-(%d+)$");
  const bool isIso = text::Contains(date, "T");
  const auto calendar = ReadCalendar(date, isIso ? kIsoTime : kFolderTime);
  if (!calendar) return 0;
  if (!isIso) return FromLocalTime(*calendar);
  // At UTC+8, 08:30 read as local is 00:30 UTC, and eight hours more give 08:30 UTC, the same as
  // the other reading. In any other zone the two differ.
  return iso == IsoTime::Utc ? FromUtc(*calendar) : FromLocalTime(*calendar) + kEightHours;
}

std::int64_t DatetimeToTimestamp(std::string_view date) {
  // The seconds are optional: " 08:30" leaves the third capture empty, which counts as 0.
  static const Pattern kTime(" (%d+):(%d+):?(%d*)");
  const auto calendar = ReadCalendar(date, kTime);
  return calendar ? FromLocalTime(*calendar) : 0;
}

}  // namespace tovimar::common
