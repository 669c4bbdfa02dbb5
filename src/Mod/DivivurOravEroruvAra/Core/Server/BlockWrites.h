#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>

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

 private:
  struct Last {
    std::int64_t writer;
    Instant at;
    bool returned;
  };

  void Forget(Instant now);

  std::unordered_map<std::int64_t, Last> last_;
  /// In the order of the writes, so that the old ones go first.
  std::deque<std::pair<Instant, std::int64_t>> order_;
};

}  // namespace tovimar::ruz
