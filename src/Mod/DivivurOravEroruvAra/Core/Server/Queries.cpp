#include "Mod/DivivurOravEroruvAra/Core/Server/Queries.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"

namespace tovimar::ruz {
namespace {

/// A switch is kept for any name, so there must be an end to what players can make up.
void ToggleChannel(std::string_view name) {
  constexpr std::size_t kLongestName = 64;
  constexpr std::size_t kMostChannels = 256;
  Debug& debug = Use<RUZ>().GetDebug();
  const bool hasRoom =
      name.size() <= kLongestName && debug.GetModuleLogEnableMap().size() < kMostChannels;
  if (hasRoom || debug.IsEnableModule(name).has_value()) debug.ToggleModule(name);
}

}  // namespace

std::optional<Value> RunDebugCommand(const Value& request, const Player& player) {
  const std::string cmd = request["cmd"].TextOr();
  WorkerServer& server = Use<WorkerServer>();
  if (cmd == "WorldInfo") return player.GetWorld().GetDebugWorldInfo();
  if (cmd == "PlayerInfo") return player.GetWorld().GetDebugPlayerInfo();
  if (cmd == "ServerInfo") return server.GetServerInfo();
  if (cmd == "ServerList") return server.GetServerList();
  if (cmd == "ping") return player.IsValid();
  if (cmd == "StatisticsInfo") {
    server.UpdateStatisticsInfo();  // In time for the next query.
    return server.GetStatisticsInfo();
  }
  if (cmd == "debug") ToggleChannel(request["debug"].TextOr());
  return std::nullopt;
}

List GetServersWorlds() {
  List rows;
  for (const Value& server : Use<WorkerServer>().GetServerList().Items()) {
    for (const auto& [key, world] : server["worlds"].Fields()) {
      rows.push_back(List{world["clientCount"], world["maxClientCount"], world["worldKey"],
                          server["serverId"], world["threadName"], world["worldId"],
                          world["worldName"]});
    }
  }
  return rows;
}

}  // namespace tovimar::ruz
