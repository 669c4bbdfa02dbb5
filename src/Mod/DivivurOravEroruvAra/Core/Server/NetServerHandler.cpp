#include "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketMultiple.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfoList.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogin.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WorldName.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/BlockSync.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Queries.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "engine/runtime/Failures.h"

namespace tovimar::ruz {
namespace {

/// The tries of codes, counted as wrong match codes are at the room's entrance: every login to a
/// copy under a name of its own (a lesson's name is its code) that the user's own lesson does not
/// name, whether a lesson runs under it or not, for the server must answer both alike. After five
/// of them a user waits a second before a further one is looked at, twice as long after each
/// further one, at most 30 s, and starts afresh 15 minutes after the last. Else the answers, on
/// one link or with one fresh token each, would tell which codes are live. Each name counts once:
/// a login again under a name that the user has tried within that memory tells him nothing that
/// the first did not, and is how a client comes back to its room (a link that came back, a
/// "RELOGIN", a new name, a move after a heal), so it is no try and is never held. Nor is a login
/// to a world's own copy, which is nobody's lesson. The names tried from one address count the
/// same way, each once, with fifty free, since anyone may make visitors at the education service,
/// each with tokens of his own: a school's classes behind one address that go into the same rooms
/// cost it a name each, a farm of visitors a name for each code. One for all the states:
/// `Runtime::Current().Shared`.
class CodeTries {
 public:
  static constexpr int kFreeForAnAddress = 50;

  explicit CodeTries(Runtime& /*runtime*/) {}

  /// Counts the login from the address under that name where it is new to the user or to the
  /// address; the whole seconds that the user has yet to wait instead, if he is held.
  std::optional<std::int64_t> Try(const std::string& user, const std::string& address,
                                  std::string_view worldId, std::string_view worldName) {
    const std::scoped_lock lock(mutex_);
    const std::string name = fmt::format("{}\n{}", worldId, worldName);
    if (const auto wait = std::max(byUser_.WaitOf(user, name), byAddress_.WaitOf(address, name))) {
      return wait;
    }
    byUser_.Note(user, name);
    byAddress_.Note(address, name);
    return std::nullopt;
  }

 private:
  /// The tries by one kind of key: how many names each key has tried, and which.
  class Tries {
   public:
    explicit Tries(int free) : counts_({.free = free}) {}

    /// The whole seconds that the key has yet to wait before it tries a name new to it, if any.
    std::optional<std::int64_t> WaitOf(const std::string& key, std::string_view name) const {
      return IsNew(key, name) ? counts_.SecondsLeft(key) : std::nullopt;
    }
    /// Counts the name if it is new to the key, and keeps it in mind afresh.
    void Note(const std::string& key, std::string_view name) {
      if (IsNew(key, name)) counts_.Note(key);
      tried_.Note(Both(key, name));
    }

   private:
    bool IsNew(const std::string& key, std::string_view name) const {
      return tried_.CountOf(Both(key, name)) == 0;
    }
    static std::string Both(const std::string& key, std::string_view name) {
      return fmt::format("{}\n{}", key, name);
    }

    FailureCounts<std::string> counts_;
    /// Each key with a name that it has tried.
    FailureCounts<std::string> tried_;
  };

  std::mutex mutex_;
  Tries byUser_{FailureRule{}.free}, byAddress_{kFreeForAnAddress};
};

Result<WorldRequest> ReadRequest(const PacketPlayerLogin& login) {
  WorldRequest request{.worldId = login.worldId.TextOr("nil"),
                       .worldName = WorldNameOrDefault(login.worldName),
                       .worldType = login.worldType.value_or("World"),
                       .worldKey = login.worldKey.value_or("")};
  const std::size_t longest =
      std::max({login.username ? login.username->size() : 0, request.worldId.size(),
                request.worldName.size(), request.worldType.size()});
  if (longest > NetServerHandler::kLongestName) {
    return Fail("a name is longer than {} bytes", NetServerHandler::kLongestName);
  }
  if (request.worldKey.size() > NetServerHandler::kLongestWorldKey) {
    return Fail("the world key is longer than {} bytes", NetServerHandler::kLongestWorldKey);
  }
  return request;
}

}  // namespace

// Coming and going

void NetServerHandler::HandlePlayerLogin(PacketPlayerLogin& packet) {
  const std::string token = std::exchange(packet.password, std::nullopt).value_or("");
  packet.unknown.Erase("password");
  LogIn(packet, token);
}

void NetServerHandler::LogIn(PacketPlayerLogin& packet, const std::string& token) {
  awaitedLogin_.reset();
  const auto request = ReadRequest(packet);
  if (!request) return RefuseLogin(request.Message());
  PlayTokens::Admission admission;
  auto identity = CheckIdentity(token, &admission);
  if (!identity && admission.keyAwaited && keyTry_ != PlayTokens::KeyTry::Had)
    return AwaitKey(packet, token);
  if (!identity) {
    Use<RUZ>().WARN.Format("玩家登录被拒绝: {}, ip: {}, nid: {}", identity.Message(),
                           GetIPAddress().value_or("nil"), GetNid());
    return RefuseLogin(identity.Message());
  }
  pendingLogin_.reset();
  if (!*identity || !admission.first) {
    return ContinueLogin(packet, *request, std::move(*identity));
  }
  // A token admits once in the whole cluster: the control server says whether another server has
  // admitted it. Meanwhile the link is not to be closed for not having logged in.
  HoldLogin();
  // Asked about once: a login again with it before the answer waits for that answer.
  const std::string claimKey = PlayTokens::ClaimKey(**identity);
  const auto asked = std::ranges::find_if(
      claims_, [&](const auto& claim) { return PlayTokens::ClaimKey(claim.second) == claimKey; });
  if (asked != claims_.end()) {
    pendingLogin_ = PendingLogin{.id = asked->first,
                                 .packet = packet,
                                 .request = *request,
                                 .identity = std::move(*identity)};
    return;
  }
  const std::uint64_t id = ++lastClaim_;
  const auto expires =
      std::chrono::duration_cast<std::chrono::seconds>((*identity)->expiresAt.time_since_epoch());
  claims_.emplace(id, **identity);
  pendingLogin_ = PendingLogin{
      .id = id, .packet = packet, .request = *request, .identity = std::move(*identity)};
  workerServer_.ClaimToken(claimKey, expires.count(), GetNid(), id);
}

// The service may have come back since the server last tried its key: the login is answered once
// the key has been tried again, rather than refused for what is already mended. A later login on
// the link takes its place, and waits for the same try: a link has one login waiting at most, and
// those after the try are answered at once.
void NetServerHandler::AwaitKey(const PacketPlayerLogin& packet, const std::string& token) {
  pendingLogin_.reset();
  HoldLogin();
  awaitedLogin_ = AwaitedLogin{.packet = packet, .token = token};
  if (std::exchange(keyTry_, PlayTokens::KeyTry::Awaited) == PlayTokens::KeyTry::Awaited) return;
  Runtime::Current().Shared<PlayTokens>().AfterNextTry(token, [weak = weak_from_this()] {
    const auto self = std::static_pointer_cast<NetServerHandler>(weak.lock());
    if (!self) return;
    self->keyTry_ = PlayTokens::KeyTry::Had;
    if (!self->awaitedLogin_ || self->IsConnectionClosed()) return;
    AwaitedLogin login = std::move(*std::exchange(self->awaitedLogin_, std::nullopt));
    self->LogIn(login.packet, login.token);
  });
}

void NetServerHandler::OnTokenClaim(std::uint64_t id, bool granted, bool answered,
                                    std::optional<std::int64_t> grantedAt) {
  const auto claim = claims_.find(id);
  if (claim == claims_.end()) return;
  // The cluster's word on the token holds for its later logins, whether this one still waits or
  // another has taken its place.
  Runtime::Current().Shared<PlayTokens>().Claimed(claim->second, granted, grantedAt);
  claims_.erase(claim);
  if (!pendingLogin_ || pendingLogin_->id != id) return;
  PendingLogin pending = std::move(*std::exchange(pendingLogin_, std::nullopt));
  if (!granted) {
    const std::string_view reason = answered ? kUsedElsewhere : kClaimUnanswered;
    Use<RUZ>().WARN.Format("玩家登录被拒绝: {}, ip: {}, nid: {}", reason,
                           GetIPAddress().value_or("nil"), GetNid());
    return RefuseLogin(reason);
  }
  ContinueLogin(pending.packet, pending.request, std::move(pending.identity));
}

void NetServerHandler::OnTokenRevoked(std::string_view token) {
  const auto* identity = player_ ? &player_->GetIdentity() : nullptr;
  if (!identity || !*identity || PlayTokens::ClaimKey(**identity) != token) return;
  Use<RUZ>().WARN.Format("玩家被踢出: {}, username: {}, nid: {}", kUsedElsewhere,
                         player_->GetUserName(), GetNid());
  if (!player_->Islogout()) Leave(kUsedElsewhere);
  CloseConnection(kUsedElsewhere);
}

void NetServerHandler::ContinueLogin(PacketPlayerLogin& packet, const WorldRequest& request,
                                     std::optional<play_token::Identity> identity) {
  const auto* checked = identity ? &*identity : nullptr;
  // The name that the server and the others go by is the one that the service vouches for.
  if (checked) packet.username = checked->name;
  Use<RUZ>().PlayerLoginLogoutDebug.Format(
      "玩家请求登录 username : {}, worldId: {}, worldName: {}, worldType: {}, worldKey: {}, nid: "
      "{}, threadName: {}",
      packet.username.value_or("nil"), request.worldId, request.worldName,
      packet.worldType.value_or("nil"), packet.worldKey.value_or("nil"), GetNid(),
      State::Current().Name());

  // A lesson's world admits the people of its room only: those whose checked tokens name it. To
  // anyone else, wherever in the cluster he asks, it is refused alike; and each name that he tries,
  // live or not, counts as a try of a code.
  const bool isOwnLesson =
      checked &&
      checked->lesson == play_token::Lesson{.world = request.worldId, .code = request.worldName};
  if (checked && !isOwnLesson && request.worldName != kDefaultWorldName) {
    const std::string user = fmt::format("{}/{}", checked->issuer, checked->userId);
    if (const auto wait = Runtime::Current().Shared<CodeTries>().Try(
            user, GetIPAddress().value_or(""), request.worldId, request.worldName)) {
      const std::string reason = fmt::format(kTooManyCodes, *wait);
      Use<RUZ>().WARN.Format("玩家登录被拒绝: {}, username: {}, nid: {}", reason,
                             packet.username.value_or("nil"), GetNid());
      return RefuseLogin(reason);
    }
  }
  const auto refuse = [&] {
    Use<RUZ>().WARN.Format("玩家登录被拒绝: {}, username: {}, nid: {}", kNotOfTheLesson,
                           packet.username.value_or("nil"), GetNid());
    RefuseLogin(kNotOfTheLesson);
  };
  const auto here = worldManager_.GetWorld(request, false);
  if (here && here->GetLesson() && !(checked && here->AdmitsToLesson(*checked))) return refuse();
  if (!here && !isOwnLesson && worldManager_.IsLessonElsewhere(request)) return refuse();
  // The world runs elsewhere: the player goes there, rather than into a copy of its own.
  if (const auto elsewhere = worldManager_.FindCopyElsewhere(request)) {
    EndHold();
    return SendPacketToPlayer(PacketWorldServer(*elsewhere));
  }

  // One not of the room who knew its code may have made the world first, as another kind, which
  // would hold fewer of the room: the world opens anew for the lesson, of the default kind, and
  // whoever is in it goes, as he would once it is the lesson's.
  if (here && !here->GetLesson() && isOwnLesson &&
      here->GetWorldType() != WorldRequest{}.worldType) {
    Use<RUZ>().WARN.Format("world {} of the kind {} is a live lesson's: it opens anew",
                           here->GetWorldKey(), here->GetWorldType());
    SendAwayStrangers(*here);
    worldManager_.Remove(*here);
  }
  const bool hadPlayer = player_ != nullptr;
  // One who never appeared ends without a notice. A client logs in once for each "RELOGIN", and
  // would take the logout of its earlier login as being thrown out.
  if (hadPlayer && GetPlayerManager().IsOnlinePlayer(*player_)) {
    // The same user with a fresh token, such as after a change of name, goes on playing.
    const bool sameUser = checked && player_->IsUser(*checked);
    Leave(packet.username == player_->GetUserName() ? reasons::kReplaced : reasons::kLoggedOut,
          !sameUser);
  } else if (hadPlayer) {
    GetPlayerManager().GetGroups().RemovePalyerToGroup(*player_);
  }
  // A lesson's world is of the default kind, whatever its room's client declares: another kind
  // would hold fewer of the room, and send the rest to copies without their teacher.
  WorldRequest made = request;
  if (isOwnLesson) made.worldType = WorldRequest{}.worldType;
  Admit(made, packet, std::move(identity));
  const auto& admitted = player_->GetIdentity();
  if (admitted && !world_->GetLesson() && world_->AdmitsToLesson(*admitted)) OpenLesson();
  // Only now, so that the world outlasts a login that comes back to it.
  if (hadPlayer) worldManager_.Tick();
}

// The first of its room to come makes the world a lesson's; whoever came before it without being
// of the room goes, his connection with him.
void NetServerHandler::OpenLesson() {
  world_->BecomeLesson();
  Use<RUZ>().INFO.Format("world {} is a live lesson's", world_->GetWorldKey());
  if (SendAwayStrangers(*world_)) BroadcastWorldList();
  ReportPopulation();
}

bool NetServerHandler::SendAwayStrangers(World& world) const {
  server::PlayerManager& players = world.GetPlayerManager();
  std::vector<std::shared_ptr<Player>> strangers;
  for (const auto& [name, player] : players.GetPlayers()) {
    const auto& identity = player->GetIdentity();
    if (player != player_ && !(identity && world.AdmitsToLesson(*identity))) {
      strangers.push_back(player);
    }
  }
  for (const auto& stranger : strangers) {
    players.GetGroups().RemovePalyerToGroup(*stranger);
    players.Logout(*stranger, kNotOfTheLesson);
    stranger->CloseConnection(kNotOfTheLesson);
  }
  return !strangers.empty();
}

bool NetServerHandler::IsOfTheLesson(const Player& player) const {
  const auto& identity = player.GetIdentity();
  return !world_->GetLesson() || (identity && world_->AdmitsToLesson(*identity));
}

// Nothing of the request comes back: echoed, an oversized field would cost the server its size
// again for each refusal.
void NetServerHandler::RefuseLogin(std::string_view reason) {
  EndHold();
  PacketPlayerLogin refusal;
  refusal.result = "failed";
  refusal.errmsg = std::string(reason);
  SendPacketToPlayer(refusal);
}

Result<std::optional<play_token::Identity>> NetServerHandler::CheckIdentity(
    std::string_view token, PlayTokens::Admission* admission) const {
  PlayTokens& tokens = Runtime::Current().Shared<PlayTokens>();
  if (!tokens.AreChecked()) return std::optional<play_token::Identity>();
  auto identity = tokens.Admit(token, GetNid(), WallTime(), admission);
  if (!identity) return identity.GetError();
  return std::optional(std::move(*identity));
}

void NetServerHandler::Admit(const WorldRequest& request, PacketPlayerLogin& login,
                             std::optional<play_token::Identity> identity) {
  player_.reset();
  world_ = worldManager_.GetWorld(request, true);
  if (identity) login.username = GetPlayerManager().FreeName(identity->name, *identity);
  player_ = GetPlayerManager().CreatePlayer(
      login.username.value_or(""), std::static_pointer_cast<Connection>(shared_from_this()));
  login.identity = std::string(identity ? identity::kChecked : identity::kUnchecked);
  player_->SetIdentity(std::move(identity));
  if (login.options) player_->SetOptions(*login.options);
  player_->Login();
  Use<RUZ>().PlayerLoginLogoutDebug.Format("玩家登录成功 username : {}, worldkey: {}, entityId: {}",
                                           player_->GetUserName(), world_->GetWorldKey(),
                                           player_->GetEntityId());
  login.result = "ok";
  login.entityId = player_->GetEntityId();
  login.username = player_->GetUserName();
  login.worldName = world_->GetWorldName();
  login.worldKey = world_->GetWorldKey();
  login.areaSize = player_->GetAreaSize();
  SendPacketToPlayer(login);
  holdsLogin_ = false;
  ConnectionBase::Admit();
}

void NetServerHandler::HoldLogin() {
  holdsLogin_ = true;
  ConnectionBase::Admit();
}

// Else a stranger, refused after each wait, would keep his link open with one login after another.
void NetServerHandler::EndHold() {
  if (!std::exchange(holdsLogin_, false) || (player_ && !player_->Islogout())) return;
  ConnectionBase::Admit(false);
}

void NetServerHandler::Register() {
  // One who logged in before the world became a lesson's, and was not yet in it, goes too.
  if (!IsOfTheLesson(*player_)) return CloseConnection(kNotOfTheLesson);
  GetPlayerManager().SendPlayerListToPlayer(*player_);
  GetPlayerManager().AddPlayer(*player_);
  if (player_->IsSyncBlock()) sync_block::Begin(*player_);
  BroadcastWorldList();
  ReportPopulation();
}

void NetServerHandler::HandlePlayerLogout(PacketPlayerLogout&) {
  if (!player_) return;
  Use<RUZ>().PlayerLoginLogoutDebug.Format("玩家主动登出: UserName = {}", player_->GetUserName());
  Leave(reasons::kLoggedOut);
  ConnectionBase::Admit(false);
  worldManager_.Tick();
}

void NetServerHandler::Leave(std::string_view reason, bool toThePlayer) {
  GetPlayerManager().GetGroups().RemovePalyerToGroup(*player_);
  GetPlayerManager().Logout(*player_, reason, toThePlayer);
  BroadcastWorldList();
  ReportPopulation();
}

// A connection can close in the middle of a broadcast or a tick, which walk the very lists that
// going offline changes, and whose own notices can close the next connection in turn.
void NetServerHandler::HandleDisconnection(std::string_view reason) {
  Post([this, held = shared_from_this(), reason = std::string(reason)] { GoOffline(reason); });
}

void NetServerHandler::GoOffline(std::string_view reason) {
  if (!player_) return;
  Use<RUZ>().PlayerLoginLogoutDebug.Format("玩家链接断开: UserName = {} reason = {}",
                                           player_->GetUserName(), reason);
  GetPlayerManager().GetGroups().RemovePalyerToGroup(*player_);
  GetPlayerManager().Offline(*player_, reasons::kDisconnected);
  ReportPopulation();
  worldManager_.Tick();
}

void NetServerHandler::HandlePlayerRelogin() {
  Use<RUZ>().PlayerLoginLogoutDebug.Format("玩家丢失重新登录: {}", GetIPAddress().value_or("nil"));
  SendPacketToPlayer(PacketGeneral::GetReloginPacket());
}

void NetServerHandler::OnAfterProcessPacket(const host::Packet*, const Value&) {
  if (!player_) return;
  player_->UpdateTick();
  player_->FlushSendQueue();
}

// Reports

void NetServerHandler::BroadcastWorldList() const {
  GetPlayerManager().SendPacketToAllPlayers(workerServer_.GetWorldListPacket());
}

void NetServerHandler::ReportPopulation() const {
  // A removed world must not report "empty" under a key that a new one has taken.
  if (const auto running = worldManager_.GetWorldByKey(world_->GetWorldKey());
      !running || running == world_) {
    workerServer_.SendWorldInfo(world_->GetWorldInfo());
    workerServer_.UpdatePlayerPool(world_->GetWorldPlayers());
  }
  LogOnlineUserCount();
  workerServer_.UpdateStatisticsInfo();
}

void NetServerHandler::LogOnlineUserCount() const {
  const Config& config = Use<Config>();
  Use<RUZ>().INFO.Format("线程:{} 当前在线人数：{} 世界上限：{} 总数上限： {}",
                         State::Current().Name(), worldManager_.GetOnlineClientCount(),
                         config.World().maxClientCount, config.Server().maxClientCount);
}

// Relays

WrittenPacket NetServerHandler::Relay(const host::Packet& packet) const {
  return {packet, player_->GetStamp()};
}

void NetServerHandler::HandlePlayerEntityInfo(PacketPlayerEntityInfo& packet) {
  if (!player_ || player_->Islogout() || !worldManager_.IsRunning(*world_) ||
      (!player_->HasAppeared() && GetPlayerManager().IsNameTaken(*player_))) {
    return HandlePlayerRelogin();
  }
  const bool isNew = player_->SetPlayerEntityInfo({&packet, 1});
  if (player_->IsSyncGroup() && player_->GetGroupId() == 0) {
    GetPlayerManager().GetGroups().AddPalyerToGroup(*player_);
  }
  // Whoever has just come within reach has missed the earlier frames.
  if (isNew || player_->IsEnableArea()) packet = player_->GetPlayerEntityInfo();
  GetPlayerManager().SendPacketToAreaPlayers(Relay(packet), *player_);

  auto& log = Use<RUZ>().PlayerLoginLogoutDebug;
  if (!isNew) {
    log.Format("handlePlayerEntityInfo not isNew username : {}, gourpid: {}, entityId: {}",
               player_->GetUserName(), player_->GetGroupId(), player_->GetEntityId());
    return;
  }
  log.Format("handlePlayerEntityInfo isNew username : {}, gourpid: {}, entityId: {}",
             player_->GetUserName(), player_->GetGroupId(), player_->GetEntityId());
  Register();
}

void NetServerHandler::HandlePlayerEntityInfoList(PacketPlayerEntityInfoList& packet) {
  if (!player_ || !player_->IsValid()) return;
  if (packet.playerEntityInfoList.size() > kMostFrames) return CloseConnection("too many frames");
  // Only the server says who is there: receivers forget everybody whom such a list leaves out.
  if (packet.action == PacketPlayerEntityInfoList::kSyncPlayerList) {
    packet.action = PacketPlayerEntityInfoList::kSyncPlayerPosition;
  }
  player_->SetPlayerEntityInfo(packet.playerEntityInfoList);
  GetPlayerManager().SendPacketToAreaPlayers(Relay(packet), *player_);
}

void NetServerHandler::HandleChat(host::PacketChat& packet) {
  if (!player_) return HandlePlayerRelogin();
  GetPlayerManager().SendPacketToAllPlayers(Relay(packet), GetPlayer());
}

bool NetServerHandler::HandleMultiple(PacketMultiple& packet) {
  if (!player_) {
    HandlePlayerRelogin();
    return true;
  }
  // Receivers take each entry as the server's word, so a nested logout would throw anybody out.
  std::erase_if(packet.packets,
                [](const auto& entry) { return !dynamic_cast<const PacketBlock*>(entry.get()); });
  // Kept for the copy that this one may merge into, or sent on to the one that it merged into.
  if (auto handedOn = world_->KeepWrites(packet)) {
    Use<WorkerServer>().SendMergedWrites(std::move(*handedOn));
  }
  if (packet.action == actions::kSyncBlock) {
    GetPlayerManager().SendPacketToSyncBlockPlayers(Relay(packet), *player_);
    ReturnOverridingWrites(packet);
  } else {
    GetPlayerManager().SendPacketToAllPlayers(Relay(packet), GetPlayer());
  }
  return true;
}

// Only a player that gets the others' writes can have been given one that this write overrides.
void NetServerHandler::ReturnOverridingWrites(const PacketMultiple& packet) {
  if (!player_->IsSyncBlock()) return;
  BlockWrites& writes = world_->GetBlockWrites();
  for (const auto& entry : packet.packets) {
    const auto& block = static_cast<const PacketBlock&>(*entry);
    if (block.blockIndex && writes.Write(*block.blockIndex, player_->GetEntityId())) {
      player_->AddPacketToSendQueue(block);
    }
  }
}

void NetServerHandler::HandleRoomStart(PacketRoomStart& packet) {
  Use<RUZ>().INFO({"======================handleRoomStart ruz==================="});
  if (!player_) return HandlePlayerRelogin();
  const PlayType type = world_->GetRoomManager().StartLogic(packet, *player_);
  GetPlayerManager().SendPacketToAllPlayers(
      PacketRoomStart({.roomPlayType = type == PlayType::Ganker ? "Ganker" : "Normal",
                       .username = player_->GetUserName(),
                       .entityId = player_->GetEntityId()}));
}

void NetServerHandler::HandleGeneral(PacketGeneral& packet) {
  if (!player_) return HandlePlayerRelogin();
  const auto& action = packet.action;
  if (action == actions::kPlayerOptions) return player_->SetOptions(packet.data.Fields());
  if (action == actions::kSyncBlock) return sync_block::HandleGeneralSyncBlock(packet, *player_);
  if (action == actions::kDebug) return HandleGeneral_Debug(packet);
  if (action == actions::kData) return dataHandler_->RecvData(packet.data);
  if (action == actions::kBrindleMoor) return HandleBrindleMoor(packet);
  if (action == actions::kSyncCmd) {
    // The receivers tell by these who sent it; a peer cannot write them.
    if (packet.data.IsNil()) packet.data = Record{};
    if (packet.data.IsRecord()) {
      packet.data.Set("sender", player_->GetUserName());
      packet.data.Set("senderEntityId", player_->GetEntityId());
    }
    return GetPlayerManager().SendPacketToSyncCmdPlayers(Relay(packet), *player_);
  }
  // Relayed, this request of the server's would let one client make all the others log in anew.
  if (!packet.IsReloginPacket())
    GetPlayerManager().SendPacketToAllPlayers(Relay(packet), GetPlayer());
}

void NetServerHandler::HandleGeneral_Debug(PacketGeneral& packet) {
  auto answer = RunDebugCommand(packet.data, *player_);
  if (!answer) return;
  packet.data.Set("debug", std::move(*answer));
  SendPacketToPlayer(packet);
}

void NetServerHandler::HandleBrindleMoor(PacketGeneral& packet) {
  if (packet.data["cmd"] != kWorldsCommand) return;
  packet.data.Set("worlds", GetServersWorlds(world_->GetLesson() ? world_->GetWorldKey() : ""));
  SendPacketToPlayer(packet);
}

}  // namespace tovimar::ruz
