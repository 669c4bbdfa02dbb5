#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Mod/KelvoExporter/Model/EntityData.h"
#include "Mod/KelvoExporter/Model/NodeGrid.h"

namespace tovimar::kelvo {

/// What one movie block has the actor do.
struct Performance {
  Actor actor;
  /// On the time line of the whole movie, in milliseconds.
  double start = 0;
  double end = 0;
  /// From a sign beside the block.
  std::optional<int> signAnimId;
};

/// Follows the movie blocks through repeaters and wires and lays their clips end to end. All
/// performances are by one actor; without an actor there are none. `grid` was made from `rows`.
std::vector<Performance> ParseMovieBlocks(std::span<const common::BlockRow> rows,
                                          const NodeGrid& grid);

}  // namespace tovimar::kelvo
