#include "Mod/DivivurOravEroruvAra/main.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/Lumiko/online/Online.h"
#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "bench/support/ClassroomPeers.h"
#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Transport.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "local/lumiko/Service.h"

// The education client's shared worlds: a frame of a crowd of other players, each with a pet, and
// a classroom in which 50 pupils are announced at once.

namespace tovimar::bench {
namespace {

constexpr int kPlayers = 200;

/// Every player stands still but its pet is far behind it, so each frame a pet walks or jumps.
void MeasurePlayersWithPets() {
  Use<host::Host>().StartDesktop({});
  const std::string path = *host::CreateNewWorld::CreateWorld({.worldname = "hall"});
  Use<host::Game>().Start(path);
  Runtime::Current().Settle();

  std::vector<std::shared_ptr<lumiko::online::EntityOtherPlayer>> players;
  for (int i = 0; i < kPlayers; ++i) {
    auto player = std::make_shared<lumiko::online::EntityOtherPlayer>();
    player->SetEntityId(1000 + i);
    player->SetUserName(fmt::format("player{}", i));
    player->SetPosition({19200.5 + i % 20 * 3, 5, 19200.5 + i / 20 * 3});
    player->Attach();
    ruz::PacketPlayerEntityInfo frame;
    frame.entityId = player->GetEntityId();
    frame.playerInfo = Record{{"state", "online"},
                              {"username", player->GetUserName()},
                              {"userinfo", Record{{"username", fmt::format("学生{}", i)},
                                                  {"pet_id", 310023 + i % 3},
                                                  {"title_name", "小博士"},
                                                  {"schoolName", "星光小学"}}}};
    player->UpdatePlayerEntityInfo(frame);
    if (!player->GetPet()) throw std::runtime_error("a player has no pet");
    players.push_back(std::move(player));
  }
  host::EntityManager& entities = Use<host::EntityManager>();
  const auto frame = [&] {
    for (auto& player : players) {
      player->GetPet()->SetPosition(player->GetPosition() + math::Vec3{4, 0, 0});
    }
    entities.FrameMove(host::Game::kFrameTime.count() / 1e6);
  };
  AtMost("chatroom: a frame of 200 players with pets", SteadyMilliseconds(frame), 2, "ms");
}

constexpr std::chrono::seconds kPatience{60};
constexpr int kEntrances = 50;
constexpr int kClients = 4;
constexpr char kMatchCode[] = "123456";

/// The commands of the education client, for as long as its state runs.
struct Commands {
  Lifetime lifetime;
};

void MeasureEntrances(const std::filesystem::path& folder) {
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
  std::int64_t teacherId = 0;
  for (int i = 0; i < kClients; ++i) {
    auto& client = clients.emplace_back(std::make_unique<Peer>(
        folder / fmt::format("client{}", i),
        Environment::Table{{"lumikoenv", "LOCAL"}, {"lumiko_url", (*service)->Url()}}));
    everyone.push_back(client.get());
    client->Do([&] {
      const auto [id, token] = SignUp(**service, fmt::format("1390000010{}", i));
      if (i == 0) {
        teacherId = id;
        (*service)->Sql(
            "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES (?, ?, 7)",
            {kMatchCode, id});
      }
      EnterRoom(Use<Commands>().lifetime, id, token, i,
                Record{{"id", 1}, {"match_code", kMatchCode}, {"open_user_id", teacherId}}, port);
    });
  }
  const auto allMet = [&] { return EveryoneMet(clients); };
  RunUntil(everyone, allMet, kPatience);

  (*service)->ClearRequests();
  const std::size_t expected = 2 * kEntrances * kClients;
  const auto classroomRequests = [&] {
    std::size_t served = 0;
    for (const auto& request : (*service)->Requests()) {
      if (request.rawPath.find("/class-room/get-") != std::string::npos && request.status == 200)
        ++served;
    }
    return served;
  };
  const auto checksDone = [&] {
    for (auto& client : clients) {
      if (client->Do([] { return lumiko::Online::RunningEntranceChecks(); }) > 0) return false;
    }
    return classroomRequests() >= expected;
  };
  const double took = Milliseconds([&] {
    clients[0]->Do([] {
      for (int i = 0; i < kEntrances; ++i) {
        host::GameLogic::RunCommand(fmt::format(
            "/ruz cmd liveLesson entrance -type=1 -username=s{} -isteacher=false -userid={}", i,
            100 + i));
      }
    });
    RunUntil(everyone, checksDone, kPatience);
  });
  Note("chatroom: 50 entrances in a room of 4, until every request is served", took, "ms");
  const std::size_t served = classroomRequests();
  AtMost("chatroom:   classroom requests lost of 400",
         static_cast<double>(expected - std::min(expected, served)), 0, "");
  for (auto& client : clients) client.reset();
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-chatroom-{}", getpid());
  try {
    {
      Runtime runtime({.dataFolder = folder / "crowd",
                       .assetFolder = DefaultAssetFolder(),
                       .virtualTime = std::chrono::system_clock::now()});
      const State::Scope scope(runtime.Main());
      bench::MeasurePlayersWithPets();
      Use<host::Host>().Stop();
    }
    bench::MeasureEntrances(folder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}
