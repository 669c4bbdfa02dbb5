#pragma once

#include <cstdint>

#include "engine/core/Value.h"

namespace tovimar::lumiko::online {

/// The multiplayer servers' answers about their worlds, which the server-line pages and the
/// live-lesson entrance read: `Use<ServerLines>()`. Kept until the next answer.
struct ServerLines {
  /// `System.Lumiko.branch.worldInfo`, `.currWorld`, `.currServer`.
  Value worldInfo, currWorld, currServer;
  /// `System.Lumiko.Branch.Worlds`: a tuple per world of count, limit, key, server id, thread
  /// name, world id and world name.
  Value worlds;
  /// How many "Worlds" answers have come, so that a page can wait for the one it asked for.
  std::uint64_t worldsAnswers = 0;
};

}  // namespace tovimar::lumiko::online
