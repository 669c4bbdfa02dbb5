#pragma once

#include <string>
#include <string_view>

namespace tovimar::script::detail {

/// The names that a chunk's checkpoints use, which the chunk's factory declares: the function that
/// holds a script to its Budget, and the turns since it was last called.
struct CheckpointNames {
  std::string function;
  std::string turns;
};
/// The turns between two calls of the function.
inline constexpr int kTurnsPerCheckpoint = 1000;

/// Names that occur nowhere in the code, so that it can neither reach the checkpoints' own nor
/// lose a global of its own behind them.
CheckpointNames NamesOutside(std::string_view code);

/// The code with a checkpoint at the top of every loop's body and of every function's, and before
/// every `goto`, on the same line, so that machine code compiled from it, which never runs the
/// interpreter's hook, still stops when its budget is spent. The code must compile as it stands.
std::string AddCheckpoints(std::string_view code, const CheckpointNames& names);

}  // namespace tovimar::script::detail
