/*
 * Drives the touch HUD of a freshly created world and compares three costs with their bounds.
 * Joystick moves go in as touch events through the screen, while the button page and the money bar
 * are called directly, then settled and drawn. The world must be open and settled before the first
 * measurement, so that its own start-up work is not counted.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <fmt/format.h>
#include <unistd.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "app/renderer/PageRenderer.h"
#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/WorldCommon.h"

// The education HUD in a world: joystick moves (four key-ups, up to two key-downs and a speed
// command each) and full rebuilds of the main-screen buttons.

namespace {

using namespace tovimar;

// About 16.7 ms, one frame at 60 frames per second.
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kMoves = 100'000;

double MeasureJoystick() {
  auto& rocker = Use<lumiko::DirectionRocker>();
  rocker.show(true);
  const gui::Point centre = rocker.origin();
  gui::Screen& screen = Use<gui::Screen>();
  // One finger, number 1, stays down through all the moves. Pressing and lifting it are left
  // outside the timer.
  screen.Touch(gui::TouchEvent::Type::Down, 1, centre);
  const double time = bench::SteadyMilliseconds([&] {
    for (int i = 0; i < kMoves; ++i) {
      // Around the base, inside and beyond its ring.
      const double angle = i * 0.37;
      // Odd moves reach 120/156, about 0.77, of middleRadius and even ones 300/156, about 1.92, so
      // the touch crosses that radius on every move. The angle advances about 21 degrees at a
      // time, some 17 moves to a turn.
      const double reach = (i % 2 ? 120 : 300) * rocker.middleRadius() / 156;
      screen.Touch(gui::TouchEvent::Type::Update, 1,
                   {centre.x + reach * std::cos(angle), centre.y + reach * std::sin(angle)});
    }
  });
  screen.Touch(gui::TouchEvent::Type::Up, 1, centre);
  return time;
}

/// The middle of several rebuilds, each drawn once.
double MeasureRebuild() {
  auto& hud = Use<lumiko::MainUIButtons>();
  std::array<double, 9> runs{};
  for (double& run : runs) {
    // Settling and drawing belong to the figure, so work that ShowPage leaves for later is counted
    // too.
    run = bench::Milliseconds([&] {
      hud.ShowPage();
      Runtime::Current().Settle();
      Use<gui::Screen>().Frame();
    });
  }
  std::ranges::sort(runs);
  // The fifth of nine sorted times, which a slow first rebuild cannot shift far.
  return runs[runs.size() / 2];
}

}  // namespace

int main() {
  // These settings make the host start as a touch device, though StartDesktop is what starts it.
  bench::ScratchHost scratch(Environment::Table{{"platform", "android"}, {"touch", "true"}});
  Runtime& runtime = scratch.runtime();
  Use<host::Host>().StartDesktop({});
  const app::PageRenderer renderer;
  Use<gui::Screen>().Resize({1920, 1080});
  host::WorldCommon::OpenWorld(*host::CreateNewWorld::CreateWorld({.worldname = "hud"}));
  runtime.Settle();

  bench::AtMost(fmt::format("joystick: {} moves", kMoves), MeasureJoystick(), 1000, "ms");
  // Three rewards, each of which reopens the money bar.
  Use<lumiko::Store>().Set(
      lumiko::keys::kUserInfo,
      Record{{"user_wallets", List{Record{{"currency_id", 1}, {"amount", 5}}}}});
  bench::AtMost("HUD: a full rebuild, drawn", MeasureRebuild(), kFrameMs, "ms");
  auto& hud = Use<lumiko::MainUIButtons>();
  // All three reopenings share one settle and one drawn frame, and together must fit into a single
  // frame's time.
  const double moneyBar = bench::Milliseconds([&] {
    for (int i = 0; i < 3; ++i) {
      hud.close_money_ui();
      hud.show_money_ui();
    }
    Runtime::Current().Settle();
    Use<gui::Screen>().Frame();
  });
  bench::AtMost("HUD: the money bar reopened for three reward rows", moneyBar, kFrameMs, "ms");
  return 0;
}
