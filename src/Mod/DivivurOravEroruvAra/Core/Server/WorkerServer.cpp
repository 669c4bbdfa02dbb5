/*
 * Connects the states of this process with the control server. The main state owns the link: it
 * connects, sends its server info, trades proofs of the cluster's secret and then reports
 * everything it holds. The other states hand their reports to it through Relay, and what the
 * control server sends comes back to them the same way, with OnRelay as the receiving end in both
 * directions. Token claims wait in the main state until they are answered or time out, and outlast
 * a dropped link. World reports are kept as well, both to be sent again and to find the state that
 * runs a world.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ClusterSecret.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Queries.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorldManager.h"

namespace tovimar::ruz {
namespace {

constexpr Duration kReportPeriod = 2min;
// The failure message in ConnectControlServer spells out these 10 seconds, so the two have to
// change together.
constexpr Duration kReconnectDelay = 10s;

// To the main state.
constexpr std::string_view kSendServerInfo = "SendServerInfo";
constexpr std::string_view kSendWorldInfo = "SendWorldInfo";
constexpr std::string_view kUpdateStatisticsInfo = "UpdateStatisticsInfo";
constexpr std::string_view kSetPlayerPool = "SetPlayerPool";
constexpr std::string_view kSendMergedWrites = "SendMergedWrites";
constexpr std::string_view kClaimToken = "ClaimToken";
// To a worker state.
constexpr std::string_view kTokenClaimed = "TokenClaimed";
// To every state.
constexpr std::string_view kTokenRevoked = "TokenRevoked";
// To the worker states.
constexpr std::string_view kSetServerInfo = "SetServerInfo";
constexpr std::string_view kSetServerList = "SetServerList";
constexpr std::string_view kSetStatisticsInfo = "SetStatisticsInfo";
constexpr std::string_view kUpdateConfig = "UpdateConfig";

// Delivers to the handler that the constructor registers under the same file name in the target
// state. That handler unpacks `action` and `data` again for OnRelay, so the two field names must
// match there.
void Relay(std::string_view state, std::string_view action, Value data) {
  Runtime::Current().Deliver(state, files::kWorkerServer,
                             {.body = Record{{"action", action}, {"data", std::move(data)}}});
}

}  // namespace

WorkerServer::WorkerServer() {
  Runtime::Current().RegisterFile(files::kWorkerServer, [](const Message& message) {
    // Only messages without a peer get through, because OnRelay itself does not check who sent an
    // action.
    if (!message.peer.empty()) return;
    Use<WorkerServer>().OnRelay(message.body["action"].TextOr(), message.body["data"]);
  });
  // The handler above is needed in every state, the connection only in the main one.
  if (!isMain_) return;
  Use<RUZ>().INFO.Format("连接控制器:{}:{}", controlServerIp_, controlServerPort_);
  ConnectControlServer();
}

void WorkerServer::ConnectControlServer() {
  Use<RUZ>().INFO.Format("ConnectControlServer:{}:{}", controlServerIp_, controlServerPort_);
  connection_ = Connection::Create({.ip = controlServerIp_,
                                    .port = controlServerPort_,
                                    .defaultNeuronFile = std::string(files::kControlServer)},
                                   *this);
  // After a failure the connection closes, and HandleDisconnection arms the one retry.
  connection_->Connect(lifetime_.Bind([this](bool success) {
    success ? OnConnected() : Use<RUZ>().INFO({"无法连接控制服务, 10秒后重连..."});
  }));
}

void WorkerServer::OnConnected() {
  Use<RUZ>().INFO({"成功连接控制服务"});
  // Set before SendServerInfo below, since Report drops everything while this is false. The proof
  // and the challenge belong to one link, so both start afresh here.
  isConnected_ = true;
  isControlProven_ = false;
  challenge_.reset();
  // HandleDisconnection leaves this timer running. What it sends while the link is down is dropped
  // by Report.
  sendServerInfoTimer_ = Timer::Every(kReportPeriod, [this] { SendServerInfo(); });
  // The control server answers the first report with a challenge; the rest follow once both
  // sides have proved that they know the cluster's secret.
  SendServerInfo();
}

void WorkerServer::OnChallenge(const Value& data) {
  // Only the first challenge of a link is answered. A second one would replace challenge_, and the
  // proof already under way for the old value would no longer check.
  if (challenge_) return;
  challenge_ = ClusterSecret::Challenge();
  Report(report::kProof,
         Record{{"proof", Runtime::Current().Shared<ClusterSecret>().Prove(
                              data["challenge"].TextOr(), ClusterSecret::Side::kWorker)},
                {"challenge", *challenge_},
                {"run", run_}});
}

void WorkerServer::OnControlProof(const Value& data) {
  // A proof counts only after this side has sent its own challenge, and only once: a repeated one
  // would run ReportAll again.
  if (!challenge_ || isControlProven_) return;
  if (!Runtime::Current().Shared<ClusterSecret>().Checks(*challenge_, data["proof"].TextOr(),
                                                         ClusterSecret::Side::kControl)) {
    Use<RUZ>().WARN.Format(
        "the control server at {}:{} does not know the cluster's secret (Server clusterSecret): "
        "its word is not taken, and it is tried again in {} s",
        controlServerIp_, controlServerPort_,
        std::chrono::duration_cast<std::chrono::seconds>(kReconnectDelay).count());
    return connection_->CloseConnection("not of the cluster");
  }
  // Must come before ReportAll, because until then Report lets nothing but the server info and the
  // proof through.
  isControlProven_ = true;
  ReportAll();
}

void WorkerServer::ReportAll() {
  SendServerInfo();
  // The control server forgot this server's worlds with the last link. Until it knows them again
  // it would send their players' friends to other copies.
  for (const auto& [key, world] : worlds_) {
    // Worlds that count nobody are left out here, though worlds_ still has them.
    if (world.clientCount > 0) Report(report::kWorldInfo, ToValue(world));
  }
  // And, if it started anew, the tokens that this server has admitted, and those that it asks
  // about.
  List tokens;
  for (const PlayTokens::AdmittedToken& token :
       Runtime::Current().Shared<PlayTokens>().AdmittedTokens(WallTime())) {
    // An entry has two elements, the claim key and the expiry, or three when the time of the grant
    // is known, so a reader tells the two kinds apart by length.
    List entry{token.claimKey, token.expires};
    if (token.grantedAt) entry.push_back(*token.grantedAt);
    tokens.push_back(std::move(entry));
  }
  // A control server that lost its record of the cluster's servers learns from this that it has
  // started anew.
  const bool linkedBefore = std::exchange(hasReported_, true) || !tokens.empty();
  // The tokens are moved away here, which is why linkedBefore is worked out first. It is true from
  // the second proven link of this run on, and on the first one too if PlayTokens still lists
  // admitted tokens.
  if (!tokens.empty()) Report(report::kUsedTokens, Record{{"tokens", std::move(tokens)}});
  // A control server that has started anew sends nobody to a new copy before this.
  Report(report::kAllReported, Record{{"linkedBefore", linkedBefore}});
  // Asked anew, each has its whole time again: a control server that has started anew may hold
  // claims for as long as it waits for the others, and the wait for this link is not its doing.
  const Instant now = Now();
  for (auto& [id, claim] : claims_) {
    claim.since = now;
    // Sent under the same id as before, so that the answer still finds its entry in claims_.
    SendClaim(id, claim);
  }
}

// In a worker state the claim travels with the state's name, `nid` and `id`, which Pend keeps as
// the return address. The caller's id is not the one sent to the control server: Pend numbers the
// claims itself, so equal ids from two states do not collide.
void WorkerServer::ClaimToken(const std::string& token, std::int64_t expires,
                              const std::string& nid, std::uint64_t id) {
  const Record claim{{"token", token}, {"expires", expires}};
  if (!isMain_) {
    Record relayed = claim;
    relayed.Set("state", State::Current().Name());
    relayed.Set("nid", nid);
    relayed.Set("id", static_cast<std::int64_t>(id));
    return SendMsgToMainThread(kClaimToken, std::move(relayed));
  }
  Pend({.state = State::Current().Name(), .nid = nid, .id = id, .claim = claim, .since = Now()});
}

void WorkerServer::Pend(PendingClaim claim) {
  const std::uint64_t sent = ++lastClaim_;
  // The claim is stored even if the link is down and Report drops it. ReportAll then sends it once
  // a link is proven, unless the sweep has refused it by then.
  SendClaim(sent, claims_[sent] = std::move(claim));
  if (claimSweep_.IsActive()) return;
  // One timer serves all claims and stops itself when none is left; the next Pend starts it again.
  claimSweep_ = Timer::Every(1s, [this] {
    const Instant now = Now();
    std::erase_if(claims_, [&](const auto& entry) {
      // The check runs once a second, so a claim made at 10:00:00 is refused by the first tick at
      // or after 10:00:45.
      if (now - entry.second.since < kClaimTimeout) return false;
      Use<RUZ>().WARN({"the control server has not answered whether a play token is new"});
      AnswerClaim(entry.second, false, /*answered=*/false);
      return true;
    });
    if (claims_.empty()) claimSweep_.Stop();
  });
}

void WorkerServer::SendClaim(std::uint64_t id, const PendingClaim& claim) {
  Record sent = claim.claim;
  sent.Set("id", static_cast<std::int64_t>(id));
  Report(report::kClaimToken, std::move(sent));
}

// `granted` and `answered` both false mean that the time ran out; `granted` false with `answered`
// true means that the control server said no.
void WorkerServer::AnswerClaim(const PendingClaim& claim, bool granted, bool answered,
                               std::optional<std::int64_t> grantedAt) const {
  Record answer{{"nid", claim.nid},
                {"id", static_cast<std::int64_t>(claim.id)},
                {"granted", granted},
                {"answered", answered}};
  if (grantedAt) answer.Set("grantedAt", *grantedAt);
  if (claim.state == State::Current().Name()) {
    // Posted instead of called directly, because the callers are still working on this entry of
    // claims_ and erase it only afterwards.
    Post([answer = std::move(answer)] { Use<WorkerServer>().OnRelay(kTokenClaimed, answer); });
    return;
  }
  Relay(claim.state, kTokenClaimed, std::move(answer));
}

// The claims are not refused here. With a retry after 10 s and a timeout of 45 s, a claim can
// outlast a short break and be sent again by ReportAll.
void WorkerServer::HandleDisconnection(std::string_view) {
  Use<RUZ>().INFO({"断开与控制服务器的连接"});
  isConnected_ = false;
  isControlProven_ = false;
  challenge_.reset();
  reconnectTimer_ = Timer::After(kReconnectDelay, [this] { ConnectControlServer(); });
}

// A report without a link would be refused, and that would end the attempt to open one.
void WorkerServer::Report(std::string_view action, Value data) {
  if (!isConnected_) return;
  // The two exceptions are what the handshake itself needs. Nothing dropped here is queued: worlds
  // and claims get through later only because ReportAll reads them from worlds_ and claims_.
  if (!isControlProven_ && action != report::kServerInfo && action != report::kProof) return;
  connection_->AddPacketToSendQueue(PacketGeneral(action, std::move(data)));
}

void WorkerServer::SendServerInfo() {
  if (!isMain_) return SendMsgToMainThread(kSendServerInfo);
  // The limits are read from config_ at each report, while the addresses come from the copy made
  // when this object was built.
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
  // Stored whether or not the report can be sent: ReportAll, Statistics and RelayToWorld all read
  // it from here.
  worlds_[world.worldKey] = world;
  Report(report::kWorldInfo, ToValue(world));
}

void WorkerServer::UpdateStatisticsInfo() {
  isMain_ ? Report(report::kStatisticsInfo) : SendMsgToMainThread(kUpdateStatisticsInfo);
}

void WorkerServer::UpdatePlayerPool(const WorldPlayers& world) {
  if (!isMain_) return SendMsgToMainThread(kSetPlayerPool, ToValue(world));
  // Stays within this process; unlike the world info it is not reported to the control server.
  playerPool_.Set(world.worldKey, world.players);
}

void WorkerServer::SendMergedWrites(Value writes) {
  if (!isMain_) return SendMsgToMainThread(kSendMergedWrites, std::move(writes));
  Report(report::kMergedWrites, std::move(writes));
}

bool WorkerServer::UpdateConfig() {
  // Each worker state comes back to this method through OnRelay. There SendMsgToWorkerThread
  // returns at once, so the request does not go round again.
  SendMsgToWorkerThread(kUpdateConfig);
  return brindlemoor::Update();
}

WorkerTotals WorkerServer::Statistics() const {
  // Worlds that have emptied still count: three worlds with 3, 0 and 2 clients add up to 3 worlds
  // and 5 clients.
  WorkerTotals totals{.totalWorldCount = std::ssize(worlds_)};
  for (const auto& [key, world] : worlds_) totals.totalClientCount += world.clientCount;
  return totals;
}

void WorkerServer::HandleGeneral(PacketGeneral& packet) {
  const Value& data = packet.data;
  if (packet.action == report::kChallenge) return OnChallenge(data);
  if (packet.action == report::kProof) return OnControlProof(data);
  if (!isControlProven_) return;
  if (packet.action == report::kTokenClaim) {
    const auto id = data["id"].ToInteger();
    const auto claim = id ? claims_.find(static_cast<std::uint64_t>(*id)) : claims_.end();
    // A claim that has timed out or has already been answered is no longer in the map, so a late
    // or repeated answer is ignored.
    if (claim == claims_.end()) return;
    AnswerClaim(claim->second, data["granted"].IsTruthy(), true, data["grantedAt"].ToInteger());
    claims_.erase(claim);
    return;
  }
  if (packet.action == report::kRevokeToken) {
    const std::string token = data["token"].TextOr();
    const auto link = Runtime::Current().Shared<PlayTokens>().Revoke(token);
    if (!link || link->empty()) return;
    Use<RUZ>().WARN({"a play token admitted here had been admitted before at another server"});
    // The link is in one of the states; each looks.
    const Record revoked{{"nid", *link}, {"token", token}};
    SendMsgToWorkerThread(kTokenRevoked, revoked);
    // SendMsgToWorkerThread skips the main state, so its own connections are searched by this
    // direct call.
    OnRelay(kTokenRevoked, revoked);
    return;
  }
  if (packet.action == report::kServerList) {
    SetServerList(data);
    SendMsgToWorkerThread(kSetServerList, data);
  } else if (packet.action == report::kServerInfo) {
    // Stored before it is passed on, because SendMsgToWorkerThread takes the names of the states
    // from serverInfo_. A state that this answer lists for the first time thus gets it too.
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
  // A request from a worker state runs the same public method again, this time in the main state,
  // where it takes the branch that reports.
  if (action == kSendServerInfo) return SendServerInfo();
  if (action == kClaimToken) {
    const auto id = data["id"].ToInteger();
    const auto expires = data["expires"].ToInteger();
    if (!id || !expires || !isMain_) return;
    // Answered to the state that asked.
    return Pend({.state = data["state"].TextOr(),
                 .nid = data["nid"].TextOr(),
                 .id = static_cast<std::uint64_t>(*id),
                 .claim = Record{{"token", data["token"]}, {"expires", *expires}},
                 .since = Now()});
  }
  if (action == kTokenClaimed) {
    const auto handler = std::dynamic_pointer_cast<NetServerHandler>(
        ConnectionBase::GetConnectionByNid(data["nid"].TextOr()));
    const auto id = data["id"].ToInteger();
    // The connection may have closed while the claim was pending; the answer is then dropped.
    if (handler && id)
      handler->OnTokenClaim(static_cast<std::uint64_t>(*id), data["granted"].IsTruthy(),
                            data["answered"].IsTruthy(), data["grantedAt"].ToInteger());
    return;
  }
  if (action == kTokenRevoked) {
    // Every state gets this message but at most one is expected to have the link, so finding
    // nothing is the normal case.
    if (const auto handler = std::dynamic_pointer_cast<NetServerHandler>(
            ConnectionBase::GetConnectionByNid(data["nid"].TextOr()))) {
      handler->OnTokenRevoked(data["token"].TextOr());
    }
    return;
  }
  if (action == kUpdateStatisticsInfo) return UpdateStatisticsInfo();
  if (action == kSendMergedWrites) return SendMergedWrites(data);
  // A merge takes two trips. MergeWorld reaches the state of the copy that goes, whose writes
  // leave through SendMergedWrites; at the server of the copy that stays they arrive as
  // MergedWrites and end in TakeWrites.
  if (action == report::kMergeWorld || action == report::kMergedWrites) {
    const auto world = Use<WorldManager>().GetWorldByKey(data["worldKey"].TextOr());
    if (!world) {
      Use<RUZ>().WARN.Format("no world {:.1024} here to merge", data["worldKey"].TextOr());
      return;
    }
    if (action == report::kMergedWrites) return world->TakeWrites(data["writes"]);
    for (Value& writes : world->MergeInto(data["into"])) SendMergedWrites(std::move(writes));
    // From now on it counts nobody, and the control server is told at once: its players have
    // their places in the copy that stays, and counted here until one of them leaves (a client
    // that keeps its old link open never does) they would fill this state for nothing.
    SendWorldInfo(world->GetWorldInfo());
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
  // A world reported without a thread name is taken to run in the main state. That case goes
  // through Relay as well, so the merge is handled by OnRelay wherever the world runs.
  Relay(world->second.threadName.value_or(std::string(Runtime::kMainState)), action, data);
}

void WorkerServer::SendMsgToMainThread(std::string_view action, Value data) const {
  Relay(Runtime::kMainState, action, std::move(data));
}

void WorkerServer::SendMsgToWorkerThread(std::string_view action, const Value& data) const {
  if (!isMain_) return;
  // Until the first server info has arrived serverInfo_ is an empty record, and there is no state
  // to send to.
  for (const auto& [state, thread] : serverInfo_["threads"].Fields()) {
    if (state != Runtime::kMainState) Relay(state, action, data);
  }
}

void WorkerServer::SetServerList(Value list) {
  serverList_ = std::move(list);
  // The cached packet was made from the old list; without this reset, broadcasts would go on
  // sending it.
  worldListPacket_.reset();
}

WrittenPacket WorkerServer::GetWorldListPacket(std::string_view ownLesson) {
  if (!ownLesson.empty()) {
    // Built on each call and not kept in worldListPacket_, which goes to players outside this
    // lesson too.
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
