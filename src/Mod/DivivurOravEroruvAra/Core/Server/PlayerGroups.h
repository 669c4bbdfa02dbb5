#pragma once

#include <vector>

namespace tovimar::ruz {

class Player;

/// Shares the players of a group-synchronised class out among groups of ten, numbered from 1.
/// Employees are its teachers, and join the first group however full it is.
class PlayerGroups {
 public:
  /// A group takes another player while it has no more than this.
  static constexpr int kWorldGroupMax = 9;
  static constexpr int kGroupFirstIndex = 1;

  void AddPalyerToGroup(Player& player);
  /// Does nothing for a player without a group.
  void RemovePalyerToGroup(Player& player);

  /// The group that was made last, and its number of players.
  int GetCurrentGroupIndex() const { return static_cast<int>(counts_.size()); }
  int GetCurrentGroupCount() const { return counts_.back(); }

 private:
  /// -1 when all are full.
  int GetCanAddGroupIndex(const Player& player) const;
  void CreateGroup() { counts_.push_back(0); }

  std::vector<int> counts_{0};
};

}  // namespace tovimar::ruz
