/*
 * Answers commands that name themselves in the field `cmd`, with plain records instead of packets.
 * Statistics and ServerWorlds read the server registry, while UpdateConfig answers from this
 * process's own worker.
 */
#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/WebAdminHandler.h"

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/WorkerServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ServerRegistry.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz::brindlemoor {
namespace {

Value DatedStatistics(const Value&) {
  Value statistics = ToValue(Use<ServerRegistry>().GetStatisticsInfo());
  // The time of this answer, not of the last change in the registry.
  statistics.Set("updatedAt", UnixTime());
  return statistics;
}

/// `serverKey` is a key of the "Servers" answer; one that is not registered has no worlds.
Value ServerWorlds(const Value& msg) {
  const auto& servers = Use<ServerRegistry>().GetServers();
  const auto server = servers.find(msg["serverKey"].TextOr());
  return server == servers.end() ? Record() : ToValue(server->second.worlds);
}

/// Despite its name, it reloads nothing.
Value UpdateConfig(const Value&) { return GetWorldManager(); }

}  // namespace

WebAdminHandler::WebAdminHandler() : AdminHandler("cmd", Queries()) {}

std::span<const AdminHandler::Query> WebAdminHandler::Queries() {
  // Must have static storage, as the handler holds a span of it for its whole life. Queries itself
  // is static because it runs before the base class is constructed.
  static constexpr Query kQueries[] = {
      {"Servers", Servers},
      {"AvailableServers", AvailableServers},
      {"Statistics", DatedStatistics},
      {"ServerWorlds", ServerWorlds},
      {"PlayerPool", PlayerPool},
      {"UpdateConfig", UpdateConfig},
  };
  return kQueries;
}

void WebAdminHandler::SendMsg(std::string_view action, Value data) {
  Send(Record{{"action", action}, {"data", std::move(data)}});
}

}  // namespace tovimar::ruz::brindlemoor
