#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// A range, a parent menu or a child menu of the leaderboard; indices are texts from "1".
struct RankMenu {
  std::string index;
  std::string name;
  std::string text;
};

/// One row that the leaderboard shows.
struct RankRow {
  /// Its position in the shown list, from "1".
  std::string index;
  /// The entry's position in the service's answer, from "1".
  std::string ranking;
  std::string name;
  /// As the service gave it, or the activity text of the family menus.
  Value scopeValue;
};

/// The user's own row. `useFormatter` is false for the placeholder, which shows as it stands.
struct SelfRank {
  std::string ranking;
  std::string name;
  Value scopeValue;
  bool useFormatter = false;

  static SelfRank Placeholder();
  bool operator==(const SelfRank&) const = default;
};

/// What one answer gave; the own row is empty after a failure.
struct RankAnswer {
  std::vector<RankRow> pageTableData;
  std::optional<SelfRank> selfRankingData;
};

struct RankChildMenu : RankMenu {
  std::string scope;
  std::string scopeText;
  /// Sent to the service; none for the family menus.
  std::optional<std::string> code;
  std::string scopeFormatter;
  /// The last answer, under the range (1 or 2) it was asked for; one range at most.
  std::map<int, RankAnswer> cacheData;
};

/// The leaderboard's menus, the rows shown and each menu's last answer:
/// `Use<NewRankModel>()`. The caches belong to the signed-in user and go when another signs in.
class NewRankModel {
 public:
  /// Builds the menus once; later calls do nothing.
  void Create();

  /// Stores the shown rows as the cache of the leaderboard's selection.
  void CacheData();
  /// Stores `answer` as the cache of that selection, whatever is shown.
  void CacheData(int range, const std::string& parent, const std::string& child,
                 const RankAnswer& answer);

  const RankMenu* Tab(const std::string& index) const;
  const RankMenu* Parent(const std::string& index) const;
  RankChildMenu* Child(const std::string& parent, const std::string& child);
  const std::vector<RankChildMenu>& Children(const std::string& parent) const;

  /// Forgets the rows, the own row and every cache when the signed-in user is not the one they
  /// were fetched for.
  void FollowUser();

  std::vector<RankMenu> tabList;
  std::vector<RankMenu> parentMenuList;
  /// One list per parent menu, in parent order.
  std::vector<std::vector<RankChildMenu>> childMenuList;
  std::vector<RankRow> pageTableData;
  std::optional<SelfRank> selfRankingData = SelfRank::Placeholder();

 private:
  bool _init = false;
  std::optional<std::int64_t> owner_;
};

}  // namespace tovimar::lumiko
