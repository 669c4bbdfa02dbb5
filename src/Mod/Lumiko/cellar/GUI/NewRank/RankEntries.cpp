/*
 * Turns the service's rank entries into placed rows with the user's own entry, and formats the
 * values shown beside them. Positions come from the order of the answer, and the first entry
 * marked as the user's own is kept. Place later turns that entry and its listed flag into text.
 */
#include "Mod/Lumiko/cellar/GUI/NewRank/RankEntries.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/data/Utf8.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko::rank {

Ranking TopPlaces(const List& entries) {
  Ranking ranking;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Value& entry = entries[i];
    // A numeric 0 means not listed as well, so it has a test of its own beside the truth test.
    const bool top = entry["is_top_n"].IsTruthy() && entry["is_top_n"] != Value(0);
    // Entries left out still use up a position: if the second of three is not a top place, the
    // rows carry 1 and 3.
    if (top) ranking.rows.push_back({i + 1, entry});
    if (!ranking.own && entry["current_user"].ToInteger() == 1) {
      ranking.own = Placed{i + 1, entry};
      ranking.ownListed = top;
    }
  }
  return ranking;
}

Ranking Schools(const List& entries) {
  Ranking ranking;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Value& entry = entries[i];
    ranking.rows.push_back({i + 1, entry});
    if (!ranking.own && entry["is_my_school"].IsTruthy() && entry["is_my_school"] != Value(0)) {
      ranking.own = Placed{i + 1, entry};
      ranking.ownListed = !entry["rank"].IsNil();
    }
  }
  return ranking;
}

std::string DigitalProcessing(const Value& number) {
  const auto value = number.ToNumber();
  if (!value) return number.TextOr();
  if (*value < 10000) return Value(*value).TextOr();
  // In tenths of ten thousands, cut down.
  const auto tenths = static_cast<std::int64_t>(std::floor(*value / 1000));
  // 19999 gives 19 tenths and so "1.9w+", not rounded up to "2w+"; 10000 gives 10 tenths and drops
  // the zero decimal for "1w+".
  const std::int64_t whole = tenths / 10;
  const std::int64_t decimal = tenths % 10;
  return decimal == 0 ? fmt::format("{}w+", whole) : fmt::format("{}.{}w+", whole, decimal);
}

std::string FormatScope(std::string_view formatter, const Value& value) {
  std::string text = value.TextOr();
  const std::size_t mark = formatter.find('%');
  const std::size_t end = mark == std::string_view::npos ? mark : formatter.find('s', mark);
  // A format without a "%" and a later "s" gives the bare value.
  if (end == std::string_view::npos) return text;
  std::size_t width = 0;
  for (const char c : formatter.substr(mark + 1, end - mark - 1)) {
    if (c < '0' || c > '9') return text;
    width = width * 10 + static_cast<std::size_t>(c - '0');
  }
  // Counted in characters, not bytes, so Chinese text is padded correctly. The value 7 through
  // "%2s级" gives " 7级", and text longer than the width is kept whole.
  const std::size_t length = utf8::Length(text);
  const std::string padded = std::string(length < width ? width - length : 0, ' ') + text;
  return std::string(formatter.substr(0, mark)) + padded + std::string(formatter.substr(end + 1));
}

std::string Place(const std::optional<Placed>& own, bool listed) {
  if (!own || !listed) return host::L("未上榜");
  return std::to_string(own->position);
}

}  // namespace tovimar::lumiko::rank
