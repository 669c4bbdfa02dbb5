#pragma once

#include <map>
#include <memory>

#include "engine/core/Lifetime.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::host {

class CodeBlock;

/// Starts and stops the code blocks of the open world: `Use<CodeBlocks>()`. One runs while a lever
/// next to it is on, and starts anew when it, or a button next to it, is activated.
class CodeBlocks {
 public:
  /// For a world that has just been loaded.
  void Start();
  /// Stops them all, and forgets what they shared.
  void Stop();

 private:
  struct Run {
    std::shared_ptr<CodeBlock> block;
    bool byLever = false;
  };

  void Restart(BlockPos pos, bool byLever);
  void StopAt(BlockPos pos);
  void FollowLever(BlockPos pos);
  void OnActivated(BlockPos pos);

  std::map<BlockPos, Run> runs_;
  Lifetime listening_;
};

}  // namespace tovimar::host
