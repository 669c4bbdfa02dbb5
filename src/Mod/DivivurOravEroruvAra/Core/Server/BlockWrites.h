#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketBlock.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {

/// Who wrote each block of a world a moment ago. When two players change one block at once, each
/// gets the other's change relayed but never its own. The one whose write the server took second
/// has thus been given the value that lost, and gets its own back, so that every client ends with
/// the server's order.
class BlockWrites {
 public:
  /// Longer than a relay takes to reach a client and its answer to come back.
  static constexpr Duration kMoment = std::chrono::seconds(2);

  /// Records the write, and tells whether its writer is to get it back: another player wrote the
  /// block a moment ago, or the writer got a write back a moment ago, which may have arrived after
  /// this one left.
  bool Write(std::int64_t blockIndex, std::int64_t writer);

  // The last write of each block that the world has relayed, in the order in which the server
  // took them: what a copy of the world hands on when it merges into another.

  /// Keeps so many blocks at most; past it the block written longest ago goes.
  static constexpr std::size_t kMostKept = 200'000;

  /// Takes the write as the world's latest, and gives its entry of the journal (nil for a write
  /// without a block index).
  Value Keep(const PacketBlock& block);
  /// In write order: for each block, `at` (when the server took it, in milliseconds since 1970)
  /// and `block`.
  List Journal() const;
  /// Takes the writes of another copy, each unless this one has written its block later, and
  /// gives the blocks that it took, in their order.
  std::vector<PacketBlock> Merge(const Value& journal);
  std::size_t KeptCount() const { return kept_.size(); }

 private:
  struct Kept {
    Value block;
    std::int64_t at;
    std::uint64_t order;
  };
  static Value Entry(std::int64_t at, const Value& block);
  void KeepAt(std::int64_t blockIndex, Value block, std::int64_t at);

  struct Last {
    std::int64_t writer;
    Instant at;
    bool returned;
  };

  void Forget(Instant now);

  std::unordered_map<std::int64_t, Last> last_;
  /// In the order of the writes, so that the old ones go first.
  std::deque<std::pair<Instant, std::int64_t>> order_;

  std::unordered_map<std::int64_t, Kept> kept_;
  /// The blocks of `kept_` by their `order`.
  std::map<std::uint64_t, std::int64_t> keptOrder_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace tovimar::ruz
