#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "bench/support/Report.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/entities/EntityManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"

// The education client's shared worlds: a frame of a crowd of other players, each with a pet.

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

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-chatroom-{}", getpid());
  try {
    Runtime runtime({.dataFolder = folder,
                     .assetFolder = DefaultAssetFolder(),
                     .virtualTime = std::chrono::system_clock::now()});
    const State::Scope scope(runtime.Main());
    bench::MeasurePlayersWithPets();
    Use<host::Host>().Stop();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}
