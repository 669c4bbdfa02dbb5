/*
 * Decides when code blocks run, with at most one run for each position in runs_. Clicks, buttons
 * and power lead to Restart; lost power or a replaced block leads to StopAt. Scripts can change
 * blocks and so call back into this class, which is why runs_ is brought up to date before a
 * script is started or stopped.
 */
#include "host/code/CodeBlocks.h"

#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeBlock.h"
#include "host/code/CodeGlobals.h"
#include "host/code/Movies.h"

namespace tovimar::host {
namespace {

bool IsCodeBlock(BlockPos pos) {
  return Use<BlockEngine>().GetBlockId(pos) == block_id::kCodeBlock;
}

}  // namespace

void CodeBlocks::Start() {
  BlockEngine& blocks = Use<BlockEngine>();
  listening_.Keep(blocks.activated.Connect([this](BlockPos pos) { OnActivated(pos); }));
  listening_.Keep(blocks.changed.Connect([this](BlockPos pos) {
    // A change that leaves a code block in place does not end its run.
    if (runs_.contains(pos) && !IsCodeBlock(pos)) StopAt(pos);
  }));
  listening_.Keep(blocks.neighboursNotified.Connect([this](BlockPos pos) {
    FollowLever(pos);
    // Power at a neighbour may have changed along with this block.
    for (const Side side : scene::kSides) FollowLever(GetBlockIndexBySide(pos, side));
  }));
  // Starts the blocks that already have power, for which no signal will come.
  for (const auto& [pos, entity] : BlockEngine::Entities(blocks.GetBlockEntities())) {
    FollowLever(pos);
  }
}

void CodeBlocks::Stop() {
  // First, so that what the stop handlers do to blocks starts no new run.
  listening_.Reset();
  while (!runs_.empty()) StopAt(runs_.begin()->first);
  // Waits for the runs to end, as their stop handlers may still use the shared globals.
  Use<CodeGlobals>().Reset();
  Use<Movies>().Clear();
}

void CodeBlocks::Restart(BlockPos pos, bool byLever) {
  StopAt(pos);
  // A stop handler may have removed the block, or started it again.
  const auto entity = Use<BlockEngine>().GetBlockEntity(pos);
  if (!entity || !IsCodeBlock(pos) || runs_.contains(pos)) return;
  // This pointer keeps the run alive until Run returns, even if the code removes its own block.
  const auto block = std::make_shared<CodeBlock>();
  // Entered before Run: if the code notifies its neighbours at once, FollowLever must find the run
  // here and not start it again.
  runs_[pos] = {block, byLever};
  // A CAD code block names its language by its configuration alone.
  std::string language = entity->GetAttribute("codeLanguageType").TextOr();
  if (language.empty()) language = entity->GetAttribute("langConfigFile").TextOr();
  block->Run(entity->GetCommand(), fmt::format("block({},{},{})", pos.x, pos.y, pos.z), language);
}

void CodeBlocks::StopAt(BlockPos pos) {
  // The entry leaves the map before Stop calls any handler, so a nested call for this position
  // finds nothing.
  if (const auto node = runs_.extract(pos)) node.mapped().block->Stop();
}

void CodeBlocks::FollowLever(BlockPos pos) {
  if (!IsCodeBlock(pos)) return;
  const auto found = runs_.find(pos);
  const bool wasPowered = found != runs_.end() && found->second.byLever;
  const bool isPowered = Use<BlockEngine>().IsPowered(pos);
  // Only a change of power counts. A run begun by a click without power is restarted when power
  // comes, but is not stopped for the lack of it. A program that has finished keeps its entry, so
  // steady power does not repeat it.
  if (isPowered && !wasPowered) Restart(pos, true);
  if (!isPowered && wasPowered) StopAt(pos);
}

void CodeBlocks::OnActivated(BlockPos pos) {
  const BlockEngine& blocks = Use<BlockEngine>();
  const auto restart = [&](BlockPos at) {
    // A block clicked while it has power counts as run by the lever, and stops when the power
    // goes.
    if (IsCodeBlock(at)) Restart(at, blocks.IsPowered(at));
    if (blocks.GetBlockId(at) == block_id::kMovieClip) Use<Movies>().PlayBlock(at);
  };
  if (blocks.GetBlockId(pos) != block_id::kButton) return restart(pos);
  // A button passes the click on to the blocks around it.
  for (const Side side : scene::kSides) restart(GetBlockIndexBySide(pos, side));
}

}  // namespace tovimar::host
