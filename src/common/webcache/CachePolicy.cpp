/*
 * Turns an expiry text into a number of seconds once, at construction, and later compares a copy's
 * age with it. Parsing is all or nothing: one bad part makes the whole lifetime 0, so that every
 * copy counts as expired.
 */
#include "common/webcache/CachePolicy.h"

#include <optional>

#include "engine/core/Text.h"
#include "engine/runtime/Time.h"

namespace tovimar::common {
namespace {

using namespace std::chrono;

// Even this many years, about 3.15e16 seconds, fits in 64 bits.
constexpr std::int64_t kMaxAmount = 1'000'000'000;
constexpr std::pair<std::string_view, seconds> kUnits[] = {
    {"sec", seconds(1)}, {"min", minutes(1)}, {"hour", hours(1)}, {"day", days(1)},
    {"week", weeks(1)},  {"month", days(30)}, {"year", days(365)}};

std::optional<seconds> ParseUnit(std::string_view word) {
  for (const auto& [name, length] : kUnits) {
    // A prefix is enough, so "min", "mins" and "minutes" are all the same unit.
    if (word.starts_with(name)) return length;
  }
  return std::nullopt;
}

seconds ParseLifetime(std::string_view expiry) {
  const auto words = text::Words(expiry);
  if (words.size() < 3 || words[0] != "access" || words[1] != "plus") return {};
  seconds lifetime{};
  // Amounts and units come in pairs: "1 day 2 hours" gives 86400 + 7200 = 93600.
  for (std::size_t i = 2; i < words.size(); i += 2) {
    const auto amount = text::ParseInteger(words[i]);
    // A last amount without a unit counts as seconds, which is how "access plus 0" parses.
    const auto unit = i + 1 < words.size() ? ParseUnit(words[i + 1]) : seconds(1);
    if (!amount || !unit || *amount < 0 || *amount > kMaxAmount) return {};
    lifetime += *amount * *unit;
  }
  return lifetime;
}

}  // namespace

CachePolicy::CachePolicy(std::string_view expiry) : lifetime_(ParseLifetime(expiry)) {}

bool CachePolicy::IsExpired(std::int64_t creationDate) const {
  // A copy from the future means that the clock was set back, so its age is unknown.
  const std::int64_t age = UnixTime() - creationDate;
  // With a lifetime of 300, an age of 299 still serves and 300 is expired.
  return age < 0 || age >= lifetime_.count();
}

}  // namespace tovimar::common
