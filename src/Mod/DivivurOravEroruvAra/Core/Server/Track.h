#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

#include "Mod/DivivurOravEroruvAra/Core/Server/Grid.h"

namespace tovimar::ruz {

class Player;

/// An entity's exact position; a client may leave any part out.
struct RealPos {
  std::optional<double> x, y, z;

  bool operator==(const RealPos&) const = default;
};

/// Spots where players of a world have walked, on which its offline avatars are stood, one each.
/// It does not own the players: each one that is added must be removed before it is destroyed.
class Track {
 public:
  static constexpr std::int64_t kAreaSize = 10;
  static constexpr int kAreaMaxPositionCount = 5;
  /// Recording stops once the count is above this.
  static constexpr int kMaxPositionCount = 2000;

  struct Position {
    GridPos block;
    RealPos real;
  };

  static std::int64_t GetAreaIndex(const GridPos& block) { return block.Cube(kAreaSize).Index(); }

  /// Also places the player that has waited longest.
  void AddPosition(const GridPos& block, const RealPos& real);
  /// Null when every position is taken.
  const Position* GetAvailablePos() const;

  /// Moves the player to a free position, or lets it wait for the next one that is recorded.
  void AddOfflinePlayer(Player& player);
  void RemoveOfflinePlayer(const Player& player);

 private:
  /// How many positions the block's area has recorded, 0 for one that has none yet.
  int& GetArea(const GridPos& block);

  /// How many positions each area has recorded.
  std::unordered_map<std::int64_t, int> areas_;
  int positionCount_ = 0;
  // By block index.
  std::map<std::int64_t, Position> positions_;
  std::unordered_map<std::int64_t, const Player*> positionPlayer_;
  std::deque<Player*> unpositionPlayerList_;
};

}  // namespace tovimar::ruz
