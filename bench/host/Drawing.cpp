/*
 * Builds a town of coloured blocks in a new world, saves it, opens the world again and measures
 * drawing from two places. The steps depend on their order: the save must precede the second
 * opening, and both views show the town as it was loaded. Wall time gives the frame rate, while
 * processor time over the same frames shows the work of all threads.
 */
#include "bench/host/Drawing.h"

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/entities/EntityManager.h"
#include "host/view/CameraController.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"

namespace tovimar::bench {
namespace {

using host::BlockPos;

constexpr int kBlocks = 100'000;
constexpr BlockPos kCentre{19200, host::kGroundLevel, 19200};

/// Hollow houses with windows, so that every block has faces to draw, all within sight of the
/// centre.
void BuildTown() {
  constexpr int kWidth = 7;
  constexpr int kPlot = 10;
  constexpr int kPlots = 7;
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  // The fixed seed gives the town the same colours on every run.
  Random random(1);
  int placed = 0;
  // The town grows layer by layer until enough blocks are counted. A full layer has 196 houses of
  // 24 wall blocks, 4,704 in all, and a window layer half that; if every SetBlock succeeds, the
  // last block falls in layer 25.
  for (int y = 0; placed < kBlocks; ++y) {
    scene::ForEachCell({-kPlots, 0, -kPlots}, {kPlots - 1, 0, kPlots - 1}, [&](BlockPos plot) {
      // A house takes cells 2 to 8 of its ten-cell plot, which leaves streets three cells wide.
      // kCentre lies in such a street, so the view from there starts outside the walls.
      const BlockPos corner = kCentre + BlockPos{plot.x * kPlot + 2, y, plot.z * kPlot + 2};
      scene::ForEachCell({}, {kWidth - 1, 0, kWidth - 1}, [&](BlockPos at) {
        const bool isWall = at.x % (kWidth - 1) == 0 || at.z % (kWidth - 1) == 0;
        const bool isWindow = y % 3 == 1 && (at.x + at.z) % 2 == 1;
        // The count is tested for each cell because the total is usually reached in the middle of
        // a layer.
        if (!isWall || isWindow || placed == kBlocks) return;
        const auto colour = static_cast<int>(random.Integer(0, 0xFFF));
        placed += blocks.SetBlock(corner + at, {host::block_id::kColorBlock, colour}) ? 1 : 0;
      });
    });
  }
}

/// Turns once around while a block changes in every frame.
void MeasureView(std::string_view name, BlockPos place, double pitch) {
  constexpr int kFrames = 90;
  const auto player = Use<host::EntityManager>().GetPlayer();
  player->ToggleFly(true);
  player->SetBlockPos(place);
  host::CameraController& camera = Use<host::CameraController>();
  camera.SetPitch(pitch);

  const double cpuBefore = CpuSeconds();
  const double milliseconds = Milliseconds([&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      // Ninety frames make one turn, 4 degrees each; frame 45 looks straight back.
      camera.SetYaw(frame * 2 * math::kPi / kFrames);
      // This cell is a wall corner of the house next to the centre. Its colour value is the frame
      // number, so no two frames of a turn set the same one.
      Use<host::BlockEngine>().SetBlock(kCentre + BlockPos{2, 0, 2},
                                        {host::block_id::kColorBlock, frame});
      // The game moves on by one fixed step per frame, however long the drawing took.
      Runtime::Current().Advance(host::Game::kFrameTime);
      Use<gui::Screen>().Frame();
    }
  });
  AtLeast(fmt::format("host: 100,000 blocks at 1280x720, {}", name), kFrames * 1000 / milliseconds,
          30, "frames/s");
  Note("host:   processor time for a frame, all threads",
       (CpuSeconds() - cpuBefore) * 1000 / kFrames, "ms");
}

}  // namespace

void MeasureDrawing() {
  bench::ScratchHost scratch;
  Runtime& runtime = scratch.runtime();
  Use<host::Host>().StartDesktop({});
  const std::string world = *host::CreateNewWorld::CreateWorld({.worldname = "town"});
  // Used twice: untimed to enter the empty world, then timed to load the finished town up to its
  // first drawn frame.
  const auto enter = [&] {
    host::WorldCommon::OpenWorld(world);
    runtime.Settle();
    Use<gui::Screen>().Frame();
  };

  enter();
  BuildTown();
  const auto save = [] {
    if (const auto saved = Use<host::WorldCommon>().SaveWorld(); !saved) {
      throw std::runtime_error(saved.Message());
    }
  };
  Note("host: saving 100,000 blocks", Milliseconds(save), "ms");
  Note("host: loading them, to the first frame", Milliseconds(enter), "ms");
  MeasureView("in the street", kCentre, 0.1);
  MeasureView("from above", kCentre + BlockPos{0, 50, 0}, 0.8);
  Use<host::Host>().Stop();
}

}  // namespace tovimar::bench
