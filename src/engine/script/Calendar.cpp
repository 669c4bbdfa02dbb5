/*
 * Converts between the date records of scripts and Unix time. TimeOf fills a std::tm from a
 * record, and FormatDate splits a time into one, to print it or to return it as a record. Both
 * shift the fields, as std::tm counts years from 1900 and months from 0: March 2024 is year 124,
 * month 2.
 */
#include "engine/script/Calendar.h"

#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "engine/script/Script.h"

namespace tovimar::script {
namespace {

constexpr int kFirstYear = 1900;
/// Far beyond any date, and far from overflow when fields carry over.
constexpr double kFieldLimit = 1e9;

int ReadField(const Value& date, std::string_view name, std::optional<int> fallback = {}) {
  const std::optional<double> number = date[name].ToNumber();
  if (number && std::abs(*number) <= kFieldLimit) return static_cast<int>(*number);
  // The fallback stands in for a field that gives no number; a number out of range, or NaN, throws
  // even when there is one. Fractions were cut towards zero above, so 3.9 reads as 3.
  if (fallback && !number) return *fallback;
  throw ScriptError(fmt::format("field '{}' of the date is missing or out of range", name));
}

}  // namespace

std::int64_t TimeOf(const Value& date) {
  if (!date.IsRecord()) return UnixTime();
  std::tm time{};
  time.tm_year = ReadField(date, "year") - kFirstYear;
  time.tm_mon = ReadField(date, "month") - 1;
  time.tm_mday = ReadField(date, "day");
  time.tm_hour = ReadField(date, "hour", 12);
  time.tm_min = ReadField(date, "min", 0);
  time.tm_sec = ReadField(date, "sec", 0);
  // -1 is how std::tm says that summer time is unknown.
  time.tm_isdst = date["isdst"].IsNil() ? -1 : date["isdst"].IsTruthy();
  // Only the machine's own zone has summer time, which FromLocalTime would work out for itself.
  if (time.tm_isdst >= 0 && !GetEnvironment().utcOffset) return std::mktime(&time);
  return FromLocalTime(time);
}

Value FormatDate(std::string_view format, std::int64_t unixTime) {
  const bool isUtc = format.starts_with('!');
  // The mark comes off before the comparison below, so "!*t" gives a record in UTC.
  if (isUtc) format.remove_prefix(1);
  const std::tm time = isUtc ? ToUtc(unixTime) : ToLocalTime(unixTime);
  if (format != "*t") return FormatTime(format, time);
  // An unknown summer time is negative in std::tm and becomes false here.
  return Record{{"year", time.tm_year + kFirstYear},
                {"month", time.tm_mon + 1},
                {"day", time.tm_mday},
                {"hour", time.tm_hour},
                {"min", time.tm_min},
                {"sec", time.tm_sec},
                {"wday", time.tm_wday + 1},
                {"yday", time.tm_yday + 1},
                {"isdst", time.tm_isdst > 0}};
}

}  // namespace tovimar::script
