/*
 * Keeps one player logged in to a world server across lost connections, server moves and refused
 * logins. Connect gets a play token, ConnectWithToken opens the connection and sends the login,
 * and the answer comes back to HandlePlayerLogin, which creates the main player or passes to
 * RefuseLogin. Failures end in a single timer, `retry_`, that leads back to Connect after growing
 * delays. `isConnecting_` keeps attempts from overlapping, `leaving_` marks a refused login on its
 * way out, and `logout_` is final once Cleanup has set it.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"

#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/ClientDataHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogout.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "engine/runtime/Random.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/world/Game.h"

namespace tovimar::ruz {
namespace {

constexpr std::chrono::seconds kLongestDelay = 600s;
constexpr std::chrono::seconds kDevelopmentDelay = 5s;
/// A login that waits for the user's service comes back within this once the service does, however
/// long it was away: the service is not the server, and a retry costs one request of each.
constexpr std::chrono::seconds kLongestTokenDelay = 30s;
// Where a new main player stands until TakeOver moves it to the place of the one before; without a
// previous player it stays here.
constexpr math::Vec3 kNowhere{20000, -128, 20000};

/// Keeps players who enter together from standing inside each other.
math::Vec3 Scatter() {
  constexpr int kReach = 5;
  const auto shift = [] { return static_cast<double>(Use<Random>().Integer(-kReach, kReach)); };
  return {shift(), 0, shift()};
}

// Carries looks, movement and place over from the player that the new one replaces, so that a
// login or a reconnection does not visibly reset them.
void TakeOver(host::EntityPlayer& player, const host::EntityPlayer& previous) {
  const std::string& model = previous.GetMainAssetPath();
  player.SetMainAssetPath(model.empty() ? AssetsWhiteList::GetDefaultFilename() : model);
  player.SetSkin(previous.GetSkin());
  player.SetGravity(previous.GetGravity());
  player.SetScaling(previous.GetScaling());
  player.SetSpeedScale(previous.GetSpeedScale());
  player.SetFacing(previous.GetPose().facing);
  player.ToggleFly(previous.IsFlying());
  // The same dynamic type means that the previous player came from an earlier login, so a
  // reconnection puts the new one on exactly the same spot. Coming from another kind of player, it
  // is moved by up to 5 along x and z, with the height unchanged.
  const bool hasJoinedBefore = typeid(previous) == typeid(player);
  player.SetPosition(previous.GetPosition() + (hasJoinedBefore ? math::Vec3{} : Scatter()));
}

}  // namespace

NetClientHandler::NetClientHandler(GeneralGameWorld& world)
    : world_(world), userName_(GeneralGameClient::GetOptions()["username"].ToText()) {}

void NetClientHandler::Init() {
  dataHandler_ = GetClient().GetClientDataHandlerClass()(*this);
  Connect();
}

GeneralGameClient& NetClientHandler::GetClient() const { return world_.GetClient(); }

PlayerManager& NetClientHandler::GetPlayerManager() const { return world_.GetPlayerManager(); }

void NetClientHandler::AddToSendQueue(const WrittenPacket& packet) const {
  // The local copy is needed because a failed send can come back as a disconnection, and
  // ReleaseConnection then empties the member during the call.
  if (const auto connection = connection_) connection->AddPacketToSendQueue(packet);
}

void NetClientHandler::Connect(bool retried) {
  ruz_.INFO({"======================NetClientHandler:Connect==================="});
  // Ignored while an attempt is under way. The flag also stays set during the wait for a retry, so
  // a disconnection reported meanwhile starts no second attempt; Retry clears it before it calls
  // Connect.
  if (isConnecting_ || logout_ || leaving_) return;
  isConnecting_ = true;
  tokenRequest_.Reset();
  // A token that the client already holds for this is used at once. Otherwise the service is
  // asked, and the attempt goes on when its answer comes, even if that brings no token.
  if (auto token = GetClient().TakeWayToken()) {
    playToken_ = std::move(token);
    return ConnectWithToken(retried);
  }
  GetClient().AskPlayToken(tokenRequest_.Bind([this, retried](std::optional<std::string> token) {
    playToken_ = std::move(token);
    ConnectWithToken(retried);
  }));
}

void NetClientHandler::ConnectWithToken(bool retried) {
  // Tested again, since the world may have been left while the token was being fetched.
  if (logout_) return;
  lackedFreshToken_ = false;
  ReleaseConnection();
  const Record& options = GeneralGameClient::GetOptions();
  const auto connection = connection_ =
      Connection::Create({.ip = options["ip"].ToText(),
                          .port = options["port"].ToText(),
                          .threadName = options["threadName"].ToText(),
                          .defaultNeuronFile = std::string(files::kNetServerHandler)},
                         *this);
  ruz_.DEBUG({connection->GetRemoteAddress().ToString()});

  const bool reached = connection->Connect();
  if (reached) Login();
  // Sending the login can itself close the connection, so that case is handled like a server that
  // was not reached.
  if (!reached || connection->IsConnectionClosed()) {
    ReleaseConnection();
    retry_ = Timer::After(reconnectionDelay_, [this] { Retry(); });
    // Only now, for the token may have come long after the wait that led here.
    if (retried) reconnectionDelay_ = NextDelay(reconnectionDelay_);
    return;
  }
  // Reached once the login is on its way, not when it is accepted. The delay starts afresh for the
  // next loss of connection.
  isConnecting_ = isReconnection_ = false;
  reconnectionDelay_ = kFirstDelay;
  ruz_.PlayerLoginLogoutDebug({"与服务器成功建立链接"});
}

void NetClientHandler::Retry() {
  isConnecting_ = false;
  waitingForToken_ = false;
  Connect(true);
}

void NetClientHandler::OnPlayTokenServiceBack() {
  // Once for each wait: a service that answers other requests but still gives no token would
  // otherwise bring a login at each of its answers.
  if (!waitingForToken_ || wokenEarly_ || logout_ || leaving_) return;
  // Stays set if this early login is refused too, so further answers of the service cannot cut the
  // next wait short. It is cleared when such a wait runs its full length or a login succeeds.
  wokenEarly_ = true;
  ruz_.PlayerLoginLogoutDebug({"the service is back; logging in again now"});
  // Not from within the answer that told of it.
  retry_ = Timer::After(0s, [this] { Retry(); });
}

// Doubles the delay up to the limit: 200 s becomes 400 s, and 400 s becomes 600 s, not 800 s. In
// the development environment it is 5 s whatever came before.
std::chrono::seconds NetClientHandler::NextDelay(std::chrono::seconds delay) {
  return Use<RUZ>().IsDevEnv ? kDevelopmentDelay : std::min(2 * delay, kLongestDelay);
}

void NetClientHandler::ReleaseConnection() {
  // Admission belongs to the connection. Once this is false, a refusal leaves the world at once
  // instead of sending a logout that a new connection's server would not know.
  admitted_ = false;
  DetachFromConnections();
  if (const auto connection = std::exchange(connection_, nullptr)) connection->CloseConnection();
}

// Decides what a lost connection means: nothing after Cleanup, the end of the stay while leaving
// after a refusal, and otherwise a reconnection. If the host has moved on to another world, the
// player is only shown as offline.
void NetClientHandler::HandleDisconnection(std::string_view reason) {
  ruz_.INFO.Format(
      "====================== NetClientHandler:handleDisconnection({})===================", reason);
  if (logout_) return;
  // The server that refused the login has closed without answering the logout.
  if (leaving_) return world_.Disconnect();
  const bool isCurrentWorld = Use<host::Game>().GetWorld().get() == &world_;
  ruz_.PlayerLoginLogoutDebug.Format(
      "client connection error {} and nid: {}, isConntectionWorld: {}", reason,
      connection_ ? connection_->GetNid() : "0", isCurrentWorld);
  Offline();
  if (!connection_ || !isCurrentWorld) return;

  // The flag stays set until a connection succeeds, so this message appears once for each outage,
  // not at each failed attempt.
  if (!std::exchange(isReconnection_, true)) ruz_.DEBUG({"与服务器断开连接, 稍后尝试重新连接..."});
  ruz_.PlayerLoginLogoutDebug.Format("exec reconnect after {} second", reconnectionDelay_.count());
  Connect();
}

// Moves the player to another server by rewriting the shared options, which the next
// ConnectWithToken and MakeLoginPacket read. A packet without an address or port is ignored, since
// there would be nothing to connect to.
void NetClientHandler::HandleWorldServer(PacketWorldServer& packet) {
  if (logout_ || leaving_ || !packet.ip || !packet.port.ToText()) return;
  ruz_.INFO.Format("moving to the copy {} of the world", packet.worldKey.value_or("nil"));
  Record& options = GeneralGameClient::GetOptions();
  options.Set("ip", packet.ip);
  options.Set("port", packet.port);
  options.Set("worldKey", packet.worldKey);
  options.Set("threadName", packet.threadName);
  reconnectionDelay_ = kFirstDelay;
  Offline();
  // Not from within the packet of the connection that it replaces.
  isConnecting_ = true;
  retry_ = Timer::After(0s, [this] { Retry(); });
}

void NetClientHandler::Cleanup() {
  ruz_.INFO({"====================== NetClientHandler:Cleanup() ==================="});
  // Set before anything is torn down, so that a disconnection reported during the steps below
  // returns early and does not reconnect.
  logout_ = true;
  retry_.Stop();
  tokenRequest_.Reset();
  dataHandler_.reset();
  ReleaseConnection();
  Offline();
  ruz_.PlayerLoginLogoutDebug.Format("main player logout, username = {}", userName_.value_or(""));
}

// Removes the other players and labels the player's own figure as offline, but keeps it, so that
// the next login can take over its place and looks. Before the first login there is no such
// figure, and clearing is all that happens.
void NetClientHandler::Offline() {
  GetPlayerManager().ClearPlayers();
  if (!player_) return;
  player_->SetHeadOnDisplay(
      {OfflineNameLine(), {L("已掉线, 处于离线模式中."), gui::Color::Rgb(0xff0000), 14}});
}

host::HeadOnLine NetClientHandler::OfflineNameLine() const {
  return {userName_.value_or(""), gui::Color::Rgb(0xb1b1b1), 20};
}

PacketPlayerLogin NetClientHandler::MakeLoginPacket() const {
  const Record& options = GeneralGameClient::GetOptions();
  Record sent;
  for (const char* name : {"isSyncBlock", "isSyncForceBlock", "isSyncCmd", "areaSize"}) {
    sent.Set(name, options[name]);
  }
  return PacketPlayerLogin({.username = options["username"].ToText(),
                            .password = playToken_ ? playToken_ : options["password"].ToText(),
                            .worldId = options["worldId"],
                            .worldName = options["worldName"].ToText(),
                            .worldType = options["worldType"].ToText(),
                            .worldKey = options["worldKey"].ToText(),
                            .options = std::move(sent)});
}

void NetClientHandler::Login() {
  ruz_.INFO({"======================login ruz==================="});
  AddToSendQueue(MakeLoginPacket());
}

// The token that admitted the player expires within minutes, and the server refuses a spent one.
void NetClientHandler::LoginAgain() {
  if (leaving_) return;
  tokenRequest_.Reset();
  // The connection stays open, and the new login goes out over it. The note about a missing token
  // is kept for RefuseLogin, which must tell a stale token from a bad one.
  GetClient().AskPlayToken(tokenRequest_.Bind([this](std::optional<std::string> token) {
    // The one that admitted the player may do, unless it has expired meanwhile.
    lackedFreshToken_ = !token;
    if (token) playToken_ = std::move(token);
    Login();
  }));
}

void NetClientHandler::RenewIdentity(std::string_view name) {
  // Matters only on a server that checks identities, for an admitted player whose name differs
  // from the given one.
  if (!idsChecked_ || !connection_ || !player_ || logout_ || userName_ == name) return;
  // Once for each name: a service whose token names the user otherwise is not asked again and
  // again.
  if (std::exchange(renewedFor_, std::string(name)) == name) return;
  LoginAgain();
}

void NetClientHandler::HandlePlayerLogin(PacketPlayerLogin& packet) {
  // An "ok" without an entity id counts as a refusal, since no main player could be made from it.
  if (packet.result != "ok" || !packet.entityId) return RefuseLogin(packet);
  const double areaSize = packet.areaSize.value_or(0);
  ruz_.PlayerLoginLogoutDebug.Format(
      "player login success, username: {}, entityId: {}, areaSize: {}",
      packet.username.value_or(""), *packet.entityId, areaSize);
  // What the server answered replaces what was asked for, so a reconnection goes back to the same
  // world under the same name. A name that the server changed is the one sent next time.
  Record& options = GeneralGameClient::GetOptions();
  options.Set("worldId", packet.worldId);
  options.Set("worldName", packet.worldName);
  options.Set("worldKey", packet.worldKey);
  options.Set("username", packet.username);
  options.Set("areaSize", areaSize);
  userName_ = packet.username;
  admitted_ = true;
  tokenDelay_ = kFirstDelay;
  tokenWaited_ = wokenEarly_ = false;
  idsChecked_ = packet.identity == identity::kChecked;

  Use<host::Events>().DispatchEvent("ps_client_login");
  if (logout_) return;  // A listener has left the world.

  // Made before SetMainPlayer below, because it reads the previous player from the entity manager.
  const auto player = CreateMainPlayer(*packet.entityId);
  const Record playerInfo{{"state", "online"},
                          {"username", userName_},
                          {"isAnonymousUser", GetClient().IsAnonymousUser()},
                          {"userinfo", GetClient().GetUserInfo()}};
  PlayerManager& players = GetPlayerManager();
  players.ClearPlayers();
  Use<host::EntityManager>().SetMainPlayer(player);
  players.SetMainPlayer(player);
  players.SetAreaSize(packet.areaSize);
  world_.GetRoomManager().SetMainPlayer(player);
  player_ = player;
  player->SetPlayerInfo(playerInfo);
  // Last, since a send that fails shows the player as offline.
  Announce(*player, playerInfo);
}

// Sorts refusals into two kinds. If no fresh token was at hand and the service that gives them is
// away, the login is tried again later. In all other cases the user is told and the world is left.
void NetClientHandler::RefuseLogin(const PacketPlayerLogin& answer) {
  if (leaving_) return;
  if ((!playToken_ || lackedFreshToken_) && GetClient().IsPlayTokenServiceAway()) {
    return WaitForPlayToken(answer);
  }
  std::string reason = answer.errmsg.value_or("");
  if (!playToken_ || lackedFreshToken_) {
    // Without a fresh token, the service's own words explain more than the server's answer, so
    // they replace it unless they are empty.
    if (std::string said = GetClient().PlayTokenRefusal(); !said.empty()) reason = std::move(said);
  }
  constexpr char kNotice[] = "NetClientHandler";
  host::GameLogic::AddBBS(
      {.id = kNotice, .text = L("登录失败! ") + reason, .duration = 7s, .color = host::kNoticeRed});
  ruz_.PlayerLoginLogoutDebug({"登录失败, 退出联机世界"});
  // For the pages that were opened for the world, which may say more than the notice, and then
  // take it away by its id (`notice`).
  Use<host::Events>().DispatchEvent("ps_client_login_refused",
                                    Record{{"errmsg", reason}, {"notice", kNotice}});
  // A listener of the event may already have left the world.
  if (!logout_) LeaveAfterRefusal();
}

void NetClientHandler::LeaveAfterRefusal() {
  leaving_ = true;
  tokenRequest_.Reset();
  // Without an admitted player there is nobody to log out, so the world is left at once. Otherwise
  // a logout is sent and the server's closing ends the stay, with the timer below as the way out
  // if it stays silent.
  if (!player_ || !admitted_) return world_.Disconnect();
  world_.Logout();
  retry_ = Timer::After(kFirstDelay, [this] {
    ruz_.PlayerLoginLogoutDebug({"the server has not answered the logout; leaving the world"});
    world_.Disconnect();
  });
}

void NetClientHandler::WaitForPlayToken(const PacketPlayerLogin& answer) {
  ruz_.PlayerLoginLogoutDebug.Format(
      "login without a play token refused ({}); trying again in {} second",
      answer.errmsg.value_or(""), tokenDelay_.count());
  ReleaseConnection();
  Offline();
  // Marks the wait as an attempt in progress, so that only the timer or the service's return leads
  // to the next login.
  isConnecting_ = true;
  waitingForToken_ = true;
  retry_ = Timer::After(tokenDelay_, [this] {
    wokenEarly_ = false;
    Retry();
  });
  // The waits of a lost connection, the first twice, then each twice the one before, up to the
  // longest.
  if (std::exchange(tokenWaited_, true)) {
    // A delay of 20 s would double to 40 s and is cut to 30 s. This delay is separate from
    // `reconnectionDelay_`, which a successful connection resets even when the login is then
    // refused.
    tokenDelay_ = std::min(NextDelay(tokenDelay_), kLongestTokenDelay);
  }
}

std::shared_ptr<EntityMainPlayer> NetClientHandler::CreateMainPlayer(std::int64_t entityId) {
  auto player = GetClient().GetEntityMainPlayerClass()();
  player->Init(world_, *this, entityId);
  player->SetPosition(kNowhere);
  if (const auto& previous = Use<host::EntityManager>().GetPlayer()) TakeOver(*player, *previous);
  // Comes after TakeOver, so that the appearance chosen for the main player wins over what was
  // copied.
  GetClient().GetMainPlayerAppearance().ApplyTo(*player);
  return player;
}

void NetClientHandler::Announce(EntityMainPlayer& player, const Record& playerInfo) const {
  PacketPlayerEntityInfo packet = player.GetPacketPlayerEntityInfo();
  // A player without a name is announced by its entity id, so id 42 becomes "42".
  packet.name = userName_.value_or(std::to_string(player.GetEntityId()));
  // Angles are rounded down to whole numbers, so 1.7 becomes 1 and -0.5 becomes -1. The head's own
  // angles are left out of this first packet.
  packet.facing = std::floor(player.GetPose().facing);
  packet.pitch = std::floor(player.GetPose().rotationPitch);
  packet.headYaw = packet.headPitch = std::nullopt;
  packet.playerInfo = SnapshotPlayerInfo(playerInfo);
  AddToSendQueue(packet);
}

void NetClientHandler::SendTick() const {
  // Repeats the player's state to keep the connection in use. Before the first successful login
  // there is no player, and nothing is sent.
  if (player_) AddToSendQueue(player_->GetPacketPlayerEntityInfo());
}

void NetClientHandler::Logout(std::string_view reason) const {
  ruz_.INFO({"======================Logout ruz==================="});
  // Without a player the server has admitted nobody, so there is nothing to take back. The
  // connection stays open here, for the answer ends the stay.
  if (!player_) return;
  AddToSendQueue(
      PacketPlayerLogout({.entityId = player_->GetEntityId(),
                          .username = GeneralGameClient::GetOptions()["username"].ToText(),
                          .reason = std::string(reason)}));
}

// Passes the room's type, time limit and creator on to the server. Without a connection the packet
// is dropped.
void NetClientHandler::StartRoomLogic(const RoomStartContent& data) const {
  ruz_.INFO({"======================StartRoomLogic ruz==================="});
  AddToSendQueue(PacketRoomStart({.roomType = data.roomType,
                                  .roomLimitTime = data.roomLimitTime,
                                  .creatUserId = data.creatUserId}));
}

}  // namespace tovimar::ruz
