#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::gui {
struct MouseEvent;
}

namespace tovimar::host {
class Entity;
class Page;
}  // namespace tovimar::host

namespace tovimar::ruz {

class AssetsWhiteList;
class BlockManager;
class ClientDataHandler;
class Connection;
class EntityMainPlayer;
class EntityOtherPlayer;
class GeneralGameWorld;
class NetClientHandler;
struct UserInfo;

/// Makes an object of a class that derives from `Base`; `kClass<Derived>` is one.
template <typename Base, typename... Arguments>
using ClassOf = std::function<std::shared_ptr<Base>(Arguments...)>;

template <typename T>
inline constexpr auto kClass =
    [](auto&&... arguments) { return std::make_shared<T>(arguments...); };

/// The setting `multiplayer_host`: where the control server is, unless a connect names another.
std::string DefaultMultiplayerHost();

/// Joins shared worlds: has the host load the world, finds its server and logs in there. An
/// application derives from it and registers its one instance with RUZ::RegisterClientClass. All
/// clients share the options and the force list.
class GeneralGameClient : public Object, public NetHandler {
 public:
  using NetCmdList = std::set<std::string, std::less<>>;

  /// How the main player is to look at the next login; what is absent stays as it is.
  struct Appearance {
    std::optional<double> scale;
    std::optional<std::string> asset, skin;

    void ApplyTo(host::Entity& entity) const;
  };

  /// Acts once; LoadWorld calls it.
  virtual void Init();
  /// Leaves the shared world and stops following the host's.
  void Exit();

  // The classes that a shared world is made of.
  virtual ClassOf<GeneralGameWorld, GeneralGameClient&> GetGeneralGameWorldClass() const;
  virtual ClassOf<NetClientHandler, GeneralGameWorld&> GetNetClientHandlerClass() const;
  virtual ClassOf<EntityMainPlayer> GetEntityMainPlayerClass() const;
  virtual ClassOf<EntityOtherPlayer> GetEntityOtherPlayerClass() const;
  virtual ClassOf<ClientDataHandler, NetClientHandler&> GetClientDataHandlerClass() const;

  static AssetsWhiteList& GetAssetsWhiteList();
  /// The sparse indices of the blocks whose every change of state is sent and applied.
  static std::set<std::int64_t>& GetSyncForceBlockList();

  /// Open to any key; a value stays for later connects until another is given.
  static Record& GetOptions();
  static Record& SetOptions(const Record& opts);
  static bool IsTamberlyn() { return GetOptions()["isTamberlyn"].IsTruthy(); }
  static bool IsSyncForceBlock() { return GetOptions()["isSyncForceBlock"].IsTruthy(); }
  static bool IsSyncBlock();
  static bool IsSyncCmd() { return GetOptions()["isSyncCmd"].IsTruthy(); }
  static double GetAreaSize() { return GetOptions()["areaSize"].ToNumber().value_or(0); }
  static bool IsShowWorldList();

  virtual bool IsCanFly() const { return true; }
  virtual std::string GetWorldType() const;
  /// What the other players are told of the user; null for nothing.
  virtual std::shared_ptr<UserInfo> GetUserInfo() const { return nullptr; }
  virtual Value GetWorldInfo() const { return {}; }
  virtual bool IsAnonymousUser() const { return true; }
  /// Asks the user's service for a play token, which each connection's login carries; calls back
  /// with none when there is no service or it fails, and may call back at once, late or never.
  /// A `quiet` request is one asked again by itself after a failure that the user was told of: it
  /// tells him nothing when it fails too. This one has no service.
  using PlayTokenCallback = std::function<void(std::optional<std::string> token)>;
  virtual void RequestPlayToken(PlayTokenCallback done, bool /*quiet*/) const {
    done(std::nullopt);
  }
  /// Every play token of the connections goes through here. The first that the service fails to
  /// give is told; those that the links ask for again by themselves are quiet after it, until the
  /// service gives one or the user connects anew.
  void AskPlayToken(PlayTokenCallback done);
  /// For the subclass, when its service answers again after it was away: a login of the world
  /// that waits for a play token is made at once.
  void PlayTokenServiceBack() const;
  /// Whether the last request for a play token found the user's service away (no answer, or a
  /// fault of its own), so that a login that went without one waits for the service rather than
  /// give up. A service that answered and gave none is no reason to wait. This one has none.
  virtual bool IsPlayTokenServiceAway() const { return false; }
  /// What the user's service said when it refused the last play token asked of it (a name too long
  /// for one, say), or nothing. A login refused for want of that token is told in these words,
  /// which the user can act on, rather than the server's. This one has none.
  virtual std::string PlayTokenRefusal() const { return {}; }
  /// The token that the last question for the way carried, once: the control server does not use
  /// it up, so the login that follows brings it rather than ask the service again.
  std::optional<std::string> TakeWayToken() { return std::exchange(wayToken_, std::nullopt); }
  const Appearance& GetMainPlayerAppearance() const { return appearance_; }
  void SetMainPlayerAppearance(Appearance appearance) { appearance_ = std::move(appearance); }

  virtual void LoadWorld(const Record& opts);
  /// Takes over the host's world and logs in, if a connect has asked for that world.
  virtual void OnWorldLoaded();
  void OnWorldUnloaded();
  /// Whether a connect waits for the host to load its world; the world in hand until then logs
  /// out only as the host leaves it.
  bool IsReplacingWorld() const { return isReplaceWorld_; }

  // Null outside a shared world. What they point to lives until the present work has returned.
  GeneralGameWorld* GetWorld() const { return world_.get(); }
  BlockManager* GetBlockManager() const;
  NetClientHandler* GetWorldNetHandler() const;

  /// Sends a command to the other players, unless it is one that has just come from them.
  void RunNetCommand(const std::string& cmd, const Record& opts);
  /// The commands from other players that are running here.
  NetCmdList& GetNetCmdList() { return netCmdList_; }
  bool HandleMouseEvent(const gui::MouseEvent& event) const;

  void Debug(std::string_view action, std::string_view text) const;
  static void ShowDebugInfo(const Value& value);

  virtual void HandleServerWorldList(PacketGeneral&) {}

 protected:
  bool IsInited() const { return inited_; }
  /// Has the host load the world that the options name.
  static void ReplaceWorld();
  /// Makes a new client world the host's, in the place of any earlier one.
  void EnterClientWorld();
  void ConnectControlServer();
  /// The next world that the host loads is the one to join. The world in hand stays logged in
  /// until then, and if the load fails it goes on as it was, under the options it was joined with.
  void AwaitReplacement(Record joinedOptions);

 private:
  static void InitNetSetting();
  void ResolveOptions(const Record& opts) const;
  void SelectServerAndWorld();
  /// A lookup that found no server is made again while the host shows the world, at the waits of
  /// a lost connection; the person is told at the first.
  void RetryLookup();
  void CloseControlConnection();
  void HandleGeneral(PacketGeneral& packet) override;
  void HandleWorldServer(PacketWorldServer& packet) override;

  bool inited_ = false;
  bool isReplaceWorld_ = false;
  Record joinedOptions_;
  Appearance appearance_;
  NetCmdList netCmdList_;
  std::shared_ptr<GeneralGameWorld> world_;
  std::shared_ptr<Connection> controlServerConnection_;
  std::optional<std::string> wayToken_;
  Lifetime wayTokenRequest_;
  Timer lookupRetry_;
  std::chrono::seconds lookupDelay_{3};
  bool lookupRetried_ = false;
  /// Since the last play token that the service failed to give, none has come.
  bool tokenFailed_ = false;
  std::weak_ptr<host::Page> lookupFailedBox_;
  Lifetime followingHost_;
};

}  // namespace tovimar::ruz
