#include <deque>
#include <filesystem>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "bench/support/Report.h"
#include "engine/runtime/Runtime.h"

namespace {

using namespace tovimar;
using lumiko::CommonFunc::Room;
using lumiko::CommonFunc::RoomPlayer;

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
  Room Gather() {
    Room room;
    room.others.reserve(infos.size());
    for (std::size_t i = 1; i < infos.size(); ++i) {
      room.others.push_back(
          {&infos[i], {10.0 + static_cast<double>(i), 0, 0}, [](const Record&) {}});
    }
    room.others.push_back({&infos[0], {0, 0, 0}, {}});
    room.own = &room.others.back();
    return room;
  }

  std::deque<Record> infos;
};

}  // namespace

int main() {
  Runtime runtime(
      {.dataFolder = std::filesystem::temp_directory_path(), .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());

  constexpr int kFrames = 2000;
  std::int64_t contacts = 0;
  for (const int count : {12, 200}) {
    Players players(count);
    const double total = bench::SteadyMilliseconds([&] {
      for (int frame = 0; frame < kFrames; ++frame) {
        Room room = players.Gather();
        contacts += lumiko::CommonFunc::GetCatchOtherPlayer(room, 4);
      }
    });
    bench::AtMost(fmt::format("GetCatchOtherPlayer per frame, {} players", count),
                  total * 1000 / kFrames, 1000, "µs");
  }
  return contacts == 0 ? 0 : 1;
}
