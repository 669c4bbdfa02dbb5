#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

// What worker servers and the control server tell each other in general packets.

namespace tovimar::ruz {

namespace report {
inline constexpr std::string_view kServerInfo = "ServerInfo";
inline constexpr std::string_view kServerList = "ServerList";
inline constexpr std::string_view kWorldInfo = "WorldInfo";
inline constexpr std::string_view kStatisticsInfo = "StatisticsInfo";
/// To a worker: send the players of a world to the copy that stays, with the writes since.
inline constexpr std::string_view kMergeWorld = "MergeWorld";
/// The block writes of a world that merges, on their way to the copy that stays.
inline constexpr std::string_view kMergedWrites = "MergedWrites";
/// To a worker that reports on a link not yet proven: {challenge}.
inline constexpr std::string_view kChallenge = "Challenge";
/// From it: {proof, challenge}, the challenge's HMAC under the cluster's secret (ClusterSecret),
/// and a challenge of its own; the control server, once the proof checks, answers it with {proof}.
/// Until then the worker sends nothing but its ServerInfo and takes nothing but these two.
inline constexpr std::string_view kProof = "Proof";
/// From a worker that is about to admit a play token for the first time: {id, token, expires}.
inline constexpr std::string_view kClaimToken = "ClaimToken";
/// The answer: {id, granted}; not granted when another server of the cluster has admitted it.
inline constexpr std::string_view kTokenClaim = "TokenClaim";
/// From a worker that has linked anew: {tokens}, [token, expires] of each that it has admitted.
inline constexpr std::string_view kUsedTokens = "UsedTokens";
/// From a worker that has linked anew, after the reports of all that it holds.
inline constexpr std::string_view kAllReported = "AllReported";
/// To a worker: {token}, a play token that it admitted on a claim granted while another server,
/// which had admitted it before, was not yet back. Its player there goes.
inline constexpr std::string_view kRevokeToken = "RevokeToken";
}  // namespace report

/// Keeps a mistyped number from starting, or counting, threads without end.
inline std::int64_t ClampThreadCount(std::int64_t count) {
  return std::clamp<std::int64_t>(count, 0, 1024);
}

/// A world's population, as the state that holds it reports it.
struct WorldInfo {
  int clientCount = 0;
  std::int64_t maxClientCount = 0;
  std::optional<std::string> threadName;
  std::string worldKey;
  /// Text or a number; the two never compare equal.
  Value worldId;
  std::optional<std::string> worldName;
  /// True for a live lesson's world, whose name and key no list or answer shows outside it.
  std::optional<bool> isLesson;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("clientCount", self.clientCount);
    field("maxClientCount", self.maxClientCount);
    field("threadName", self.threadName);
    field("worldKey", self.worldKey);
    field("worldId", self.worldId);
    field("worldName", self.worldName);
    field("isLesson", self.isLesson);
    field(kUnknownFields, self.unknown);
  }
};

using WorldInfos = std::map<std::string, WorldInfo>;

/// Who is in a world, for the administrators' player pool.
struct WorldPlayers {
  std::string worldKey;
  /// A record for each player.
  List players;

  static void Fields(auto& self, auto&& field) {
    field("worldKey", self.worldKey);
    field("players", self.players);
  }
};

/// A world that the configuration ties to a server, and to a worker state if it has any.
struct PinnedWorld {
  std::string worldKey;
  std::optional<std::string> threadName;

  static void Fields(auto& self, auto&& field) {
    field("worldKey", self.worldKey);
    field("threadName", self.threadName);
  }
};

using PinnedWorlds = std::map<std::string, PinnedWorld>;

/// What a server says of itself.
struct ServerReport {
  bool isControlServer = false;
  bool isWorkerServer = false;
  std::optional<std::string> innerIp, outerIp;
  /// Text or a number.
  Value innerPort, outerPort;
  std::optional<std::int64_t> maxClientCount, threadCount, threadMaxClientCount;
  PinnedWorlds worldServers;
  Value serverId;

  static void Fields(auto& self, auto&& field) {
    field("isControlServer", self.isControlServer);
    field("isWorkerServer", self.isWorkerServer);
    field("innerIp", self.innerIp);
    field("outerIp", self.outerIp);
    field("innerPort", self.innerPort);
    field("outerPort", self.outerPort);
    field("maxClientCount", self.maxClientCount);
    field("threadCount", self.threadCount);
    field("threadMaxClientCount", self.threadMaxClientCount);
    field("worldServers", self.worldServers);
    field("serverId", self.serverId);
  }
};

struct ThreadRecord {
  std::int64_t clientCount = 0;
  std::string threadName;

  static void Fields(auto& self, auto&& field) {
    field("clientCount", self.clientCount);
    field("threadName", self.threadName);
  }
};

/// A server as the control server knows it. The report's three limits are always filled in.
struct ServerRecord : ServerReport {
  WorldInfos worlds;
  std::map<std::string, ThreadRecord> threads;
  std::int64_t totalWorldCount = 0;
  std::int64_t totalClientCount = 0;
  /// Where a new world goes.
  std::string defaultThreadName;
  /// The time of its last report, in seconds since 1970.
  std::int64_t lastTick = 0;

  static void Fields(auto& self, auto&& field) {
    ServerReport::Fields(self, field);
    field("worlds", self.worlds);
    field("threads", self.threads);
    field("totalWorldCount", self.totalWorldCount);
    field("totalClientCount", self.totalClientCount);
    field("defaultThreadName", self.defaultThreadName);
    field("lastTick", self.lastTick);
  }
};

/// The population of one server process's worlds.
struct WorkerTotals {
  std::int64_t totalWorldCount = 0;
  std::int64_t totalClientCount = 0;

  static void Fields(auto& self, auto&& field) {
    field("totalWorldCount", self.totalWorldCount);
    field("totalClientCount", self.totalClientCount);
  }
};

struct Statistics {
  std::int64_t totalClientCount = 0;
  std::int64_t totalWorldCount = 0;
  std::int64_t totalServerCount = 0;
  /// By world key.
  std::map<std::string, std::int64_t> worldClientCounts;
  /// By the server's peer id.
  std::map<std::string, std::int64_t> serverClientCounts;

  static void Fields(auto& self, auto&& field) {
    field("totalClientCount", self.totalClientCount);
    field("totalWorldCount", self.totalWorldCount);
    field("totalServerCount", self.totalServerCount);
    field("worldClientCounts", self.worldClientCounts);
    field("serverClientCounts", self.serverClientCounts);
  }
};

}  // namespace tovimar::ruz
