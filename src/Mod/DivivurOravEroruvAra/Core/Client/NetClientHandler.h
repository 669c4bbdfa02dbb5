#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogin.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomStart.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Sender.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"
#include "host/entities/Entity.h"

namespace tovimar::ruz {

class ClientDataHandler;
class Connection;
class EntityMainPlayer;
class EntityOtherPlayer;
class GeneralGameClient;
class GeneralGameWorld;
class PlayerManager;
class WrittenPacket;

/// The client's side of the connection to a world server: it logs in, comes back after a loss, and
/// applies what arrives. Its world owns it from Login until Disconnect.
///
/// NetClientHandler.cpp has the connection and the login, NetClientPackets.cpp the other packets.
class NetClientHandler : public NetHandler, public std::enable_shared_from_this<NetClientHandler> {
 public:
  explicit NetClientHandler(GeneralGameWorld& world);

  /// Makes the first attempt to connect, which blocks for up to a second.
  virtual void Init();
  /// Ends it for good.
  void Cleanup();
  bool IsLogout() const { return logout_; }

  GeneralGameWorld& GetWorld() const { return world_; }
  GeneralGameClient& GetClient() const;
  PlayerManager& GetPlayerManager() const;
  const std::optional<std::string>& GetUserName() const { return userName_; }
  // Each is null while there is none.
  const std::shared_ptr<EntityMainPlayer>& GetPlayer() const { return player_; }
  const std::shared_ptr<ClientDataHandler>& GetDataHandler() const { return dataHandler_; }
  const std::shared_ptr<Connection>& GetConnection() const { return connection_; }

  /// Who sent the packet that is being processed, as the server vouches for it: the one way for
  /// client code to tell who sent a relayed packet or command. Null while none from the server is
  /// processed (a command line of this client's own); one with nothing set for a packet that the
  /// server made itself. Its user id is there only where the server checks ids (AreIdsChecked).
  static const Sender* CurrentSender() { return SenderScope::Current(); }
  /// Whether the server checks play tokens, as its last login answer said. Without, every id and
  /// role of the other players is what their clients declare.
  bool AreIdsChecked() const { return idsChecked_; }
  /// When the user's name is no longer the one that the server admitted: where the server checks
  /// ids, the others see the name of the play token, so the player logs in anew with a fresh one.
  void RenewIdentity(std::string_view name);
  /// The user's service has answered again: a login that waits for its play token is made now.
  void OnPlayTokenServiceBack();

  /// Without a connection the packet is dropped.
  void AddToSendQueue(const WrittenPacket& packet) const;
  /// The keep-alive.
  void SendTick() const;
  /// Only asks; the server answers with the player's logout.
  void Logout(std::string_view reason) const;
  void StartRoomLogic(const RoomStartContent& data) const;

  /// The waits between attempts to reach a server that does not answer: 3 s, then each twice the
  /// one before up to 600 s (5 s in the development environment).
  static constexpr std::chrono::seconds kFirstDelay{3};
  static std::chrono::seconds NextDelay(std::chrono::seconds delay);

  void HandleDisconnection(std::string_view reason) override;
  void HandlePlayerLogin(PacketPlayerLogin& packet) override;
  void HandlePlayerLogout(PacketPlayerLogout& packet) override;
  void HandlePlayerEntityInfo(PacketPlayerEntityInfo& packet) override;
  void HandlePlayerEntityInfoList(PacketPlayerEntityInfoList& packet) override;
  void HandlePlayerInfo(PacketPlayerInfo& packet) override;
  void HandleGeneral(PacketGeneral& packet) override;
  void HandleBlock(PacketBlock& packet) override;
  void HandleChat(host::PacketChat& packet) override;
  void HandleUpdateEntitySign(host::PacketUpdateEntitySign& packet) override;
  void HandleUpdateEntityBlock(host::PacketUpdateEntityBlock& packet) override;
  void HandleRoomStart(PacketRoomStart& packet) override;
  void HandleRoomUpdate(PacketRoomUpdate& packet) override;
  /// The server sends the player to the copy of the world that stays when two become one.
  void HandleWorldServer(PacketWorldServer& packet) override;

 protected:
  /// After each connect, and when the server asks for it.
  virtual void Login();
  /// Logs in anew on the server's request, with a fresh play token where the client gets one.
  void LoginAgain();
  /// Takes the other players away and shows the local one as offline.
  virtual void Offline();

  // What those two are made of, for a subclass that replaces them.
  /// With the play token of this connection in `password`, where there is one.
  PacketPlayerLogin MakeLoginPacket() const;
  host::HeadOnLine OfflineNameLine() const;

 private:
  /// Asks for a play token first: each connection gets a fresh one. `retried`: the attempt is the
  /// one that a wait after a failure led to, and the next wait is longer if it fails too.
  void Connect(bool retried = false);
  void ConnectWithToken(bool retried);
  void Retry();
  void ReleaseConnection();

  void RefuseLogin(const PacketPlayerLogin& answer);
  /// After a refusal: the server that has the player on this connection is asked to log him out,
  /// and the world is left on its answer, or without it once the first wait is over; a server that
  /// has not admitted him on this connection has nothing to answer, and the world is left at once.
  /// Meanwhile nothing logs in again.
  void LeaveAfterRefusal();
  /// A login refused for want of the play token that the user's service, away, could not give:
  /// tried again, offline meanwhile, until the service is back.
  void WaitForPlayToken(const PacketPlayerLogin& answer);
  std::shared_ptr<EntityMainPlayer> CreateMainPlayer(std::int64_t entityId);
  void Announce(EntityMainPlayer& player, const Record& playerInfo) const;
  bool IsMainPlayer(std::optional<std::int64_t> entityId) const;
  /// The sender of a frame, registered if need be. Null for a stranger whose place is not given.
  std::shared_ptr<EntityOtherPlayer> GetEntityPlayer(const PacketPlayerEntityInfo& frame) const;
  void HandleSyncCmd(const Value& data) const;
  void HandleGeneral_Debug(const Value& data) const;

  RUZ& ruz_ = Use<RUZ>();
  GeneralGameWorld& world_;
  std::optional<std::string> userName_;
  std::shared_ptr<EntityMainPlayer> player_;
  std::shared_ptr<ClientDataHandler> dataHandler_;
  std::shared_ptr<Connection> connection_;
  bool logout_ = false;
  bool idsChecked_ = false;
  /// Whether the server has admitted the player on the present connection.
  bool admitted_ = false;
  /// From a refused login until the world is left.
  bool leaving_ = false;
  /// From the start of an attempt until it succeeds or the next one is due.
  bool isConnecting_ = false;
  bool isReconnection_ = false;
  std::chrono::seconds reconnectionDelay_ = kFirstDelay;
  /// The wait before the next login without a play token; it grows as reconnectionDelay_ does up
  /// to kLongestTokenDelay, and is back at the first once a login succeeds.
  std::chrono::seconds tokenDelay_ = kFirstDelay;
  bool tokenWaited_ = false;
  /// From a login refused for want of a token until the next is made.
  bool waitingForToken_ = false;
  /// Since the last wait that ran its time, a login has been made early for the service's answer.
  bool wokenEarly_ = false;
  Timer retry_;
  std::optional<std::string> playToken_;
  /// Whether the login again that is under way brings the earlier token, for the service gave none.
  bool lackedFreshToken_ = false;
  /// The name of the last RenewIdentity that logged in anew.
  std::string renewedFor_;
  Lifetime tokenRequest_;
};

}  // namespace tovimar::ruz
