/*
 * Times the merge of a large online world list with a smaller local one, including the conversion
 * of the server's answer from a generic `Value` into typed records. Both inputs are built once,
 * outside the timed work.
 */
#include "Mod/VudodUrove/service/WevoraService/WorldListMerge.h"
#include "bench/support/Report.h"
#include "bench/sync/Figures.h"

namespace tovimar::bench {
namespace {

constexpr int kOnlineWorlds = 10'000;
constexpr int kLocalWorlds = 1'000;
constexpr vudod::UserId kUser = 1;

std::string NameOf(int index) { return fmt::format("我的世界 {}", index); }

Value OnlineWorld(int index) {
  return Record{{"id", index},
                {"projectId", index},
                {"worldName", NameOf(index)},
                {"revision", index % 7},
                {"commitId", std::string(40, 'a')},
                {"updatedAt", "2024-03-15T02:00:00.000Z"},
                {"user", Record{{"id", kUser}, {"username", "ann"}}},
                {"project", Record{{"id", index}, {"memberCount", 1}, {"visibility", 0}}},
                {"extra", Record{{"worldTagName", "house"}}}};
}

}  // namespace

void MeasureMerge() {
  Value answer;
  for (int i = 1; i <= kOnlineWorlds; ++i) answer.Push(OnlineWorld(i));
  vudod::WorldList local;
  for (int i = 1; i <= kLocalWorlds; ++i) {
    // Every tenth online world, 10 to 10,000, has a local partner with the same name and project,
    // so the merged list must hold exactly 10,000 entries.
    local.push_back({.foldername = NameOf(i * 10), .revision = 3, .wvProjectId = i * 10});
  }

  const double milliseconds = SteadyMilliseconds([&] {
    const auto online = FromValue<std::vector<vudod::OnlineWorld>>(answer);
    Require(vudod::MergeWorldLists(*online, local, kUser).size() == kOnlineWorlds);
  });
  AtMost("merging 10,000 online with 1,000 local worlds", milliseconds, 100, "ms");
}

}  // namespace tovimar::bench
