/*
 * Answers queries that name themselves in the field `action`, using a fixed table of names and
 * functions that the constructor hands to the base class. Answers leave as general packets through
 * the connection's send queue.
 */
#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/OtherClientHandler.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ControlServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

namespace tovimar::ruz::brindlemoor {
namespace {

Value UpdateConfig(const Value&) {
  const ServerSection& server = Use<Config>().Server();
  // Stays false for a server with neither role. With both roles both updates run, and the worker's
  // result is the answer.
  bool updated = false;
  if (server.isControlServer) updated = ControlServer::UpdateConfig();
  if (server.isWorkerServer) updated = Use<WorkerServer>().UpdateConfig();
  return updated;
}

Value WorkerServerStatistics(const Value&) { return ToValue(Use<WorkerServer>().Statistics()); }

Value Worlds(const Value&) { return ToValue(Use<WorkerServer>().GetWorlds()); }

Value WorldsPeoNum(const Value&) { return ToValue(Use<ServerRegistry>().GetWorldsPeoNum()); }

}  // namespace

OtherClientHandler::OtherClientHandler() : AdminHandler("action", Queries()) {}

std::span<const AdminHandler::Query> OtherClientHandler::Queries() {
  // Static, because the base class keeps only a span of this table and reads it long after this
  // call has returned.
  static constexpr Query kQueries[] = {
      {"PlayerPool", PlayerPool},
      {"Servers", Servers},
      {"AvailableServers", AvailableServers},
      {"UpdateConfig", UpdateConfig},
      {"WorkerServerStatistics", WorkerServerStatistics},
      {"Worlds", Worlds},
      {"WorldsPeoNum", WorldsPeoNum},
  };
  return kQueries;
}

void OtherClientHandler::SendMsg(std::string_view action, Value data) {
  AddPacketToSendQueue(PacketGeneral(action, std::move(data)));
}

}  // namespace tovimar::ruz::brindlemoor
