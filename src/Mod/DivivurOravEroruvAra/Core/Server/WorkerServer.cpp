#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Queries.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorldManager.h"

namespace tovimar::ruz {
namespace {

constexpr Duration kReportPeriod = 2min;
constexpr Duration kReconnectDelay = 10s;

// To the main state.
constexpr std::string_view kSendServerInfo = "SendServerInfo";
constexpr std::string_view kSendWorldInfo = "SendWorldInfo";
constexpr std::string_view kUpdateStatisticsInfo = "UpdateStatisticsInfo";
constexpr std::string_view kSetPlayerPool = "SetPlayerPool";
constexpr std::string_view kSendMergedWrites = "SendMergedWrites";
// To the worker states.
constexpr std::string_view kSetServerInfo = "SetServerInfo";
constexpr std::string_view kSetServerList = "SetServerList";
constexpr std::string_view kSetStatisticsInfo = "SetStatisticsInfo";
constexpr std::string_view kUpdateConfig = "UpdateConfig";

void Relay(std::string_view state, std::string_view action, Value data) {
  Runtime::Current().Deliver(state, files::kWorkerServer,
                             {.body = Record{{"action", action}, {"data", std::move(data)}}});
}

}  // namespace

WorkerServer::WorkerServer() {
  Runtime::Current().RegisterFile(files::kWorkerServer, [](const Message& message) {
    if (!message.peer.empty()) return;
    Use<WorkerServer>().OnRelay(message.body["action"].TextOr(), message.body["data"]);
  });
  if (!isMain_) return;
  Use<RUZ>().INFO.Format("连接控制器:{}:{}", controlServer_.Ip(), controlServer_.Port());
  ConnectControlServer();
}

void WorkerServer::ConnectControlServer() {
  Use<RUZ>().INFO.Format("ConnectControlServer:{}:{}", controlServer_.Ip(), controlServer_.Port());
  connection_ = Connection::Create({.ip = controlServer_.Ip(),
                                    .port = controlServer_.Port(),
                                    .defaultNeuronFile = std::string(files::kControlServer)},
                                   *this);
  // After a failure the connection closes, and HandleDisconnection arms the one retry.
  connection_->Connect(lifetime_.Bind([this](bool success) {
    success ? OnConnected() : Use<RUZ>().INFO({"无法连接控制服务, 10秒后重连..."});
  }));
}

void WorkerServer::OnConnected() {
  Use<RUZ>().INFO({"成功连接控制服务"});
  isConnected_ = true;
  sendServerInfoTimer_ = Timer::Every(kReportPeriod, [this] { SendServerInfo(); });
  SendServerInfo();
  // The control server forgot this server's worlds with the last link. Until it knows them again
  // it would send their players' friends to other copies.
  for (const auto& [key, world] : worlds_) {
    if (world.clientCount > 0) Report(report::kWorldInfo, ToValue(world));
  }
}

void WorkerServer::HandleDisconnection(std::string_view) {
  Use<RUZ>().INFO({"断开与控制服务器的连接"});
  isConnected_ = false;
  reconnectTimer_ = Timer::After(kReconnectDelay, [this] { ConnectControlServer(); });
}

// A report without a link would be refused, and that would end the attempt to open one.
void WorkerServer::Report(std::string_view action, Value data) {
  if (isConnected_) connection_->AddPacketToSendQueue(PacketGeneral(action, std::move(data)));
}

void WorkerServer::SendServerInfo() {
  if (!isMain_) return SendMsgToMainThread(kSendServerInfo);
  const ServerSection& server = config_.Server();
  Report(report::kServerInfo,
         ToValue(ServerReport{.isControlServer = server.isControlServer,
                              .isWorkerServer = server.isWorkerServer,
                              .innerIp = address_.innerIp,
                              .outerIp = address_.outerIp,
                              .innerPort = address_.innerPort,
                              .outerPort = address_.outerPort,
                              .maxClientCount = server.maxClientCount,
                              .threadCount = server.threadCount,
                              .threadMaxClientCount = server.threadMaxClientCount,
                              .worldServers = config_.WorldServers(),
                              .serverId = server.serverId}));
}

void WorkerServer::SendWorldInfo(const WorldInfo& world) {
  if (!isMain_) return SendMsgToMainThread(kSendWorldInfo, ToValue(world));
  worlds_[world.worldKey] = world;
  Report(report::kWorldInfo, ToValue(world));
}

void WorkerServer::UpdateStatisticsInfo() {
  isMain_ ? Report(report::kStatisticsInfo) : SendMsgToMainThread(kUpdateStatisticsInfo);
}

void WorkerServer::UpdatePlayerPool(const WorldPlayers& world) {
  if (!isMain_) return SendMsgToMainThread(kSetPlayerPool, ToValue(world));
  playerPool_.Set(world.worldKey, world.players);
}

void WorkerServer::SendMergedWrites(Value writes) {
  if (!isMain_) return SendMsgToMainThread(kSendMergedWrites, std::move(writes));
  Report(report::kMergedWrites, std::move(writes));
}

bool WorkerServer::UpdateConfig() {
  SendMsgToWorkerThread(kUpdateConfig);
  return brindlemoor::Update();
}

WorkerTotals WorkerServer::Statistics() const {
  WorkerTotals totals{.totalWorldCount = std::ssize(worlds_)};
  for (const auto& [key, world] : worlds_) totals.totalClientCount += world.clientCount;
  return totals;
}

void WorkerServer::HandleGeneral(PacketGeneral& packet) {
  const Value& data = packet.data;
  if (packet.action == report::kServerList) {
    SetServerList(data);
    SendMsgToWorkerThread(kSetServerList, data);
  } else if (packet.action == report::kServerInfo) {
    SetServerInfo(data);
    SendMsgToWorkerThread(kSetServerInfo, data);
  } else if (packet.action == report::kMergeWorld || packet.action == report::kMergedWrites) {
    RelayToWorld(*packet.action, data);
  } else if (packet.action == report::kStatisticsInfo) {
    SetStatisticsInfo(data);
    Use<RUZ>().INFO.Format(
        "所有统计 客户端数:{} 世界数:{} 服务器数:{}", data["totalClientCount"].TextOr("0"),
        data["totalWorldCount"].TextOr("0"), data["totalServerCount"].TextOr("0"));
    SendMsgToWorkerThread(kSetStatisticsInfo, data);
  }
}

void WorkerServer::OnRelay(std::string_view action, const Value& data) {
  if (action == kSendServerInfo) return SendServerInfo();
  if (action == kUpdateStatisticsInfo) return UpdateStatisticsInfo();
  if (action == kSendMergedWrites) return SendMergedWrites(data);
  if (action == report::kMergeWorld || action == report::kMergedWrites) {
    const auto world = Use<WorldManager>().GetWorldByKey(data["worldKey"].TextOr());
    if (!world) {
      Use<RUZ>().WARN.Format("no world {:.1024} here to merge", data["worldKey"].TextOr());
      return;
    }
    if (action == report::kMergedWrites) return world->TakeWrites(data["writes"]);
    for (Value& writes : world->MergeInto(data["into"])) SendMergedWrites(std::move(writes));
    return;
  }
  if (action == kSetPlayerPool) {
    if (const auto world = FromValue<WorldPlayers>(data)) UpdatePlayerPool(*world);
    return;
  }
  if (action == kSetServerInfo) return SetServerInfo(data);
  if (action == kSetServerList) return SetServerList(data);
  if (action == kSetStatisticsInfo) return SetStatisticsInfo(data);
  if (action == kUpdateConfig) UpdateConfig();
  if (action == kSendWorldInfo) {
    if (const auto world = FromValue<WorldInfo>(data)) SendWorldInfo(*world);
  }
}

// The worlds' own state is told, by the reports that came through here.
void WorkerServer::RelayToWorld(std::string_view action, const Value& data) const {
  const auto world = worlds_.find(data["worldKey"].TextOr());
  if (world == worlds_.end()) {
    Use<RUZ>().WARN.Format("no world {:.1024} here to merge", data["worldKey"].TextOr());
    return;
  }
  Relay(world->second.threadName.value_or(std::string(Runtime::kMainState)), action, data);
}

void WorkerServer::SendMsgToMainThread(std::string_view action, Value data) const {
  Relay(Runtime::kMainState, action, std::move(data));
}

void WorkerServer::SendMsgToWorkerThread(std::string_view action, const Value& data) const {
  if (!isMain_) return;
  for (const auto& [state, thread] : serverInfo_["threads"].Fields()) {
    if (state != Runtime::kMainState) Relay(state, action, data);
  }
}

void WorkerServer::SetServerList(Value list) {
  serverList_ = std::move(list);
  worldListPacket_.reset();
}

WrittenPacket WorkerServer::GetWorldListPacket(std::string_view ownLesson) {
  if (!ownLesson.empty()) {
    return PacketGeneral(actions::kBrindleMoor,
                         Record{{"cmd", kWorldsCommand}, {"worlds", GetServersWorlds(ownLesson)}});
  }
  if (!worldListPacket_) {
    worldListPacket_.emplace(PacketGeneral(
        actions::kBrindleMoor, Record{{"cmd", kWorldsCommand}, {"worlds", GetServersWorlds()}}));
  }
  return *worldListPacket_;
}

}  // namespace tovimar::ruz
