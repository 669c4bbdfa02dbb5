#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow2.h"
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
  return 0;
}
