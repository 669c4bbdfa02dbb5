#include "Mod/DivivurOravEroruvAra/Core/Server/ControlServer.h"

#include <array>

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WorldName.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ClusterSecret.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {
namespace {

/// Lets one answer serve all the reports that are waiting. Every login brings two reports whose
/// answers list every world, so in a rush one answer for each would choke the link.
void AnswerOnce(Timer& pending, Task answer) {
  if (!pending.IsActive()) pending = Timer::After(0s, std::move(answer));
}

constexpr Duration kRebuildPoll = 250ms;
/// The requests that one connection may have waiting for the rebuild.
constexpr std::size_t kMostWaiting = 8;
/// A worker's run is a random token of a few dozen characters.
constexpr std::size_t kLongestRun = 128;

}  // namespace

bool ControlServer::UpdateConfig() { return brindlemoor::Update(); }

void ControlServer::HandleWorldServer(PacketWorldServer& packet) {
  const std::optional<std::string> token = std::exchange(packet.password, std::nullopt);
  packet.unknown.Erase("password");
  if (++questions_ > kMostQuestions && !isProven_) {
    // Said once in a while only: a flood would flood the log too.
    Use<RUZ>().DEBUG.Format("{} asked the way more than {} times; its link is closed",
                            GetIPAddress().value_or(GetNid()), kMostQuestions);
    return CloseConnection("too many questions");
  }
  bool keyAwaited = false;
  Question question =
      Asking(packet, token, keyTry_ == PlayTokens::KeyTry::Had ? nullptr : &keyAwaited);
  if (keyAwaited) return AwaitKey(std::move(packet), *token);
  Ask(std::move(question));
}

// The service may be back since this server last tried its key, with the token that the player has
// just been given: the question is answered once the key has been tried again, so that it holds the
// player's place and leads the people of a lesson to its copy rather than to one of their own.
void ControlServer::AwaitKey(PacketWorldServer packet, std::string token) {
  if (keyWaiting_.size() >= kMostWaiting) {
    Use<RUZ>().WARN.Format("{} requests of {} wait already; this one is dropped", kMostWaiting,
                           GetNid());
    return;
  }
  keyWaiting_.emplace_back(std::move(packet), token);
  Admit();
  if (std::exchange(keyTry_, PlayTokens::KeyTry::Awaited) == PlayTokens::KeyTry::Awaited) return;
  Runtime::Current().Shared<PlayTokens>().AfterNextTry(token, [weak = weak_from_this()] {
    const auto self = std::static_pointer_cast<ControlServer>(weak.lock());
    if (!self) return;
    self->keyTry_ = PlayTokens::KeyTry::Had;
    const auto asked = std::exchange(self->keyWaiting_, {});
    if (self->IsConnectionClosed()) return;
    for (const auto& [question, token] : asked) self->Ask(Asking(question, token));
    if (self->waiting_.empty() && !self->isProven_) self->Admit(false);
  });
}

void ControlServer::Ask(Question question) {
  const PacketWorldServer& packet = question.packet;
  // One who asks again and again holds his place by his first questions only.
  if (question.holder && !question.holder->empty() && !registry_.MayHold(*question.holder)) {
    question.holder.reset();
  }
  if (question.holder) {
    const auto [worldId, worldName, worldKey] = Shown(packet);
    Use<RUZ>().INFO.Format("客户端接入请求, worldId = {}, worldName = {}, worldKey = {}", worldId,
                           worldName, worldKey);
  } else {
    const bool answered = registry_.MayAnswerUnheld();
    if (const auto unheld = registry_.CountUnheld()) {
      Use<RUZ>().INFO.Format(
          "{} questions for the way held no place (no play token that checks, or asked too "
          "often), of which {} were dropped beyond {} a second",
          unheld->first, unheld->second, ServerRegistry::kMostUnheldPerSecond);
    }
    if (!answered) return;
  }
  if (waiting_.empty() && Answer(question)) return;
  // Until the servers that it knew have come back, a world that it does not know may run on one
  // of them: the client waits rather than be sent to a copy of its own, or told there is no room.
  if (waiting_.size() >= kMostWaiting) {
    Use<RUZ>().WARN.Format("{} requests of {} wait already; this one is dropped", kMostWaiting,
                           GetNid());
    return;
  }
  waiting_.push_back(std::move(question));
  // Held for the rebuild, the client is not to be closed for having said nothing.
  Admit();
  if (waitingAnswer_.IsActive()) return;
  waitingAnswer_ = Timer::Every(kRebuildPoll, [this] {
    while (!waiting_.empty() && Answer(waiting_.front())) waiting_.pop_front();
    if (!waiting_.empty()) return;
    waitingAnswer_.Stop();
    // Its time to close begins again, as for any client that has had its answer.
    if (!isProven_) Admit(false);
  });
}

ControlServer::Question ControlServer::Asking(const PacketWorldServer& packet,
                                              const std::optional<std::string>& token,
                                              bool* keyAwaited) {
  PlayTokens& tokens = Runtime::Current().Shared<PlayTokens>();
  if (!tokens.AreChecked()) return {.packet = packet, .holder = ServerRegistry::kAnybody};
  if (!token || token->empty()) return {.packet = packet};
  const auto identity = tokens.Check(*token, WallTime(), keyAwaited);
  if (!identity) return {.packet = packet};
  return {.packet = packet,
          .holder = fmt::format("{}/{}", identity->issuer, identity->userId),
          .lesson = identity->lesson};
}

std::array<std::string, 3> ControlServer::Shown(const PacketWorldServer& packet) {
  // Cut short, since anybody may ask, with names of any length.
  return {fmt::format("{:.256}", packet.worldId.TextOr("nil")),
          fmt::format("{:.256}", WorldNameOrDefault(packet.worldName)),
          fmt::format("{:.1024}", packet.worldKey.value_or("nil"))};
}

bool ControlServer::Answer(Question question) {
  RUZ& ruz = Use<RUZ>();
  PacketWorldServer& packet = question.packet;
  const std::string worldName = WorldNameOrDefault(packet.worldName);
  const bool isRebuilt = registry_.IsRebuilt();
  auto selection =
      registry_.SelectWorldServerByWorldKey(packet.worldKey, question.holder, question.lesson);
  if (!selection) {
    selection = registry_.SelectWorldServerByWorldIdAndName(packet.worldId, worldName, isRebuilt,
                                                            question.holder, question.lesson);
  }
  if (!selection && !isRebuilt) return false;
  if (selection) {
    packet.ip = selection->ip;
    packet.port = selection->port;
    packet.worldKey = selection->worldKey;
    packet.threadName = selection->threadName;
    if (question.holder) {
      const auto [worldId, name, worldKey] = Shown(packet);
      ruz.INFO.Format(
          "客户端接入响应, worldId = {}, worldName = {}, worldKey = {}, ip = {}, port = {}, "
          "threadName = {}",
          worldId, name, worldKey, packet.ip.value_or("nil"), packet.port.ToString(),
          packet.threadName.value_or("nil"));
    }
  } else if (question.holder) {
    const auto [worldId, name, worldKey] = Shown(packet);
    ruz.WARN.Format("无可用服务 worldId = {}, worldName = {}, worldKey = {}", worldId, name,
                    worldKey);
  }
  AddPacketToSendQueue(packet);
  return true;
}

void ControlServer::HandleGeneral(PacketGeneral& packet) {
  using Handler = void (ControlServer::*)(const Value&);
  static constexpr std::array<std::pair<std::string_view, Handler>, 8> kHandlers{{
      {report::kServerInfo, &ControlServer::HandleServerInfo},
      {report::kClaimToken, &ControlServer::HandleClaimToken},
      {report::kUsedTokens, &ControlServer::HandleUsedTokens},
      {report::kAllReported, &ControlServer::HandleAllReported},
      {report::kWorldInfo, &ControlServer::HandleWorldInfo},
      {report::kMergedWrites, &ControlServer::HandleMergedWrites},
      {report::kServerList, &ControlServer::HandleServerList},
      {report::kStatisticsInfo, &ControlServer::HandleStatisticsInfo},
  }};
  if (packet.action == report::kProof) return HandleProof(packet.data);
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
  if (const auto merge = registry_.MergeTarget(GetNid(), *data["worldKey"].AsString())) {
    const ServerRegistry::Selection& into = merge->into;
    // The copy that goes may be the other one, on another server.
    const bool isHere = merge->server == GetNid();
    const auto other = isHere ? nullptr : GetConnectionByNid(merge->server);
    Connection* server = isHere ? this : dynamic_cast<Connection*>(other.get());
    if (!server) {
      Use<RUZ>().ERROR.Format("the server of {:.1024} is gone; it cannot merge", merge->worldKey);
    } else {
      server->AddPacketToSendQueue(PacketGeneral(
          report::kMergeWorld, Record{{"worldKey", merge->worldKey},
                                      {"into", Record{{"ip", into.ip},
                                                      {"port", into.port},
                                                      {"worldKey", into.worldKey},
                                                      {"threadName", into.threadName}}}}));
    }
  }
  AnswerOnce(serverListAnswer_, [this] { HandleServerList({}); });
}

// The writes of a copy that merges go on to the server of the copy that stays.
void ControlServer::HandleMergedWrites(const Value& data) {
  const std::string* worldKey = data["worldKey"].AsString();
  const auto server = worldKey ? registry_.ServerOfCopy(*worldKey) : std::nullopt;
  const auto connection =
      server ? std::dynamic_pointer_cast<Connection>(GetConnectionByNid(*server)) : nullptr;
  if (!connection) {
    Use<RUZ>().ERROR.Format("the writes for {:.1024} have no server to go to",
                            worldKey ? *worldKey : "nil");
    return;
  }
  connection->AddPacketToSendQueue(PacketGeneral(report::kMergedWrites, data));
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

void ControlServer::HandleClaimToken(const Value& data) {
  if (waitingClaims_.empty() && AnswerClaim(data)) return;
  waitingClaims_.push_back(data);
  if (claimAnswer_.IsActive()) return;
  claimAnswer_ = Timer::Every(kRebuildPoll, [this] {
    while (!waitingClaims_.empty() && AnswerClaim(waitingClaims_.front())) {
      waitingClaims_.pop_front();
    }
    if (waitingClaims_.empty()) claimAnswer_.Stop();
  });
}

bool ControlServer::AnswerClaim(const Value& data) {
  const std::string* token = data["token"].AsString();
  const auto expires = data["expires"].ToInteger();
  if (!token || !expires) return true;
  if (!registry_.IsRebuilt()) return false;
  // A server not yet back may have admitted a token issued before this control server started,
  // though none has said yet that the record of the servers is lost (a fresh worker links first).
  const std::int64_t issued =
      *expires - std::chrono::duration_cast<std::chrono::seconds>(play_token::kLifetime).count();
  if (issued < registry_.StartedAt() &&
      UnixTime() < registry_.StartedAt() + ServerRegistry::kRebuildDuration.count()) {
    return false;
  }
  const auto grant = registry_.ClaimToken(*token, *expires, GetNid(), run_);
  if (!grant) {
    Use<RUZ>().WARN.Format("a play token that {} admitted has been used at another server",
                           GetIPAddress().value_or(GetNid()));
  }
  Record answer{{"id", data["id"]}, {"granted", grant.granted}};
  // Kept by the worker with the token, so that a later start of this control server, told of the
  // token by two servers, knows which of them it was granted to first.
  if (grant.grantedAt) answer.Set("grantedAt", *grant.grantedAt);
  AddPacketToSendQueue(PacketGeneral(report::kTokenClaim, std::move(answer)));
  return true;
}

void ControlServer::HandleUsedTokens(const Value& data) {
  for (const auto& [token, server] : registry_.KeepClaims(data["tokens"], GetNid(), run_)) {
    const auto holder = std::dynamic_pointer_cast<Connection>(GetConnectionByNid(server));
    Use<RUZ>().WARN.Format(
        "a play token that {} reports is admitted at another server of the cluster too: it is "
        "taken back from {}, which admitted it later, and its player there goes",
        GetIPAddress().value_or(GetNid()),
        holder ? holder->GetIPAddress().value_or(server) : server);
    if (holder)
      holder->AddPacketToSendQueue(PacketGeneral(report::kRevokeToken, Record{{"token", token}}));
  }
}

void ControlServer::HandleAllReported(const Value& data) {
  registry_.MarkReported(GetNid(), data["linkedBefore"].IsTruthy());
}

bool ControlServer::MayReport() {
  if (isProven_) return true;
  if (!IsTrustedAddress()) return false;
  // Loopback too: any process on this machine could open a link.
  if (!challenge_) {
    challenge_ = ClusterSecret::Challenge();
    AddPacketToSendQueue(PacketGeneral(report::kChallenge, Record{{"challenge", *challenge_}}));
  }
  return false;
}

bool ControlServer::IsTrustedAddress() {
  if (isTrustedAddress_) return *isTrustedAddress_;
  const auto ip = GetIPAddress();
  isTrustedAddress_ = Use<Config>().IsKnownServer(ip);
  if (!*isTrustedAddress_) {
    Use<RUZ>().WARN.Format("reports from {} are ignored: it is not in Server.serverIps",
                           ip.value_or(GetNid()));
  }
  return *isTrustedAddress_;
}

void ControlServer::HandleProof(const Value& data) {
  if (isProven_ || !challenge_) return;
  const ClusterSecret& secret = Runtime::Current().Shared<ClusterSecret>();
  if (!secret.Checks(*challenge_, data["proof"].TextOr(), ClusterSecret::Side::kWorker)) {
    Use<RUZ>().WARN.Format(
        "reports from {} are ignored: it does not know the cluster's secret (Server "
        "clusterSecret)",
        GetIPAddress().value_or(GetNid()));
    return CloseConnection("not of the cluster");
  }
  isProven_ = true;
  run_ = data["run"].TextOr().substr(0, kLongestRun);
  Admit();
  // Answered to a proven worker only, so that a stranger cannot have answers to show elsewhere.
  AddPacketToSendQueue(PacketGeneral(
      report::kProof,
      Record{{"proof", secret.Prove(data["challenge"].TextOr(), ClusterSecret::Side::kControl)}}));
}

}  // namespace tovimar::ruz
