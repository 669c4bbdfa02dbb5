#include <algorithm>
#include <array>
#include <filesystem>

#include <fmt/format.h>
#include <unistd.h>

#include "Mod/Lumiko/cellar/GUI/Guild/SchoolGroup.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendView.h"
#include "app/renderer/PageRenderer.h"
#include "bench/support/Report.h"
#include "engine/core/ScopeExit.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/online/UserRecord.h"

// The social pages: the friend window rebuilt with a full list of 200 friends, drawn, and the
// family's member list re-sorted as each page of 15 members comes, up to 1,000 members.

namespace {

using namespace tovimar;

constexpr double kFrameMs = 1000.0 / 60;
constexpr int kFriends = 200;
constexpr int kMembers = 1000;
constexpr int kPage = 15;

Record Friend(int i) {
  return {{"id", i},
          {"friend_id", 1000 + i},
          {"no", fmt::format("{:06}", 100000 + i)},
          {"nickname", fmt::format("同学{}", i)},
          {"is_online", i % 3 == 0},
          {"last_login_at", fmt::format("2026-12-{:02} {:02}:00:00", 1 + i % 28, i % 24)},
          {"user_level", 1 + i % 9}};
}

double MeasureFriendPage() {
  auto& view = Use<lumiko::NewFriendView>();
  view.Create();
  view.ShowWindowPage(true);
  Runtime::Current().Settle();
  List records;
  for (int i = 1; i <= kFriends; ++i) records.emplace_back(Friend(i));
  Use<lumiko::NewFriendModel>().UpadteFriendList(Record{{"data", std::move(records)}});
  std::array<double, 9> runs{};
  for (double& run : runs) {
    run = bench::Milliseconds([&] {
      view.FlushView(false);
      Runtime::Current().Settle();
      Use<gui::Screen>().Frame();
    });
  }
  std::ranges::sort(runs);
  return runs[runs.size() / 2];
}

/// The slowest page: the last ones re-sort nearly every member.
double MeasureMemberSort() {
  auto& guild = Use<lumiko::Guild>();
  Use<host::UserRecord>().id = 1500;
  double slowest = 0;
  for (int first = 0; first < kMembers; first += kPage) {
    List page;
    for (int i = first; i < std::min(first + kPage, kMembers); ++i) {
      page.emplace_back(
          Record{{"id", i},
                 {"user_id", 1000 + i},
                 {"user", Record{{"is_online", i % 4 == 0   ? Value(true)
                                               : i % 4 == 1 ? Value()
                                                            : Value(false)},
                                 {"last_login_at", fmt::format("2026-{:02}-{:02} 10:{:02}:00",
                                                               1 + i % 12, 1 + i % 28, i % 60)},
                                 {"self_level", Record{{"current_level", i % 7}}}}}});
    }
    slowest = std::max(slowest, bench::Milliseconds([&] { guild.SortMembers(page); }));
  }
  return slowest;
}

}  // namespace

int main() {
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-social-{}", getpid());
  const ScopeExit cleanUp([&] { std::filesystem::remove_all(folder); });
  Runtime runtime({.dataFolder = folder,
                   .assetFolder = DefaultAssetFolder(),
                   .virtualTime = std::chrono::system_clock::now()});
  const State::Scope scope(runtime.Main());
  Use<host::Host>().StartDesktop({});
  const app::PageRenderer renderer;
  Use<gui::Screen>().Resize({1920, 1080});
  runtime.Settle();

  bench::AtMost(fmt::format("friend window: {} rows rebuilt, drawn", kFriends), MeasureFriendPage(),
                kFrameMs, "ms");
  bench::AtMost(fmt::format("family members: the slowest re-sort of a page, up to {}", kMembers),
                MeasureMemberSort(), 2, "ms");
  return 0;
}
