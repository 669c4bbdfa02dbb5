#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogin.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ServerDataHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorldManager.h"

namespace tovimar::ruz {

/// The server's end of one player's connection, in the runtime state that holds its world.
class NetServerHandler : public HandlingConnection {
 public:
  /// Names are stamped into every frame and listed to everybody, so long ones are refused.
  static constexpr std::size_t kLongestName = 256;
  static constexpr std::size_t kLongestWorldKey = 1024;
  /// A client that puts more into one list is disconnected.
  static constexpr std::size_t kMostFrames = 4096;
  static constexpr std::string_view kUsedElsewhere =
      "the play token has been used already at another server of the cluster";
  /// Why a login is refused whose token the control server has not judged in time.
  static constexpr std::string_view kClaimUnanswered =
      "the control server has not said in time whether the play token is new: try again later";
  /// Why a lesson's world refuses whoever is not of its room.
  static constexpr std::string_view kNotOfTheLesson =
      "the world is a live lesson's: only its teacher and the pupils whom the education service "
      "has let into its room may enter";

  /// Why a user who has tried too many codes of lessons, or names of copies, waits ({}: the
  /// seconds).
  static constexpr std::string_view kTooManyCodes =
      "too many logins under codes of rooms that the user is not in: try again in {} s";

  /// That of the last login, logged out or not; null before the first.
  Player* GetPlayer() const { return player_.get(); }
  /// At once, past the player's send queue.
  void SendPacketToPlayer(const WrittenPacket& packet) { AddPacketToSendQueue(packet); }
  /// The control server's answer to whether the token of the login that waits is new to the
  /// cluster (WorkerServer::ClaimToken), or that it gave none in time; with the time of the grant
  /// where the control server gives it (ServerRegistry::Grant).
  void OnTokenClaim(std::uint64_t id, bool granted, bool answered,
                    std::optional<std::int64_t> grantedAt = {});
  /// The cluster has taken back the token (PlayTokens::ClaimKey) that admitted this link's player:
  /// another server had admitted it first. The player goes, with his link.
  void OnTokenRevoked(std::string_view token);

 private:
  void HandlePlayerLogin(PacketPlayerLogin& packet) override;
  void HandlePlayerLogout(PacketPlayerLogout& packet) override;
  void HandleDisconnection(std::string_view reason) override;
  void HandlePlayerEntityInfo(PacketPlayerEntityInfo& packet) override;
  void HandlePlayerEntityInfoList(PacketPlayerEntityInfoList& packet) override;
  void HandleChat(host::PacketChat& packet) override;
  void HandleGeneral(PacketGeneral& packet) override;
  bool HandleMultiple(PacketMultiple& packet) override;
  void ReturnOverridingWrites(const PacketMultiple& packet);
  void HandleRoomStart(PacketRoomStart& packet) override;
  void OnAfterProcessPacket(const host::Packet* packet, const Value& msg) override;

  /// The packet as the others get it: stamped with this player as its sender.
  WrittenPacket Relay(const host::Packet& packet) const;
  void HandlePlayerRelogin();
  void HandleGeneral_Debug(PacketGeneral& packet);
  void HandleBrindleMoor(PacketGeneral& packet);

  /// A login with its token; one that is refused only for want of its service's key waits for the
  /// next try of that key, if the link has not had one.
  void LogIn(PacketPlayerLogin& packet, const std::string& token);
  void AwaitKey(const PacketPlayerLogin& packet, const std::string& token);
  void RefuseLogin(std::string_view reason);
  /// Holds the link's time to log in while a login waits for an answer from elsewhere: the
  /// cluster's word on its token, or the next try of its service's key.
  void HoldLogin();
  /// The login that waited is refused or sent elsewhere: the time to log in begins again, unless
  /// the link has a player logged in.
  void EndHold();
  /// The token's identity; none on a server without keys.
  Result<std::optional<play_token::Identity>> CheckIdentity(
      std::string_view token, PlayTokens::Admission* admission = nullptr) const;
  /// The login, once its token is known to be good in the whole cluster.
  void ContinueLogin(PacketPlayerLogin& packet, const WorldRequest& request,
                     std::optional<play_token::Identity> identity);
  void Admit(const WorldRequest& request, PacketPlayerLogin& login,
             std::optional<play_token::Identity> identity);
  void Register();
  void OpenLesson();
  /// Whether the player may be in this world: it is nobody's lesson, or his token names it.
  bool IsOfTheLesson(const Player& player) const;
  /// Logs out the players of the world whom its lesson does not admit, but this link's own, and
  /// closes their links; whether there were any.
  bool SendAwayStrangers(World& world) const;
  void Leave(std::string_view reason, bool toThePlayer = true);
  void GoOffline(std::string_view reason);
  void BroadcastWorldList() const;
  void ReportPopulation() const;
  void LogOnlineUserCount() const;

  server::PlayerManager& GetPlayerManager() const { return world_->GetPlayerManager(); }

  WorldManager& worldManager_ = Use<WorldManager>();
  WorkerServer& workerServer_ = Use<WorkerServer>();
  std::shared_ptr<World> world_;
  std::shared_ptr<Player> player_;
  /// A login whose token the control server is being asked about.
  struct PendingLogin {
    std::uint64_t id = 0;
    PacketPlayerLogin packet;
    WorldRequest request;
    std::optional<play_token::Identity> identity;
  };
  std::optional<PendingLogin> pendingLogin_;
  /// The tokens that the control server is being asked about from this link, by claim: one claim
  /// for each, however many logins bring it meanwhile.
  std::map<std::uint64_t, play_token::Identity> claims_;
  /// The login that waits for the next try of its service's key, and how far the link is with that
  /// try.
  struct AwaitedLogin {
    PacketPlayerLogin packet;
    std::string token;
  };
  std::optional<AwaitedLogin> awaitedLogin_;
  PlayTokens::KeyTry keyTry_ = PlayTokens::KeyTry::None;
  bool holdsLogin_ = false;
  std::uint64_t lastClaim_ = 0;
  std::unique_ptr<ServerDataHandler> dataHandler_ = ServerDataHandler::Create(*this);
};

}  // namespace tovimar::ruz
