#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "engine/core/Result.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz {

/// What the servers of one cluster share, and with which a worker and its control server prove to
/// each other that they are of it: `Runtime::Current().Shared<ClusterSecret>()`, loaded by the main
/// state at start. The control server sends each link that reports a fresh challenge, and takes its
/// reports only once it has answered with the challenge's HMAC-SHA256 under the secret; with that
/// answer the worker sends a challenge of its own, and takes the control server's word only once
/// it has been answered in turn. So the secret itself never crosses the network, an answer seen on
/// the way is good for no other link, and neither side's answer passes for the other's.
class ClusterSecret {
 public:
  /// Where a process that is given no secret keeps the one that it makes at its first start, in
  /// its data folder (mode 0600).
  static constexpr std::string_view kMadeFile = "ruz/cluster.secret";

  /// Who answers a challenge: each side's answer is its own, so that one cannot be sent back for
  /// the other.
  enum class Side { kWorker, kControl };

  explicit ClusterSecret(Runtime& /*runtime*/) {}

  /// `Server.clusterSecret`, else the file that `Server.clusterSecretFile` names (beside the
  /// configuration, unless its path is absolute), else kMadeFile, made when it is missing. Fails,
  /// saying why, when the secret that the configuration names cannot be read or is empty.
  Result<> Load(const ServerSection& server);

  /// A fresh challenge for a link.
  static std::string Challenge();
  /// `side`'s answer to a challenge.
  std::string Prove(std::string_view challenge, Side side) const;
  /// Whether `proof` is `side`'s answer to `challenge`, in a time that does not tell how nearly.
  bool Checks(std::string_view challenge, std::string_view proof, Side side) const;

 private:
  mutable std::mutex mutex_;
  std::string secret_;
};

}  // namespace tovimar::ruz
