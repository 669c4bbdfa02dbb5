#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/AdminHandler.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Server/Queries.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ServerRegistry.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

namespace tovimar::ruz::brindlemoor {

void AdminHandler::OnReceive(const Value& msg) {
  if (const auto ip = GetIPAddress(); !Use<Config>().IsAdministrator(ip)) {
    Use<RUZ>().WARN.Format("queries from {} are refused: it is not in Server.adminIps",
                           ip.value_or(GetNid()));
    return CloseConnection("not an administrator");
  }
  Admit();
  const auto query = std::ranges::find(queries_, msg[nameField_].TextOr(), &Query::name);
  // A lesson's code is for its room only, whoever asks.
  if (query != queries_.end()) SendMsg(query->name, WithoutLessons(query->run(msg)));
}

Value AdminHandler::Servers(const Value&) { return ToValue(Use<ServerRegistry>().GetServers()); }

Value AdminHandler::AvailableServers(const Value&) {
  return Use<ServerRegistry>().GetAvailableServers();
}

Value AdminHandler::PlayerPool(const Value&) { return Use<WorkerServer>().GetPlayerPool(); }

}  // namespace tovimar::ruz::brindlemoor
