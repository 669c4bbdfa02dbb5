#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <stdexcept>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow2.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Common/CommonReward.h"
#include "app/renderer/PageRenderer.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {
namespace {

/// One frame at 60 Hz.
constexpr double kFrameMs = 1000.0 / 60;

/// What a chest of the invitation programme gives at most.
List Rewards(int round) {
  List items;
  for (int i = 0; i < 12; ++i) {
    items.push_back(
        Record{{"prop_icon", atlas::GetIconUrl("buyClass", "buy_class_comm_icon_goldcoins.png")},
               {"title", fmt::format("道具 {}", round + i)},
               {"prop_category_id", i % 4},
               {"pre_num", i + 1}});
  }
  return items;
}

const RewardFields kChestFields{.thumbnailField = "prop_icon",
                                .nameField = "title",
                                .categoryField = "prop_category_id",
                                .countField = "pre_num"};

void Drawn() {
  Runtime::Current().Settle();
  Use<gui::Screen>().Frame();
}

/// The middle one of several runs: the page opens, lays out and is drawn.
double MeasureOpening() {
  auto& reward = Use<CommonReward>();
  std::array<double, 9> runs{};
  int round = 0;
  for (double& run : runs) {
    run = bench::Milliseconds([&] {
      reward.ShowPage(Rewards(++round), kChestFields);
      Drawn();
    });
    reward.ClosePage();
    Runtime::Current().Settle();
  }
  std::ranges::sort(runs);
  return runs[runs.size() / 2];
}

double MeasureRefreshing() {
  auto& reward = Use<CommonReward>();
  reward.ShowPage(Rewards(0), kChestFields);
  Drawn();
  int round = 0;
  const double time = bench::SteadyMilliseconds([&] {
    reward.ShowPage(Rewards(++round), kChestFields);
    Drawn();
  });
  if (!host::FindPage(CommonReward::kPageName)) throw std::logic_error("the dialog has closed");
  reward.ClosePage();
  return time;
}

double MeasureResizing() {
  auto& reward = Use<CommonReward>();
  reward.ShowPage(Rewards(0), kChestFields);
  Drawn();
  auto& screen = Use<gui::Screen>();
  bool small = false;
  const double time = bench::SteadyMilliseconds([&] {
    small = !small;
    screen.Resize(small ? gui::Size{1024, 768} : gui::Size{1920, 1080});
    Drawn();
  });
  reward.ClosePage();
  return time;
}

/// A room of hunters that stand apart from the own runner, so that every frame walks them all.
struct Players {
  explicit Players(int count) {
    for (int i = 0; i <= count; ++i) {
      infos.push_back(Record{{"userinfo", Record{{"id", i},
                                                 {"username", fmt::format("player {}", i)},
                                                 {"roomPlayerType", i == 0 ? 2 : 1},
                                                 {"catchNum", 0},
                                                 {"catchedNum", 0}}}});
    }
  }

  /// The room as one frame gathers it from the player manager.
  CommonFunc::Room Gather() {
    CommonFunc::Room room;
    room.others.reserve(infos.size());
    for (std::size_t i = 1; i < infos.size(); ++i) {
      room.others.push_back(
          {&infos[i], {10.0 + static_cast<double>(i), 0, 0}, [](const Record&) {}});
    }
    room.own = CommonFunc::RoomPlayer{&infos[0], {0, 0, 0}, {}};
    return room;
  }

  std::deque<Record> infos;
};

/// The tag game's contact test of one frame, in microseconds.
double MeasureContactTest(int players) {
  constexpr int kFrames = 2000;
  Players room(players);
  std::int64_t contacts = 0;
  const double total = bench::SteadyMilliseconds([&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      CommonFunc::Room gathered = room.Gather();
      contacts += CommonFunc::GetCatchOtherPlayer(gathered, 4);
    }
  });
  if (contacts != 0) throw std::logic_error("players out of reach were caught");
  return total * 1000 / kFrames;
}

}  // namespace
}  // namespace tovimar::lumiko

int main() {
  using namespace tovimar;
  Runtime runtime(
      {.dataFolder = std::filesystem::temp_directory_path(), .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());
  Lifetime tags;
  lumiko::CaldraWindow2::Register(tags);
  const app::PageRenderer renderer;
  Use<gui::Screen>().Resize({1920, 1080});

  bench::AtMost("QuickWindow: open and draw the reward dialog", lumiko::MeasureOpening(),
                lumiko::kFrameMs, "ms");
  bench::AtMost("QuickWindow: refresh it with new rewards", lumiko::MeasureRefreshing(),
                lumiko::kFrameMs, "ms");
  bench::AtMost("QuickWindow: resize between 1920x1080 and 1024x768", lumiko::MeasureResizing(),
                lumiko::kFrameMs, "ms");
  for (const int players : {12, 200}) {
    bench::AtMost(fmt::format("GetCatchOtherPlayer per frame, {} players", players),
                  lumiko::MeasureContactTest(players), 1000, "µs");
  }
  return 0;
}
