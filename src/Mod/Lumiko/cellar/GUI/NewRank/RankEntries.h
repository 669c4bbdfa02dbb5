#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

// How the leaderboards read the service's rank entries, for the leaderboard and the older rank
// pages alike.

namespace tovimar::lumiko::rank {

/// An entry with its position in the answer, from 1.
struct Placed {
  std::size_t position = 0;
  Value entry;
};

struct Ranking {
  /// The listed places, in answer order.
  std::vector<Placed> rows;
  /// The user's own entry; its position only when it is among the listed places.
  std::optional<Placed> own;
  bool ownListed = false;
};

/// Entries with `is_top_n` and `current_user`: the rows are the first places, the own entry the
/// one whose `current_user` is 1.
Ranking TopPlaces(const List& entries);
/// Family entries: every entry is a row; the own one has `is_my_school`, and it counts as listed
/// when it carries a `rank`.
Ranking Schools(const List& entries);

/// An activity number for people: below 10000 as it is, else in ten thousands cut down to one
/// decimal, "w+" after it (12345 gives "1.2w+", 30000 "3w+").
std::string DigitalProcessing(const Value& number);

/// A value through a column format: "%4s" right-aligns its text in four characters, "%2s级" in
/// two with 级 after it.
std::string FormatScope(std::string_view formatter, const Value& value);

/// The place of an entry as text, or "未上榜" when it is off the list.
std::string Place(const std::optional<Placed>& own, bool listed);

}  // namespace tovimar::lumiko::rank
