#pragma once

#include <string>
#include <string_view>

namespace tovimar::script::detail {

/// The names that a chunk's checkpoints use, which the chunk's factory declares: the function that
/// holds a script to its Budget, and the turns since it was last called.
inline constexpr std::string_view kCheckpointFunction = "__checkpoint";
inline constexpr std::string_view kCheckpointTurns = "__checkpoint_turns";
/// The turns between two calls of the function.
inline constexpr int kTurnsPerCheckpoint = 1000;

/// The code with a checkpoint at the top of every loop's body and of every function's, and before
/// every `goto`, on the same line, so that machine code compiled from it, which never runs the
/// interpreter's hook, still stops when its budget is spent. The code must compile as it stands.
std::string AddCheckpoints(std::string_view code);

}  // namespace tovimar::script::detail
