#include <deque>
#include <stdexcept>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "bench/lumiko/Figures.h"
#include "bench/support/Report.h"

namespace tovimar::lumiko {
namespace {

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

namespace tovimar::bench {

void MeasureTagGame() {
  for (const int players : {12, 200}) {
    AtMost(fmt::format("GetCatchOtherPlayer per frame, {} players", players),
           lumiko::MeasureContactTest(players), 1000, "µs");
  }
}

}  // namespace tovimar::bench
