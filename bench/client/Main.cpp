#include "Mod/DivivurOravEroruvAra/main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "bench/support/Peer.h"
#include "bench/support/Report.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/net/Transport.h"
#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameLogic.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "host/world/SaveWorldHandler.h"

namespace tovimar::bench {
namespace {

constexpr int kBlocks = 100'000;
constexpr Duration kPatience = 60s;

host::BlockPos Place(int i) { return {19300 + i % 100, 10 + i / 10'000, 19300 + i / 100 % 100}; }

host::Mods TheMod() {
  host::Mods mods;
  mods.push_back(std::make_unique<ruz::DivivurOravEroruvAra>());
  return mods;
}

ruz::GeneralGameWorld& World() { return *Use<ruz::AppGeneralGameClient>().GetWorld(); }

/// The clocks stand still meanwhile.
void RunUntil(std::initializer_list<Peer*> peers, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) throw std::runtime_error("no answer came");
    for (Peer* peer : peers)
      peer->Do([] { Runtime::Current().RunUntil([] { return false; }, 1ms); });
  }
}

std::string StartServer(Peer& server) {
  return server.Do([] {
    Use<host::Host>().StartMods(TheMod());
    return std::to_string(net::Transport::Current().ListeningPort().value());
  });
}

void EnterWorld(Peer& player) {
  player.Do([] {
    Use<host::Host>().StartDesktop(TheMod());
    const std::string path = *host::CreateNewWorld::CreateWorld({.worldname = "shared"});
    const host::SaveWorldHandler handler(path);
    Record tag = *handler.LoadWorldInfo();
    tag.Set("wvProjectId", 7);
    if (const auto saved = handler.SaveWorldInfo(tag); !saved)
      throw std::runtime_error(saved.Message());
    Use<host::Game>().Start(path);
    Runtime::Current().Settle();
  });
}

void Connect(Peer& player, const std::string& port, std::string_view name) {
  player.Do([&] {
    host::GameLogic::RunCommand(
        fmt::format("/ruz connect -isSyncBlock -ip=127.0.0.1 -port={} -username={}", port, name));
  });
}

/// In nanoseconds, for a position that has not been marked before.
double CostOfMarking(int alreadyMarked) {
  constexpr int kMarks = 100;
  constexpr int kRounds = 30;
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    ruz::BlockManager blocks(World());
    for (int i = 0; i < alreadyMarked; ++i) blocks.MarkBlockForUpdate(Place(i));
    best = std::min(best, Milliseconds([&] {
                      for (int i = 0; i < kMarks; ++i)
                        blocks.MarkBlockForUpdate(Place(alreadyMarked + i));
                    }));
  }
  return best * 1e6 / kMarks;
}

/// Each player's frames come as the server relays them: thirty at a time.
void MeasureCrowd(Peer& player) {
  constexpr int kPlayers = 100;
  constexpr int kFramesPerBatch = 30;
  constexpr int kBatches = 10;
  double total = 0;
  for (int batch = 0; batch < kBatches; ++batch) {
    ruz::PacketPlayerEntityInfoList frames;
    for (int i = 0; i < kPlayers * kFramesPerBatch; ++i) {
      const int who = i / kFramesPerBatch;
      auto& frame = frames.playerEntityInfoList.emplace_back();
      frame.entityId = 1000 + who;
      frame.username = fmt::format("player{}", who);
      frame.tick = 1;
      frame.x = 19200 + 0.1 * (batch * kFramesPerBatch + i % kFramesPerBatch);
      frame.y = 5;
      frame.z = 19200 + who;
      if (batch == 0) frame.playerInfo = Record{{"state", "online"}, {"username", frame.username}};
    }
    total += Milliseconds([&] {
      player.Do([&] { World().GetNetHandler()->HandlePlayerEntityInfoList(frames); });
      player.RunFrames(kFramesPerBatch);
    });
  }
  AtMost("client: a frame with 100 moving players", total / (kBatches * kFramesPerBatch), 2, "ms");
}

void Measure(const std::filesystem::path& folder) {
  const auto config = folder / "server.xml";
  if (!fs::WriteFile(config, R"(<RorudodIradUvudod><Server listenIp="127.0.0.1" listenPort="0"/>
                                </RorudodIradUvudod>)")) {
    throw std::runtime_error("cannot write " + config.string());
  }
  Peer server(folder / "server", {{"servermode", "true"}, {"ConfigFile", config}});
  Peer builder(folder / "builder", {});
  Peer joiner(folder / "joiner", {});
  const std::string port = StartServer(server);
  EnterWorld(builder);
  EnterWorld(joiner);

  Connect(builder, port, "builder");
  RunUntil({&server, &builder}, [&] {
    return builder.Do([] { return World().GetNetHandler()->GetPlayer() != nullptr; });
  });
  builder.Do([] {
    for (int i = 0; i < kBlocks; ++i) {
      Use<host::BlockEngine>().SetBlock(Place(i), {host::block_id::kColorBlock, i % 4096});
    }
  });
  builder.RunFrames(300);
  const auto quiet = std::chrono::steady_clock::now() + 1s;
  RunUntil({&server, &builder}, [&] { return std::chrono::steady_clock::now() > quiet; });

  const auto holdsAll = [] {
    for (int i = kBlocks - 1; i >= 0; --i) {
      if (Use<host::BlockEngine>().GetBlockId(Place(i)) == 0) return false;
    }
    return true;
  };
  AtMost("client: a late joiner holds 100,000 blocks",
         Milliseconds([&] {
           Connect(joiner, port, "joiner");
           RunUntil({&server, &builder, &joiner}, [&] { return joiner.Do(holdsAll); });
         }) / 1000,
         5, "s");

  MeasureCrowd(joiner);
  joiner.Do([] {
    const double few = CostOfMarking(100);
    const double many = CostOfMarking(kBlocks);
    Note("client: marking a block among 100", few, "ns");
    Note("client: marking a block among 100,000", many, "ns");
    AtMost("client:   the second against the first", many / few, 2, "times");
  });
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-{}", getpid());
  const tovimar::ScopeExit cleanUp([&] { std::filesystem::remove_all(folder); });
  try {
    tovimar::bench::Measure(folder);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return EXIT_FAILURE;
  }
}
