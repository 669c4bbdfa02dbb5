#include "Mod/DivivurOravEroruvAra/Core/Server/ServerRegistry.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {
namespace {

constexpr Duration kSweepPeriod = 60s;
constexpr std::int64_t kClientCountPerRate = 20;
/// Longer than a client takes from the answer to its login, and the world to report.
constexpr std::int64_t kPlacementSeconds = 30;

std::string WorldOf(const Value& worldId, std::string_view worldName) {
  return fmt::format("{}\n{}", worldId.ToString(), worldName);
}

bool IsAlive(const ServerRecord& server) {
  return UnixTime() - server.lastTick < ServerRegistry::ServerAliveDuration.count();
}

ThreadRecord& ThreadOf(ServerRecord& server, const std::string& name) {
  return server.threads.try_emplace(name, ThreadRecord{.threadName = name}).first->second;
}

std::string LeastLoadedThread(const ServerRecord& server) {
  const ThreadRecord* least = nullptr;
  for (const auto& [name, thread] : server.threads) {
    if (name == Runtime::kMainState) continue;
    if (!least || thread.clientCount < least->clientCount) least = &thread;
  }
  return least ? least->threadName : std::string(Runtime::kMainState);
}

void UpdateServerInfo(ServerRecord& server) {
  ThreadOf(server, std::string(Runtime::kMainState));
  for (std::int64_t no = 1; no <= server.threadCount; ++no)
    ThreadOf(server, RUZ::GetWorkerThreadName(no));
  for (auto& [name, thread] : server.threads) thread.clientCount = 0;

  server.totalWorldCount = std::ssize(server.worlds);
  server.totalClientCount = 0;
  for (const auto& [key, world] : server.worlds) {
    server.totalClientCount += world.clientCount;
    if (!world.threadName || !server.threads.contains(*world.threadName)) {
      Use<RUZ>().ERROR.Format("线程不存在: {}", world.threadName.value_or("nil"));
    }
    if (world.threadName) ThreadOf(server, *world.threadName).clientCount += world.clientCount;
  }
  server.defaultThreadName = LeastLoadedThread(server);
}

bool HasRoom(const ServerRecord& server, const WorldInfo& world) {
  return world.clientCount < world.maxClientCount && world.threadName &&
         server.threads.at(*world.threadName).clientCount < server.threadMaxClientCount;
}

/// The fuller world ranks higher, until it reaches its last places, which are kept as a buffer.
std::int64_t Rate(const WorldInfo& world) {
  if (world.clientCount + kClientCountPerRate > world.maxClientCount) return 0;
  return (world.clientCount + kClientCountPerRate - 1) / kClientCountPerRate;
}

ServerRegistry::Selection Select(const ServerRecord& server, std::optional<std::string> worldKey,
                                 std::optional<std::string> threadName) {
  return {server.outerIp, server.outerPort, std::move(worldKey), std::move(threadName)};
}

}  // namespace

const ServerRecord& ServerRegistry::StoreServerInfo(const std::string& nid, ServerReport report) {
  ServerRecord& server = servers_[nid];
  if (!report.innerIp) report.innerIp = server.innerIp;
  if (!report.outerIp) report.outerIp = server.outerIp;
  if (report.innerPort.IsNil()) report.innerPort = server.innerPort;
  if (report.outerPort.IsNil()) report.outerPort = server.outerPort;
  const ServerSection& own = config_.Server();
  report.maxClientCount = report.maxClientCount.value_or(own.maxClientCount);
  report.threadCount = ClampThreadCount(report.threadCount.value_or(own.threadCount));
  report.threadMaxClientCount = report.threadMaxClientCount.value_or(own.threadMaxClientCount);

  static_cast<ServerReport&>(server) = std::move(report);
  server.lastTick = UnixTime();
  UpdateServerInfo(server);
  return server;
}

bool ServerRegistry::StoreWorldInfo(const std::string& nid, const Value& report) {
  const auto found = servers_.find(nid);
  const std::string* key = report["worldKey"].AsString();
  const auto clientCount = FromValue<int>(report["clientCount"]);
  if (found == servers_.end() || !key || !clientCount) return false;

  ServerRecord& server = found->second;
  server.lastTick = UnixTime();
  if (clientCount != 0) {
    WorldInfo& world = server.worlds[*key];
    Value merged = ToValue(world);
    merged.MutableRecord().Merge(report.Fields());
    world = *FromValue<WorldInfo>(merged);
    deleted_.erase(*key);
  } else if (config_.Brindlemoor().IsDelayDelWorld) {
    deleted_.try_emplace(*key, PendingDeletion{server.lastTick, nid});
  } else {
    server.worlds.erase(*key);
  }
  UpdateServerInfo(server);
  return true;
}

void ServerRegistry::EnsureSweep() {
  if (!config_.Brindlemoor().IsDelayDelWorld || sweep_.IsActive()) return;
  sweep_ = Timer::Every(0s, kSweepPeriod, [this] { Sweep(); });
}

void ServerRegistry::Sweep() {
  std::erase_if(deleted_, [this](const auto& entry) {
    const auto& [worldKey, pending] = entry;
    if (UnixTime() - pending.lastTime <= config_.Brindlemoor().DelayDelWorldTime.count())
      return false;
    if (const auto server = servers_.find(pending.server); server != servers_.end()) {
      server->second.worlds.erase(worldKey);
    }
    return true;
  });
}

std::optional<ServerRegistry::Selection> ServerRegistry::SelectWorldServerByWorldKey(
    const std::optional<std::string>& worldKey) const {
  if (!worldKey) return std::nullopt;
  for (const auto& [nid, server] : servers_) {
    if (!IsAlive(server)) continue;
    if (const auto pinned = server.worldServers.find(*worldKey);
        pinned != server.worldServers.end()) {
      return Select(server, worldKey, pinned->second.threadName);
    }
    if (const auto world = server.worlds.find(*worldKey); world != server.worlds.end()) {
      return Select(server, worldKey, world->second.threadName);
    }
  }
  return std::nullopt;
}

std::optional<ServerRegistry::Selection> ServerRegistry::SelectWorldServerByWorldIdAndName(
    const Value& worldId, const std::string& worldName) {
  std::optional<Selection> best;
  std::int64_t bestRate = -1;
  const ServerRecord* leastLoaded = nullptr;
  const std::string* leastLoadedNid = nullptr;
  for (const auto& [nid, server] : servers_) {
    if (!IsAlive(server) || server.totalClientCount >= server.maxClientCount) continue;
    for (const auto& [key, world] : server.worlds) {
      if (world.worldId != worldId || world.worldName != worldName) continue;
      if (!HasRoom(server, world) || Rate(world) <= bestRate) continue;
      bestRate = Rate(world);
      best = Select(server, key, world.threadName);
    }
    if (server.isWorkerServer &&
        (!leastLoaded || server.totalClientCount < leastLoaded->totalClientCount)) {
      leastLoaded = &server;
      leastLoadedNid = &nid;
    }
  }
  const std::string world = WorldOf(worldId, worldName);
  if (best) {
    placements_.erase(world);
  } else if (auto placed = Placed(world)) {
    best = std::move(placed);
  } else if (leastLoaded) {
    best = Select(*leastLoaded, std::nullopt, leastLoaded->defaultThreadName);
    placements_[world] = {*leastLoadedNid, *best->threadName, UnixTime()};
  }

  DebugChannel& info = Use<RUZ>().INFO;
  if (best) {
    info.Format("即将分配给 {}:{}", best->ip.value_or("nil"), best->port.ToString());
  } else {
    info({"分配错误，没有可分配的服务节点，请检查服务器状态"});
  }
  return best;
}

std::optional<ServerRegistry::Selection> ServerRegistry::Placed(const std::string& world) {
  std::erase_if(placements_, [](const auto& entry) {
    return UnixTime() - entry.second.since > kPlacementSeconds;
  });
  const auto placed = placements_.find(world);
  if (placed == placements_.end()) return std::nullopt;
  const auto server = servers_.find(placed->second.server);
  if (server == servers_.end() || !IsAlive(server->second) ||
      server->second.totalClientCount >= server->second.maxClientCount) {
    placements_.erase(placed);
    return std::nullopt;
  }
  return Select(server->second, std::nullopt, placed->second.threadName);
}

List ServerRegistry::GetAvailableServers() const {
  List alive;
  for (const auto& [nid, server] : servers_) {
    if (IsAlive(server)) {
      alive.push_back(ToValue(server));
    } else {
      Use<RUZ>().WARN.Format("服务不可用: ip = {}, port = {}", server.outerIp.value_or("nil"),
                             server.outerPort.ToString());
    }
  }
  return alive;
}

Statistics ServerRegistry::GetStatisticsInfo() const {
  Statistics statistics{.totalServerCount = std::ssize(servers_)};
  for (const auto& [nid, server] : servers_) {
    std::int64_t& clients = statistics.serverClientCounts[nid];
    for (const auto& [name, thread] : server.threads) clients += thread.clientCount;
    statistics.totalClientCount += clients;
    for (const auto& [key, world] : server.worlds)
      statistics.worldClientCounts[key] += world.clientCount;
  }
  statistics.totalWorldCount = std::ssize(statistics.worldClientCounts);
  return statistics;
}

std::map<std::string, int> ServerRegistry::GetWorldsPeoNum() const {
  std::map<std::string, int> counts;
  for (const auto& [nid, server] : servers_) {
    for (const auto& [key, world] : server.worlds) {
      if (world.clientCount > 1) counts[key] = world.clientCount;
    }
  }
  return counts;
}

}  // namespace tovimar::ruz
