/*
 * Times two crowded scenes of the shared worlds, each in surroundings of its own. The first puts
 * 200 players with pets into one local world and holds an entity frame to 2 ms. The second joins
 * four clients to a classroom, has one of them announce 50 pupils and waits until the requests
 * that follow are served, with none allowed to go missing. The runtime of the first scene ends
 * before the second begins, and the folder they share is removed on success and failure alike.
 */
#include "Mod/DivivurOravEroruvAra/main.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "bench/support/ClassroomPeers.h"
#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"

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
  // Lets the work that starting the world has queued finish, so that it does not run into the
  // frames measured later.
  Runtime::Current().Settle();

  std::vector<std::shared_ptr<lumiko::online::EntityOtherPlayer>> players;
  for (int i = 0; i < kPlayers; ++i) {
    auto player = std::make_shared<lumiko::online::EntityOtherPlayer>();
    player->SetEntityId(1000 + i);
    player->SetUserName(fmt::format("player{}", i));
    // Rows of twenty, 3 apart: player 45 is in column 5 of row 2, at x 19215.5 and z 19206.5.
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
    // The pet comes from the record just applied. Without this check a rejected record would leave
    // `frame` to dereference null.
    if (!player->GetPet()) throw std::runtime_error("a player has no pet");
    players.push_back(std::move(player));
  }
  host::EntityManager& entities = Use<host::EntityManager>();
  const auto frame = [&] {
    for (auto& player : players) {
      // Puts each pet back 4 away before every frame. Otherwise the pets would catch up after a
      // few frames, and the rest would measure pets at rest.
      player->GetPet()->SetPosition(player->GetPosition() + math::Vec3{4, 0, 0});
    }
    entities.FrameMove(host::Game::kFrameTime.count() / 1e6);
  };
  AtMost("chatroom: a frame of 200 players with pets", SteadyMilliseconds(frame), 2, "ms");
}

constexpr std::chrono::seconds kPatience{60};
constexpr int kEntrances = 50;
constexpr int kClients = 4;

void MeasureEntrances(const std::filesystem::path& folder) {
  Classroom room(folder, kClients, "123456");
  // All clients must have met first, or the announcements would miss some and the count expected
  // below would not be reached.
  room.RunUntil([&] { return room.EveryoneMet(); }, kPatience);

  // Drops what joining the room has requested, so that only requests caused by the entrances are
  // counted.
  room.Service().ClearRequests();
  // Two requests for each entrance on each client: 2 * 50 * 4 = 400, the number the last row
  // names.
  const std::size_t expected = 2 * kEntrances * kClients;
  const double took = Milliseconds([&] {
    // All fifty commands go out in one call on the first client, so they arrive as a burst.
    room.Client(0).Do([] {
      for (int i = 0; i < kEntrances; ++i) {
        host::GameLogic::RunCommand(fmt::format(
            "/ruz cmd liveLesson entrance -type=1 -username=s{} -isteacher=false -userid={}", i,
            100 + i));
      }
    });
    room.RunUntil([&] { return room.EntrancesSettled(expected); }, kPatience);
  });
  Note("chatroom: 50 entrances in a room of 4, until every request is served", took, "ms");
  const std::size_t served = room.ServedClassroomRequests();
  // The `std::min` keeps the unsigned subtraction from wrapping: 410 served gives 0 lost instead
  // of a huge number, and 397 gives 3.
  AtMost("chatroom:   classroom requests lost of 400",
         static_cast<double>(expected - std::min(expected, served)), 0, "");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-chatroom-{}", getpid());
  try {
    {
      // The inner block ends this runtime and its scope before the classroom is set up. Its time
      // is virtual and starts from the present.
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
    // By now the unwinding has destroyed whatever was using the folder.
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}
