#include "Mod/DivivurOravEroruvAra/Core/Server/ControlServer.h"

#include <array>

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WorldName.h"

namespace tovimar::ruz {
namespace {

/// Lets one answer serve all the reports that are waiting. Every login brings two reports whose
/// answers list every world, so in a rush one answer for each would choke the link.
void AnswerOnce(Timer& pending, Task answer) {
  if (!pending.IsActive()) pending = Timer::After(0s, std::move(answer));
}

}  // namespace

bool ControlServer::UpdateConfig() { return brindlemoor::Update(); }

void ControlServer::HandleWorldServer(PacketWorldServer& packet) {
  RUZ& ruz = Use<RUZ>();
  const std::string worldName = WorldNameOrDefault(packet.worldName);
  const auto describe = [&] {
    // Cut short, since anybody may ask, with names of any length.
    return fmt::format("worldId = {:.256}, worldName = {:.256}, worldKey = {:.1024}",
                       packet.worldId.TextOr("nil"), worldName, packet.worldKey.value_or("nil"));
  };
  ruz.INFO.Format("客户端接入请求, {}", describe());

  auto selection = registry_.SelectWorldServerByWorldKey(packet.worldKey);
  if (!selection)
    selection = registry_.SelectWorldServerByWorldIdAndName(packet.worldId, worldName);
  if (selection) {
    packet.ip = selection->ip;
    packet.port = selection->port;
    packet.worldKey = selection->worldKey;
    packet.threadName = selection->threadName;
    ruz.INFO.Format("客户端接入响应, {}, ip = {}, port = {}, threadName = {}", describe(),
                    packet.ip.value_or("nil"), packet.port.ToString(),
                    packet.threadName.value_or("nil"));
  } else {
    ruz.WARN.Format("无可用服务 {}", describe());
  }
  AddPacketToSendQueue(packet);
}

void ControlServer::HandleGeneral(PacketGeneral& packet) {
  using Handler = void (ControlServer::*)(const Value&);
  static constexpr std::array<std::pair<std::string_view, Handler>, 4> kHandlers{{
      {report::kServerInfo, &ControlServer::HandleServerInfo},
      {report::kWorldInfo, &ControlServer::HandleWorldInfo},
      {report::kServerList, &ControlServer::HandleServerList},
      {report::kStatisticsInfo, &ControlServer::HandleStatisticsInfo},
  }};
  for (const auto& [action, handle] : kHandlers) {
    if (packet.action == action && MayReport()) return (this->*handle)(packet.data);
  }
}

void ControlServer::HandleDisconnection(std::string_view) { registry_.RemoveServer(GetNid()); }

void ControlServer::HandleServerInfo(const Value& data) {
  auto report = FromValue<ServerReport>(data);
  if (!report) return;
  const Value server = ToValue(registry_.StoreServerInfo(GetNid(), std::move(*report)));
  AddPacketToSendQueue(PacketGeneral(report::kServerInfo, server));
  HandleServerList({});
}

void ControlServer::HandleWorldInfo(const Value& data) {
  if (!registry_.StoreWorldInfo(GetNid(), data)) return;
  AnswerOnce(serverListAnswer_, [this] { HandleServerList({}); });
}

void ControlServer::HandleServerList(const Value&) {
  AddPacketToSendQueue(PacketGeneral(report::kServerList, registry_.GetAvailableServers()));
}

void ControlServer::HandleStatisticsInfo(const Value&) {
  AnswerOnce(statisticsAnswer_, [this] {
    AddPacketToSendQueue(
        PacketGeneral(report::kStatisticsInfo, ToValue(registry_.GetStatisticsInfo())));
  });
}

bool ControlServer::MayReport() {
  if (mayReport_) return *mayReport_;
  const auto ip = GetIPAddress();
  mayReport_ = Use<Config>().IsKnownServer(ip);
  if (*mayReport_) {
    Admit();
  } else {
    Use<RUZ>().WARN.Format("reports from {} are ignored: it is not in Server.serverIps",
                           ip.value_or(GetNid()));
  }
  return *mayReport_;
}

}  // namespace tovimar::ruz
