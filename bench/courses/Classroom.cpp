/*
 * Times two sides of a live classroom. The roster half fills a state of its own with made-up
 * students and passes the lesson code one full room state and one voice report, each timed in
 * memory. The room half starts thirty client peers, waits until they have all met, then has each
 * send an entrance and waits for the requests these cause at the service. Request counting starts
 * only after the meeting, so the final loss figure covers the entrances alone.
 */
#include <stdexcept>

#include <unistd.h>

#include "Mod/DivivurOravEroruvAra/main.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "bench/courses/Figures.h"
#include "bench/support/ClassroomPeers.h"
#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/world/CreateNewWorld.h"

// The live classroom: the saved room state and the plug-in's voice reports over large rosters,
// and a room that thirty clients enter one after another on the real multiplayer server.

namespace tovimar::bench {
namespace {

namespace basic = lumiko::LiveLessonBasic;

/// Each report rebuilds the list once and finds every student by a table; a report that looked
/// each one up by position would rebuild and sort once per student.
void MeasureRoster(int size) {
  std::vector<basic::PlayerView> players;
  List saved;
  std::string speaking = "[";
  for (int i = 0; i < size; ++i) {
    const std::int64_t id = 10000 + i;
    // The multiplication scatters the entity ids without repeating one, since 7919 shares no
    // factor with 60 or 300: with 60 students, pupils 0, 1 and 2 get 500, 559 and 558. List order
    // and id order therefore differ.
    players.push_back(
        {.entityId = 500 + (i * 7919) % size,
         .playerInfo =
             Record{{"state", "online"},
                    {"username", fmt::format("pupil{}", i)},
                    {"userinfo", Record{{"id", id}, {"nickname", fmt::format("学生{}", i)}}}}});
    saved.push_back(Record{{"user_id", id},
                           {"voice", i % 3 == 0 ? 0 : 1},
                           {"voice_self", i % 2},
                           {"mode_self", i % 5 == 0 ? 1 : 0}});
    // Every second student speaks, giving "[10000,10002,...]". Index 0 is the first one written,
    // so testing i alone is enough to avoid a leading comma.
    if (i % 2 == 0) speaking += fmt::format("{}{}", i ? "," : "", id);
  }
  speaking += "]";
  // The source holds its own copy of the players and hands out a fresh one on each call, so
  // copying counts towards any timed step that asks for it.
  basic::SetPlayerSource([players] { return players; });
  basic::GetPlayers();
  const Value info = Record{{"mode", ""}, {"voice", "1"}, {"student", saved}};
  AtMost(fmt::format("courses: get-info applied to {} students", size),
         SteadyMilliseconds([&] { basic::ApplyRoomState(info, true); }), 1, "ms");
  AtMost(fmt::format("courses: a voice report over {} students", size),
         SteadyMilliseconds([&] { lumiko::LiveLessonVideo::Speak(speaking); }), 1, "ms");
  basic::SetPlayerSource({});
}

constexpr std::chrono::seconds kPatience{180};
constexpr int kClients = 30;

}  // namespace

void MeasureRosterReports() {
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-roster-{}", getpid());
  Runtime runtime({.dataFolder = folder, .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());
  // User 10000 is also the first student of each roster, and differs from the lesson's
  // open_user_id of 1.
  Use<lumiko::SystemLumiko>().LiveLessonData = Record{{"id", 1}, {"open_user_id", 1}};
  Use<host::UserRecord>().id = 10000;
  MeasureRoster(60);
  MeasureRoster(300);
  std::filesystem::remove_all(folder);
}

void MeasureRoomEntrances(const std::filesystem::path& folder) {
  Classroom room(folder, kClients, "654321");
  const double met =
      Milliseconds([&] { room.RunUntil([&] { return room.EveryoneMet(); }, kPatience); });
  Note("courses: 30 clients meet in one room", met, "ms");

  room.Service().ClearRequests();
  // Thirty entrances, each making thirty clients ask twice, come to 1,800 requests.
  const std::size_t expected = 2 * kClients * kClients;
  const double took = Milliseconds([&] {
    for (std::size_t i = 0; i < kClients; ++i) {
      room.Client(i).Do([] { basic::RunRUZCommand("entrance", Record{{"type", 1}}); });
    }
    room.RunUntil([&] { return room.EntrancesSettled(expected); }, kPatience);
  });
  Note("courses: 30 entrances in a room of 30, until every request is served", took, "ms");
  const std::size_t served = room.ServedClassroomRequests();
  // The subtraction is unsigned, so served is capped first: 1,803 served gives 0 lost instead of
  // wrapping round to a huge number, and 1,790 gives 10.
  AtMost(fmt::format("courses:   classroom requests lost of {}", expected),
         static_cast<double>(expected - std::min(expected, served)), 0, "");
}

}  // namespace tovimar::bench
