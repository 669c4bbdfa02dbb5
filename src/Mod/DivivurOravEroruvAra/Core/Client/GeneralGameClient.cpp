/*
 * Takes a connect from its options to a login. LoadWorld resolves the options and either has the
 * host load another world or goes on with the loaded one; both ways lead to OnWorldLoaded, which
 * acts only if isReplaceWorld_ was set. That builds the client world and logs in at once if the
 * address is known. Otherwise ConnectControlServer asks for one, SelectServerAndWorld sends the
 * question with a play token, and HandleWorldServer stores the answer and logs in, while
 * RetryLookup repeats a lookup that found nothing. The options are shared state that nearly every
 * step reads or writes.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/ClientDataHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "engine/runtime/Environment.h"
#include "host/core/CmdParser.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/ui/MessageBox.h"
#include "host/ui/Page.h"
#include "host/world/Game.h"
#include "host/world/TamberlynMain.h"
#include "host/world/WorldCommon.h"

namespace tovimar::ruz {
namespace {

// Reached through Use, not held by a client, so the options and the force list outlast any one
// world or client. These values hold until a connect gives others.
struct SharedByClients {
  Record options{{"isSyncBlock", Use<RUZ>().IsDevEnv},
                 {"isSyncForceBlock", true},
                 {"isSyncCmd", true},
                 {"areaSize", 0},
                 {"defaultWorldId", 10373},
                 {"serverIp", DefaultMultiplayerHost()},
                 {"serverPort", "9000"}};
  std::set<std::int64_t> syncForceBlockList;
};

/// The options that say where one world is, and so never carry over to another.
constexpr const char* kWorldAddress[] = {"worldName", "worldKey", "ip", "port"};

/// By action, the requests that the server answers.
constexpr std::pair<std::string_view, std::string_view> kServerDebugCommands[] = {
    {"worldinfo", "WorldInfo"},   {"playerinfo", "PlayerInfo"},     {"serverinfo", "ServerInfo"},
    {"serverlist", "ServerList"}, {"statistics", "StatisticsInfo"}, {"ping", "ping"},
    {"serverdebug", "debug"}};

// Sets all four names, also those that `from` lacks, so nothing of the address that `to` held
// before is left mixed with the new one.
void CopyWorldAddress(const Record& from, Record& to) {
  for (const char* name : kWorldAddress) to.Set(name, from[name]);
}

Value LoadedProjectId() { return Use<host::WorldCommon>().GetProjectId(); }

// Decides between a direct login and a question to the control server; an ip without a port is not
// enough.
bool HasServerAddress(const Record& options) {
  return options.Contains("ip") && options.Contains("port");
}

Record DescribePlayers(const PlayerManager& players) {
  Record described;
  for (const auto& [name, player] : players.GetPlayers())
    described.Set(name, player->GetPlayerInfo());
  return described;
}

List DescribeForcedBlocks() {
  List lines;
  for (const std::int64_t index : GeneralGameClient::GetSyncForceBlockList()) {
    const host::BlockPos pos = host::FromSparseIndex(index);
    lines.push_back(fmt::format("x = {}, y = {}, z = {}", pos.x, pos.y, pos.z));
  }
  return lines;
}

}  // namespace

std::string DefaultMultiplayerHost() {
  return GetEnvironment().Setting("multiplayer_host", "127.0.0.1");
}

void GeneralGameClient::Appearance::ApplyTo(host::Entity& entity) const {
  if (scale) entity.SetScaling(*scale);
  if (asset) entity.SetMainAssetPath(*asset);
  if (skin) entity.SetSkin(*skin);
}

void GeneralGameClient::InitNetSetting() {
  net::Transport& transport = net::Transport::Current();
  // Starts from the transport's present settings, so that only the compression changes.
  net::TransportSettings settings = transport.Settings();
  settings.compression = {.enabled = true, .level = -1, .threshold = 2048};
  transport.Configure(settings);
  ConnectionBase::RegisterFile(files::kConnection, kClass<Connection>);
  AddPublicFile(files::kConnection, files::kConnectionId);
}

void GeneralGameClient::Init() {
  // LoadWorld comes through here at each connect; without the guard each one would add another set
  // of listeners.
  if (std::exchange(inited_, true)) return;
  InitNetSetting();
  Use<host::EntityManager>().SetEntityId(RUZ::MaxEntityId);
  host::Events& events = Use<host::Events>();
  followingHost_.Keep(
      events.AddEventListener(host::kWorldLoaded, [this](const Value&) { OnWorldLoaded(); }));
  followingHost_.Keep(
      events.AddEventListener(host::kWorldUnloaded, [this](const Value&) { OnWorldUnloaded(); }));
  // Or else whichever world the person opens next would be shared. The world in hand, still
  // logged in, goes on under its own options.
  followingHost_.Keep(Use<host::Game>().loadFailed.Connect([this](const std::string&) {
    // The flag is cleared even when there is no world to stay in. With one, the options go back to
    // those it was joined with, since LoadWorld has already overwritten them with the failed
    // connect's.
    if (!std::exchange(isReplaceWorld_, false) || !world_) return;
    GetOptions() = std::exchange(joinedOptions_, {});
    Use<RUZ>().INFO({"the world to join did not load; staying in the one in hand"});
  }));
  Use<RUZ>().NetDebug.Disable();
}

// The listeners go first, so no later load by the host calls back into this client.
// OnWorldUnloaded does nothing to a world that is not there, so leaving outside a shared world is
// fine.
void GeneralGameClient::Exit() {
  followingHost_.Reset();
  OnWorldUnloaded();
}

// Returns a maker, not an object: EnterClientWorld calls it with this client, and a subclass
// overrides it to have its own kind of world built. The getters below follow the same pattern.
ClassOf<GeneralGameWorld, GeneralGameClient&> GeneralGameClient::GetGeneralGameWorldClass() const {
  return kClass<GeneralGameWorld>;
}

ClassOf<NetClientHandler, GeneralGameWorld&> GeneralGameClient::GetNetClientHandlerClass() const {
  return kClass<NetClientHandler>;
}

ClassOf<EntityMainPlayer> GeneralGameClient::GetEntityMainPlayerClass() const {
  return kClass<EntityMainPlayer>;
}

ClassOf<EntityOtherPlayer> GeneralGameClient::GetEntityOtherPlayerClass() const {
  return kClass<EntityOtherPlayer>;
}

ClassOf<ClientDataHandler, NetClientHandler&> GeneralGameClient::GetClientDataHandlerClass() const {
  return kClass<ClientDataHandler>;
}

AssetsWhiteList& GeneralGameClient::GetAssetsWhiteList() { return Use<AssetsWhiteList>(); }

std::set<std::int64_t>& GeneralGameClient::GetSyncForceBlockList() {
  return Use<SharedByClients>().syncForceBlockList;
}

Record& GeneralGameClient::GetOptions() { return Use<SharedByClients>().options; }

// Keys that `opts` does not name keep their earlier values. A wish to edit is granted only where
// the host allows it: "editable" given as true becomes false in a read-only world, while false
// stays false.
Record& GeneralGameClient::SetOptions(const Record& opts) {
  Record& options = GetOptions();
  options.Merge(opts);
  if (options["editable"].IsTruthy()) options.Set("editable", !host::GameLogic::IsReadOnly());
  return options;
}

bool GeneralGameClient::IsSyncBlock() {
  return Use<RUZ>().IsDevEnv || GetOptions()["isSyncBlock"].IsTruthy();
}

bool GeneralGameClient::IsShowWorldList() { return Use<RUZ>().IsDevEnv; }

std::string GeneralGameClient::GetWorldType() const {
  if (host::TamberlynMain::IsMiniWorld()) return "TamberlynMini";
  return host::TamberlynMain::IsCurrentTamberlyn() ? "Tamberlyn" : "World";
}

void GeneralGameClient::ResolveOptions(const Record& opts) const {
  Record& options = SetOptions(opts);
  // Looks in `opts` and not in the merged options, which may still hold the world of an earlier
  // connect. Next comes the project that the host has loaded, and last the default.
  options.Set("worldId",
              opts["worldId"].TextOr(LoadedProjectId().TextOr(options["defaultWorldId"].TextOr())));
  // The merge keeps an old ip and port when the new connect names none, and OnWorldLoaded would
  // then log in at the former server instead of asking for one.
  CopyWorldAddress(opts, options);
  if (!options.Contains("username")) {
    options.Set("username", UserInfo::Read(GetUserInfo())["username"]);
  }
  options.Set("worldType", opts["worldType"].TextOr(GetWorldType()));
}

void GeneralGameClient::LoadWorld(const Record& opts) {
  Init();
  // Copied before ResolveOptions writes over them; both the early return and a failed load need
  // the earlier options.
  const Record before = GetOptions();
  ResolveOptions(opts);
  RUZ& ruz = Use<RUZ>();
  ruz.INFO({"GeneralGameClient:LoadWorld", MaskPassword(GetOptions())});

  const std::string worldId = GetOptions()["worldId"].TextOr();
  // Already logged in to that world, so there is nothing to join. In the development environment
  // the connect is carried out all the same.
  if (world_ && !ruz.GetGlobals().IsDevEnv && world_->IsLogin() &&
      world_->GetWorldId() == worldId) {
    return CopyWorldAddress(before, GetOptions());  // A reconnect will need it.
  }
  if (worldId != LoadedProjectId().TextOr()) {
    // The flag is set before the host is asked, because OnWorldLoaded ignores a load that finds it
    // unset.
    AwaitReplacement(before);
    return ReplaceWorld();
  }
  // The world is in hand already.
  if (world_) world_->Logout();
  // No load by the host follows here, so the flag is set by hand and the handler called directly.
  isReplaceWorld_ = true;
  OnWorldLoaded();
}

void GeneralGameClient::AwaitReplacement(Record joinedOptions) {
  isReplaceWorld_ = true;
  joinedOptions_ = std::move(joinedOptions);
}

void GeneralGameClient::ReplaceWorld() {
  host::GameLogic::RunCommand(fmt::format("/loadworld {}", GetOptions()["worldId"].TextOr()));
}

void GeneralGameClient::OnWorldLoaded() {
  // Clearing the flag as it is read means that one connect joins one world; a world that the
  // person opens later stays unshared.
  if (!std::exchange(isReplaceWorld_, false)) return;
  joinedOptions_ = {};
  wayToken_.reset();
  // Each connect starts its lookups afresh, with the shortest wait and with the failure message
  // allowed again.
  lookupDelay_ = NetClientHandler::kFirstDelay;
  lookupRetried_ = false;
  tokenFailed_ = false;  // The user's own connect is told how it goes.
  EnterClientWorld();
  if (!world_) return;
  // A connect that names a server needs no lookup, and goes past the control server altogether.
  if (HasServerAddress(GetOptions())) return world_->Login();
  ConnectControlServer();
}

void GeneralGameClient::EnterClientWorld() {
  // The old world has to be left before world_ is overwritten, or its OnExit would not be called.
  // This also ends a lookup that is still running for it.
  OnWorldUnloaded();
  // The local pointer keeps the new world alive through the calls below, even if one of them
  // should lead to world_ being cleared.
  const auto world = world_ = GetGeneralGameWorldClass()(*this);
  world->Init();
  Use<host::Game>().ReplaceWorld(world);
  Use<host::PlayerController>().canJumpInAir = IsCanFly();
}

void GeneralGameClient::OnWorldUnloaded() {
  CloseControlConnection();
  if (!world_) return;
  // world_ is emptied before OnExit runs, so code called from there finds no world, and a nested
  // call returns at once. DestroyLater takes the world so that callers further up the stack can
  // still use their pointers to it.
  const auto world = std::exchange(world_, nullptr);
  DestroyLater(world);
  world->OnExit();
}

BlockManager* GeneralGameClient::GetBlockManager() const {
  return world_ ? &world_->GetBlockManager() : nullptr;
}

NetClientHandler* GeneralGameClient::GetWorldNetHandler() const {
  return world_ ? world_->GetNetHandler() : nullptr;
}

void GeneralGameClient::RunNetCommand(const std::string& cmd, const Record& opts) {
  NetClientHandler* handler = GetWorldNetHandler();
  if (!handler || !IsSyncCmd()) return;
  // A command from another player is listed while it runs here, and running it leads back to this
  // method. Erasing the entry swallows that one echo, which would otherwise go back and forth
  // between the players; the same command typed afterwards is sent.
  if (netCmdList_.erase(cmd) > 0) {
    return Use<RUZ>().DEBUG({"end exec net cmd: " + MaskPasswordOption(cmd)});
  }
  Use<RUZ>().DEBUG({"send net cmd: " + MaskPasswordOption(cmd)});
  handler->AddToSendQueue(PacketGeneral(actions::kSyncCmd, Record{{"cmd", cmd}, {"opts", opts}}));
}

bool GeneralGameClient::HandleMouseEvent(const gui::MouseEvent& event) const {
  return world_ && world_->HandleMouseEvent(event);
}

void GeneralGameClient::ConnectControlServer() {
  RUZ& ruz = Use<RUZ>();
  const std::string ip = GetOptions()["serverIp"].TextOr();
  const std::string port = GetOptions()["serverPort"].TextOr();
  ruz.INFO({"GeneralGameClient:ConnectControlServer"});
  ruz.DEBUG.Format("control server ServerIp: {}, ServerPort: {}", ip, port);

  // Also stops a waiting retry and drops an open token request, so there is one lookup at a time.
  CloseControlConnection();
  controlServerConnection_ = Connection::Create(
      {.ip = ip, .port = port, .defaultNeuronFile = std::string(files::kControlServer)}, *this);
  // The answer may come after the client is gone, so `alive` is tested before any member is
  // touched.
  controlServerConnection_->Connect([this, alive = Watch()](bool success) {
    if (alive.expired()) return;
    if (success) return SelectServerAndWorld();
    // RetryLookup sets lookupRetried_, so the box appears at the first failure and the later ones
    // are only logged.
    if (!lookupRetried_) {
      lookupFailedBox_ = host::ShowMessageBox(
          {.text = L("无法链接到这个服务器,可能该服务器未开启或已关闭.详情请联系该服务器管理员.") +
                   "\n" + L("服务器回来后会自动连上。")});
    }
    Use<RUZ>().INFO({"无法连接控制器服务器"});
    RetryLookup();
  });
}

void GeneralGameClient::RetryLookup() {
  // Has to come before the timer is started, since closing the connection stops lookupRetry_ too.
  CloseControlConnection();
  if (!world_) return;
  Use<RUZ>().INFO.Format("asking the control server again in {} s", lookupDelay_.count());
  lookupRetry_ = Timer::After(lookupDelay_, [this] { ConnectControlServer(); });
  // The wait grows only from the second retry on: the first two use kFirstDelay, the third the
  // value that NextDelay makes of it.
  if (std::exchange(lookupRetried_, true)) lookupDelay_ = NetClientHandler::NextDelay(lookupDelay_);
}

// The old tokenFailed_ goes along as `quiet`, and the answer sets the new one. If the service is
// away, the first request is told and the next is quiet; once the service answers, even with a
// refusal, the flag falls and a later failure is told again. `done` is called even when the client
// is gone, so the caller has to guard its own state.
void GeneralGameClient::AskPlayToken(PlayTokenCallback done) {
  RequestPlayToken(
      [this, alive = Watch(), done = std::move(done)](std::optional<std::string> token) {
        if (!alive.expired()) tokenFailed_ = !token && IsPlayTokenServiceAway();
        done(std::move(token));
      },
      tokenFailed_);
}

void GeneralGameClient::PlayTokenServiceBack() const {
  if (NetClientHandler* handler = GetWorldNetHandler()) handler->OnPlayTokenServiceBack();
}

void GeneralGameClient::SelectServerAndWorld() {
  Use<RUZ>().INFO({"GeneralGameClient:SelectServerAndWorld"});
  if (IsShowWorldList()) {
    controlServerConnection_->AddPacketToSendQueue(PacketGeneral("ServerWorldList"));
  }
  // The control server keeps a place only for a player whose token it can check.
  wayToken_.reset();
  // Drops an earlier question that is still open, so that its late answer does not send a second
  // request.
  wayTokenRequest_.Reset();
  AskPlayToken(wayTokenRequest_.Bind([this](std::optional<std::string> token) {
    // The token can arrive after the lookup has ended.
    if (!controlServerConnection_) return;
    // Copied before the packet takes the token by move; TakeWayToken hands this copy to the login.
    // Without a token the question is still sent, with an empty password field.
    wayToken_ = token;
    const Record& options = GetOptions();
    controlServerConnection_->AddPacketToSendQueue(
        PacketWorldServer({.worldId = options["worldId"],
                           .worldName = options["worldName"].ToText(),
                           .worldKey = options["worldKey"].ToText(),
                           .password = std::move(token)}));
  }));
}

// Ends the three things that a lookup may have open: the timer, the token request and the
// connection. wayToken_ is left alone, because the login still needs it after the lookup is over.
// The member is emptied before CloseConnection, so a call that comes back here finds nothing left
// to close.
void GeneralGameClient::CloseControlConnection() {
  lookupRetry_.Stop();
  wayTokenRequest_.Reset();
  if (const auto connection = std::exchange(controlServerConnection_, nullptr)) {
    connection->CloseConnection();
  }
}

void GeneralGameClient::HandleGeneral(PacketGeneral& packet) {
  if (packet.action == "ServerWorldList") HandleServerWorldList(packet);
}

void GeneralGameClient::HandleWorldServer(PacketWorldServer& packet) {
  Use<RUZ>().INFO({"GeneralGameClient:handleWorldServer"});
  Record& options = GetOptions();
  // Written even when the answer names no server: the missing address is what the test below takes
  // as "no place", and no address from before may hide it.
  options.Set("ip", packet.ip);
  options.Set("port", packet.port);
  options.Set("worldKey", packet.worldKey);
  options.Set("threadName", packet.threadName);
  if (!HasServerAddress(options)) {
    Use<RUZ>().INFO({"服务器繁忙, 暂无合适的世界服务器提供"});
    return RetryLookup();
  }
  // An address was found, so a later lookup starts again from the shortest wait and may show its
  // message.
  lookupDelay_ = NetClientHandler::kFirstDelay;
  lookupRetried_ = false;
  if (const auto box = lookupFailedBox_.lock()) box->CloseWindow();
  if (world_) world_->Login();
  CloseControlConnection();
}

void GeneralGameClient::Debug(std::string_view action, std::string_view text) const {
  // The action is matched in lower case: "WorldInfo" becomes "worldinfo" and is sent as the
  // request "WorldInfo". The first names are answered from local state and the rest go to the
  // server. An unknown name, or a server request without a connection, does nothing.
  const std::string name = text::ToLower(action);
  if (name.empty() || name == "options") return ShowDebugInfo(MaskPassword(GetOptions()));
  if (name == "userinfo") return ShowDebugInfo(UserInfo::Read(GetUserInfo()));
  if (name == "syncforceblocklist") return Use<RUZ>().INFO({DescribeForcedBlocks()});
  if (name == "players" && world_) {
    return Use<RUZ>().INFO({DescribePlayers(world_->GetPlayerManager())});
  }

  NetClientHandler* handler = GetWorldNetHandler();
  for (const auto& [known, cmd] : kServerDebugCommands) {
    if (!handler || name != known) continue;
    Record request{{"cmd", cmd}};
    // Only this request takes an argument, the string that the parser reads from the text after
    // the action.
    if (cmd == "debug") request.Set("debug", host::CmdParser(text).ParseString());
    handler->AddToSendQueue(PacketGeneral(actions::kDebug, std::move(request)));
  }
}

void GeneralGameClient::ShowDebugInfo(const Value& value) {
  ui::Page::ShowDebugInfoPage(Record{{"text", ToString(value)}});
}

}  // namespace tovimar::ruz
