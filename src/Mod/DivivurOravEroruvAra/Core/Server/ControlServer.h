#pragma once

#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ServerRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {

/// The control server's end of one connection: a worker server that reports, or a client that asks
/// where its world is. Anyone may ask; reports are taken only from Config::IsKnownServer. On a
/// server with keys a place is reserved only for an asker whose play token checks, one for each
/// user; others are told the way and hold nothing.
class ControlServer : public HandlingConnection {
 public:
  ControlServer() { registry_.EnsureSweep(); }

  /// Fetches the cloud configuration anew for this state.
  static bool UpdateConfig();

  void HandleWorldServer(PacketWorldServer& packet) override;
  void HandleGeneral(PacketGeneral& packet) override;
  void HandleDisconnection(std::string_view reason) override;

 private:
  /// The world id, name and key of a question, as the log shows them.
  static std::array<std::string, 3> Shown(const PacketWorldServer& packet);
  /// The questions that one link may ask; a client asks once, a link that asks more is closed.
  static constexpr int kMostQuestions = 32;

  struct Question {
    PacketWorldServer packet;
    ServerRegistry::Holder holder;
    ServerRegistry::LessonClaim lesson;
  };

  /// Who the asker is, and the lesson that he may enter, by the play token that the question
  /// carries. `keyAwaited`, where given, is set when the token's service's key is still awaited.
  static Question Asking(const PacketWorldServer& packet, const std::optional<std::string>& token,
                         bool* keyAwaited = nullptr);
  /// Answers the question, or has it wait for the table to be rebuilt.
  void Ask(Question question);
  /// For a question whose token waits for its service's key: asks it again once the key has been
  /// tried again (PlayTokens::AfterNextTry).
  void AwaitKey(PacketWorldServer packet, std::string token);
  /// False while the answer has to wait for the table to be rebuilt.
  bool Answer(Question question);
  void HandleServerInfo(const Value& data);
  void HandleMergedWrites(const Value& data);
  void HandleWorldInfo(const Value& data);
  void HandleServerList(const Value& data);
  void HandleStatisticsInfo(const Value& data);
  /// Whether the peer's reports are taken: it is at a trusted address, and has proved that it knows
  /// the cluster's secret. Until it has, the first report gets the challenge.
  bool MayReport();
  bool IsTrustedAddress();
  void HandleProof(const Value& data);
  void HandleClaimToken(const Value& data);
  void HandleUsedTokens(const Value& data);
  void HandleAllReported(const Value& data);
  /// Until the servers that it knew are back, it cannot know what they admitted.
  bool AnswerClaim(const Value& data);

  ServerRegistry& registry_ = Use<ServerRegistry>();
  /// Judged once, so that a stranger is logged once.
  std::optional<bool> isTrustedAddress_;
  std::optional<std::string> challenge_;
  bool isProven_ = false;
  /// The run that the worker names with its proof, made anew at each start of its process; empty
  /// for a worker of an earlier build.
  std::string run_;
  Timer serverListAnswer_, statisticsAnswer_;
  /// The client's requests that wait for the table to be rebuilt, in their order.
  std::deque<Question> waiting_;
  /// Those that wait for the next try of their service's key, with their tokens, and how far the
  /// link is with that try.
  std::vector<std::pair<PacketWorldServer, std::string>> keyWaiting_;
  PlayTokens::KeyTry keyTry_ = PlayTokens::KeyTry::None;
  int questions_ = 0;
  Timer waitingAnswer_;
  std::deque<Value> waitingClaims_;
  Timer claimAnswer_;
};

}  // namespace tovimar::ruz
