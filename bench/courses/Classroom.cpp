#include <stdexcept>

#include <unistd.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/main.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "Mod/Lumiko/online/Online.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "bench/courses/Figures.h"
#include "bench/support/ClassroomPeers.h"
#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Transport.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/world/CreateNewWorld.h"
#include "local/lumiko/Service.h"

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
    if (i % 2 == 0) speaking += fmt::format("{}{}", i ? "," : "", id);
  }
  speaking += "]";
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
constexpr char kMatchCode[] = "654321";

struct Commands {
  Lifetime lifetime;
};

}  // namespace

void MeasureRosterReports() {
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-roster-{}", getpid());
  Runtime runtime({.dataFolder = folder, .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());
  Use<lumiko::SystemLumiko>().LiveLessonData = Record{{"id", 1}, {"open_user_id", 1}};
  Use<host::UserRecord>().id = 10000;
  MeasureRoster(60);
  MeasureRoster(300);
  std::filesystem::remove_all(folder);
}

void MeasureRoomEntrances(const std::filesystem::path& folder) {
  auto service =
      local::lumiko::Service::Start({.dataFolder = folder / "service", .recordRequests = true});
  if (!service) throw std::runtime_error(service.Message());
  const auto config = folder / "server.xml";
  if (!fs::WriteFile(config, R"(<RorudodIradUvudod><Server listenIp="127.0.0.1" listenPort="0"/>
                                </RorudodIradUvudod>)")) {
    throw std::runtime_error("cannot write " + config.string());
  }
  Peer server(folder / "server", {{"servermode", "true"}, {"ConfigFile", config}});
  const std::string port = server.Do([] {
    Use<host::Host>().StartMods(Multiplayer());
    return std::to_string(net::Transport::Current().ListeningPort().value());
  });

  std::vector<std::unique_ptr<Peer>> clients;
  std::vector<Peer*> everyone{&server};
  std::vector<std::int64_t> ids;
  std::int64_t room = 0;
  for (int i = 0; i < kClients; ++i) {
    auto& client = clients.emplace_back(std::make_unique<Peer>(
        folder / fmt::format("client{}", i),
        Environment::Table{{"lumikoenv", "LOCAL"}, {"lumiko_url", (*service)->Url()}}));
    everyone.push_back(client.get());
    client->Do([&] {
      const auto [id, token] = SignUp(**service, fmt::format("139000102{:02}", i));
      ids.push_back(id);
      if (i == 0) {
        (*service)->Sql(
            "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES (?, ?, 7)",
            {kMatchCode, id});
        room = *(*service)
                    ->Sql("SELECT id FROM classRooms WHERE matchCode = ?", {kMatchCode})
                    .at(0)["id"]
                    .ToInteger();
      }
      EnterRoom(Use<Commands>().lifetime, id, token, i,
                Record{{"id", room}, {"match_code", kMatchCode}, {"open_user_id", ids.front()}},
                port);
    });
  }
  const auto allMet = [&] { return EveryoneMet(clients); };
  const double met = Milliseconds([&] { RunUntil(everyone, allMet, kPatience); });
  Note("courses: 30 clients meet in one room", met, "ms");

  (*service)->ClearRequests();
  const std::size_t expected = 2 * kClients * kClients;
  const auto classroomRequests = [&] {
    std::size_t served = 0;
    for (const auto& request : (*service)->Requests()) {
      if (request.rawPath.find("/class-room/get-") != std::string::npos && request.status == 200)
        ++served;
    }
    return served;
  };
  const auto settled = [&] {
    for (auto& client : clients) {
      if (client->Do([] { return lumiko::Online::RunningEntranceChecks(); }) > 0) return false;
    }
    return classroomRequests() >= expected;
  };
  const double took = Milliseconds([&] {
    for (int i = 0; i < kClients; ++i) {
      clients[static_cast<std::size_t>(i)]->Do([&] {
        basic::RunRUZCommand("entrance", Record{{"type", 1}});
      });
    }
    RunUntil(everyone, settled, kPatience);
  });
  Note("courses: 30 entrances in a room of 30, until every request is served", took, "ms");
  const std::size_t served = classroomRequests();
  AtMost(fmt::format("courses:   classroom requests lost of {}", expected),
         static_cast<double>(expected - std::min(expected, served)), 0, "");
  for (auto& client : clients) client.reset();
}

}  // namespace tovimar::bench
