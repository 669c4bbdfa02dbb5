/*
 * Checks the tutorial sandbox through Lua run in the application: a strategy that lets one block
 * be destroyed, and data sent from one player to another through the server.
 */
#include "engine/gui/Screen.h"
#include "host/view/SelectionManager.h"
#include "tests/journeys/multiplayer/MultiplayerJourney.h"
#include "tests/support/host/CodeBlocks.h"

namespace tovimar::test {
namespace {

using Tutorial = MultiplayerJourney;

void RunWithSandbox(App& app, const std::string& code) {
  app.Activate();
  RunCodeBlock("local T = require('Mod/DivivurOravEroruvAra/Tutorial/TutorialSandbox') " + code);
}

host::BlockPos BlockUnder(gui::Point point) {
  Use<gui::Screen>().MoveMouse(point);
  // Throws when no block lies under the point, so a wrong screen position ends the test at once.
  return host::SelectionManager::MousePickBlock().value().pos;
}

TEST_F(Tutorial, OnlyTheAllowedBlockCanBeDestroyed) {
  constexpr gui::Point kAllowed{850, 480}, kOther{430, 480};
  App& app = StartInWorld("alice");
  app.Advance(2s);
  const host::BlockPos allowed = BlockUnder(kAllowed);
  const host::BlockPos other = BlockUnder(kOther);
  // Doubled braces become single ones for the Lua table, while {0}, {1} and {2} take the block's
  // coordinates.
  RunWithSandbox(app, fmt::format(R"(T:Reset() T:SelectBlock({0}, {1}, {2})
    T:AddLeftClickToDestroyBlockStrategy({{type="BlockPos", blockX={0}, blockY={1}, blockZ={2}}}))",
                                  allowed.x, allowed.y, allowed.z));
  app.Shot("tutorial-allowed-block");

  for (const auto button : {gui::MouseButton::Left, gui::MouseButton::Right}) {
    Use<gui::Screen>().Click(kOther, button);
    // A broken block would uncover another position and a placed one would cover it, so one
    // comparison serves both buttons.
    EXPECT_EQ(BlockUnder(kOther), other);
  }
  Use<gui::Screen>().Click(kAllowed);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(allowed), 0);
}

TEST_F(Tutorial, DataReachesTheOtherPlayer) {
  StartServer();
  App& alice = Join("alice");
  App& bob = Join("bobby");
  PlayUntil(alice, [] { return Sees("bobby"); });
  // Bob's callback is registered before alice sends, so that it is there when the data arrives.
  RunWithSandbox(bob, "T:RegisterNetDataCallBack(function(data) tip('got ' .. data.score) end)");
  RunWithSandbox(alice, "assert(T:SendNetData({score = 7}))");
  bob.Until("got 7");
}

}  // namespace
}  // namespace tovimar::test
