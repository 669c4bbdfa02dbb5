#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <unistd.h>

#include "Mod/Lumiko/cellar/GUI/Guild/SchoolGroup.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendView.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankModel.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.h"
#include "app/renderer/PageRenderer.h"
#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

// The social pages: the friend window rebuilt with a full list of 200 friends, drawn, the
// leaderboard rebuilt with 100 rows, drawn, and the family's member list re-sorted as each page
// of 15 members comes, up to 1,000 members; and the pet that follows the player, "PetId" in local
// data, read as the main player reads it on every motion update, with the school chooser's area
// tree of about 3,500 districts in local data beside it.

namespace {

using namespace tovimar;

constexpr double kFrameMs = 1000.0 / 60;
constexpr int kFriends = 200;
constexpr int kMembers = 1000;
constexpr int kPage = 15;
constexpr int kRankRows = 100;
constexpr int kProvinces = 34;
constexpr int kCities = 10;
constexpr int kDistricts = 10;
constexpr int kPetReads = 100'000;

Record Friend(int i, int round = 0) {
  return {{"id", i},
          {"friend_id", 1000 + i},
          {"no", fmt::format("{:06}", 100000 + i)},
          {"nickname", fmt::format("同学{}-{}", i, round)},
          {"is_online", i % 3 == 0},
          {"last_login_at", fmt::format("2026-12-{:02} {:02}:00:00", 1 + i % 28, i % 24)},
          {"user_level", 1 + i % 9}};
}

double MeasureFriendPage() {
  auto& view = Use<lumiko::NewFriendView>();
  view.Create();
  view.ShowWindowPage(true);
  Runtime::Current().Settle();
  std::array<double, 9> runs{};
  int round = 0;
  for (double& run : runs) {
    // Every row changed, as an answer after an action brings it, so that every row is drawn again.
    ++round;
    List records;
    for (int i = 1; i <= kFriends; ++i) records.emplace_back(Friend(i, round));
    Use<lumiko::NewFriendModel>().UpadteFriendList(Record{{"data", std::move(records)}});
    run = bench::Milliseconds([&] {
      view.FlushView(false);
      Runtime::Current().Settle();
      Use<gui::Screen>().Frame();
    });
  }
  std::ranges::sort(runs);
  return runs[runs.size() / 2];
}

/// The leaderboard answered from its cache, so that no request goes out.
double MeasureRankPage() {
  auto& model = Use<lumiko::NewRankModel>();
  auto& view = Use<lumiko::NewRankView>();
  view.Create();
  lumiko::RankAnswer answer;
  for (int i = 1; i <= kRankRows; ++i) {
    answer.pageTableData.push_back({.index = std::to_string(i),
                                    .ranking = std::to_string(i),
                                    .name = fmt::format("同学{}", i),
                                    .scopeValue = 10000 - i});
  }
  answer.selfRankingData = lumiko::SelfRank{"未上榜", "我", 12, true};
  model.CacheData(1, "1", "1", answer);
  view.ShowWindowPage();
  Runtime::Current().Settle();
  std::array<double, 9> runs{};
  int round = 0;
  for (double& run : runs) {
    // New values each time, as a new answer brings them, so that every row is drawn again.
    ++round;
    for (lumiko::RankRow& row : model.pageTableData)
      row.scopeValue = row.scopeValue.ToInteger().value_or(0) + round;
    run = bench::Milliseconds([&] {
      view.RefreshPage();
      Runtime::Current().Settle();
      Use<gui::Screen>().Frame();
    });
  }
  view.CloseWindowPage();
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

/// The tree that the school chooser keeps: provinces, their cities and the cities' districts.
Value AreaTree() {
  List provinces;
  for (int p = 1; p <= kProvinces; ++p) {
    List cities;
    for (int c = 1; c <= kCities; ++c) {
      List districts;
      for (int d = 1; d <= kDistricts; ++d) {
        const int code = p * 10000 + c * 100 + d;
        districts.emplace_back(Record{{"code", code}, {"name", fmt::format("第{}区", code)}});
      }
      cities.emplace_back(Record{{"code", p * 10000 + c * 100},
                                 {"name", fmt::format("第{}市", c)},
                                 {"children", std::move(districts)}});
    }
    provinces.emplace_back(Record{
        {"code", p * 10000}, {"name", fmt::format("第{}省", p)}, {"children", std::move(cities)}});
  }
  return provinces;
}

/// Microseconds for one read, as EntityMainPlayer::UpdatePet makes it.
double MeasurePetIdRead() {
  auto& data = Use<host::LocalData>();
  data.SaveLocalData("Schoolyard.areaskey", AreaTree());
  data.SaveLocalData("PetId", 303006);
  std::int64_t seen = 0;
  const double ms = bench::Milliseconds([&] {
    for (int read = 0; read < kPetReads; ++read) {
      seen += data.LoadLocalData("PetId", 0).ToInteger().value_or(0);
    }
  });
  if (seen != std::int64_t{303006} * kPetReads) throw std::runtime_error("PetId read wrong");
  return ms * 1000 / kPetReads;
}

}  // namespace

int main() {
  bench::ScratchHost scratch;
  Runtime& runtime = scratch.runtime();
  Use<host::Host>().StartDesktop({});
  const app::PageRenderer renderer;
  Use<gui::Screen>().Resize({1920, 1080});
  runtime.Settle();

  bench::AtMost(fmt::format("friend window: {} rows rebuilt, drawn", kFriends), MeasureFriendPage(),
                kFrameMs, "ms");
  bench::AtMost(fmt::format("leaderboard: {} rows rebuilt, drawn", kRankRows), MeasureRankPage(),
                kFrameMs, "ms");
  bench::AtMost(fmt::format("family members: the slowest re-sort of a page, up to {}", kMembers),
                MeasureMemberSort(), 2, "ms");
  bench::AtMost(fmt::format("pet: \"PetId\" read on a motion update, beside {} districts",
                            kProvinces * kCities * kDistricts),
                MeasurePetIdRead(), 10, "µs");
  return 0;
}
