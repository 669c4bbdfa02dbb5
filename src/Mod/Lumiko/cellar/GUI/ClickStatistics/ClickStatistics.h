#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The user's clicks and shares, reported to the service's "/users/track", and the one-time
/// code-block push: `Use<ClickStatistics>()`. Anything reports an action by applying the filter
/// "ClickStatistics" with a row number of the action table (`{type = 41}`) or a track record of its
/// own (`{track_id, track_scene, track_type}`); world programs call the code-block global of the
/// same name with such a table.
class ClickStatistics {
 public:
  static constexpr char kFilter[] = "ClickStatistics";
  static constexpr char kCodeBlockRecord[] = "ClickStatisticsUserOpenCodeBlock";
  /// A click whose scene is kept for the next parent-binding QR code.
  static constexpr std::int64_t kRememberedType = 3;

  struct Row {
    std::int64_t track_id;
    std::int64_t track_scene;
    std::int64_t track_type;
  };
  static constexpr std::size_t kRows = 95;
  /// Row n of the table is `ClickInfo()[n - 1]`.
  static const std::array<Row, kRows>& ClickInfo();

  /// Reports an action through the filter, as every part of the client does: a track record of
  /// its own, or a row number of the table.
  static void Track(const Row& row);
  static void TrackRow(std::int64_t row);

  /// Registers the filter and the code-block global for as long as `owner` lives.
  void StaticInit(Lifetime& owner);
  /// What the filter does with its payload; nil does nothing.
  void Report(const Value& payload);
  /// Posts the record; the answer, and a failure, are ignored.
  static void UpdateClickStatistics(const Record& data);
  /// Once per user and machine, when the service took it; a failure is tried at the next opening.
  void UpdateOpenCodeBlockEvent();

  /// The project id of the world the user is in, for the reports: 0 in the own home and without
  /// a course world.
  static std::int64_t CurrentWevoraId();

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
