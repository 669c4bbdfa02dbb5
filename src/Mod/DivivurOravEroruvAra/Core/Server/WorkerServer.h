#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ClusterSecret.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Records.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"

namespace tovimar::ruz {

/// A state's way to the control server: `Use<WorkerServer>()`. The main state's keeps the link,
/// from the moment it is made, and pushes the answers to the worker states; theirs pass reports on
/// to it and keep a copy of the answers.
class WorkerServer : public NetHandler {
 public:
  WorkerServer();

  // In any state.
  void SendServerInfo();
  void SendWorldInfo(const WorldInfo& world);
  void UpdateStatisticsInfo();
  void UpdatePlayerPool(const WorldPlayers& world);
  /// Writes of a copy that merges, for the server of the copy that stays.
  void SendMergedWrites(Value writes);
  /// Fetches the cloud configuration anew here and, from the main state, in every worker state.
  /// The result is this state's.
  bool UpdateConfig();
  /// Asks the control server whether a play token that this server is about to admit for the
  /// first time has been admitted by another server of the cluster. The answer goes to the
  /// NetServerHandler of `nid` in this state, as OnTokenClaim(`id`, granted, answered, grantedAt);
  /// without one
  /// within kClaimTimeout the claim is refused, unanswered. The time begins again when the claim is
  /// sent again, to a control server linked anew.
  void ClaimToken(const std::string& token, std::int64_t expires, const std::string& nid,
                  std::uint64_t id);
  /// Longer than a restarted control server may hold a claim: one that lost its record of servers
  /// may hear only after 20 s that it did, and then waits 20 s more for them.
  static constexpr Duration kClaimTimeout = 45s;

  // The control server's last answers, as they came: a list of ServerRecord, this server's own,
  // and Statistics. Each is an empty record until then.
  const Value& GetServerList() const { return serverList_; }
  const Value& GetServerInfo() const { return serverInfo_; }
  const Value& GetStatisticsInfo() const { return statisticsInfo_; }
  void SetServerList(Value list);
  /// The "BrindleMoor" list of the worlds in the last server list, made and compressed once for
  /// all the broadcasts until the next one. A lesson's own players get one that has their world
  /// too, made for them (`ownLesson`, their world's key).
  WrittenPacket GetWorldListPacket(std::string_view ownLesson = {});
  void SetServerInfo(Value server) { serverInfo_ = std::move(server); }
  void SetStatisticsInfo(Value statistics) { statisticsInfo_ = std::move(statistics); }

  // The last reports of every world that this process has had; only the main state has them.
  const WorldInfos& GetWorlds() const { return worlds_; }
  const Record& GetPlayerPool() const { return playerPool_; }
  WorkerTotals Statistics() const;

  void HandleGeneral(PacketGeneral& packet) override;
  void HandleDisconnection(std::string_view reason) override;

 private:
  void OnRelay(std::string_view action, const Value& data);
  void RelayToWorld(std::string_view action, const Value& data) const;
  void SendMsgToMainThread(std::string_view action, Value data = {}) const;
  void SendMsgToWorkerThread(std::string_view action, const Value& data = {}) const;

  void ConnectControlServer();
  void OnConnected();
  /// This server and its worlds, as the control server is to know them.
  void ReportAll();
  void Report(std::string_view action, Value data = {});

  const Config& config_ = Use<Config>();
  const bool isMain_ = State::Current().IsMain();
  const AddressSection address_ = config_.WorkerServer();
  /// Where it reports: the control server's inner address (else its outer one).
  const std::string controlServerIp_ = config_.ControlServer().Ip();
  const std::string controlServerPort_ = config_.ControlServer().Port();

  Value serverList_ = Record();
  std::optional<WrittenPacket> worldListPacket_;
  Value serverInfo_ = Record();
  Value statisticsInfo_ = Record();
  WorldInfos worlds_;
  Record playerPool_;

  struct PendingClaim {
    std::string state, nid;
    std::uint64_t id = 0;
    Record claim;
    Instant since;
  };
  /// The main state's claims that have no answer yet, by the id sent.
  std::map<std::uint64_t, PendingClaim> claims_;
  std::uint64_t lastClaim_ = 0;
  Timer claimSweep_;
  void Pend(PendingClaim claim);
  void SendClaim(std::uint64_t id, const PendingClaim& claim);
  void AnswerClaim(const PendingClaim& claim, bool granted, bool answered = true,
                   std::optional<std::int64_t> grantedAt = {}) const;

  /// Answers the control server's challenge with a challenge of its own.
  void OnChallenge(const Value& data);
  /// Listens to the control server from now on if its answer checks, and leaves it otherwise.
  void OnControlProof(const Value& data);

  std::shared_ptr<Connection> connection_;
  bool isConnected_ = false;
  /// This link's challenge to the control server, once sent; until it has been answered nothing
  /// but the ServerInfo that asks for the control server's challenge is sent, and nothing but the
  /// two proofs is taken: a process at the control server's address that does not know the
  /// cluster's secret learns no world and no token, and can send no player anywhere.
  std::optional<std::string> challenge_;
  bool isControlProven_ = false;
  /// Whether this server has told a control server all that it holds, on an earlier link.
  bool hasReported_ = false;
  /// Names this start of the process to the control server with each proof, so that a claim made
  /// in an earlier run (whose admissions a worker started without its data folder has lost) is
  /// told from one that this run asks again after its link dropped.
  const std::string run_ = isMain_ ? ClusterSecret::Challenge() : std::string();
  Timer sendServerInfoTimer_;
  Timer reconnectTimer_;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz
