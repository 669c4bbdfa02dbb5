#include "Mod/DivivurOravEroruvAra/Core/Server/ServerRegistry.h"

#include <algorithm>
#include <span>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {
namespace {

constexpr Duration kSweepPeriod = 60s;
constexpr std::int64_t kClientCountPerRate = 20;

/// Text and a number stay apart.
std::string WorldOf(const Value& worldId, std::string_view worldName) {
  return fmt::format("{}\n{}", json::Encode(worldId), worldName);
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

/// The fuller world ranks higher, until it reaches its last places, which are kept as a buffer.
std::int64_t Rate(std::int64_t clientCount, std::int64_t maxClientCount) {
  if (clientCount + kClientCountPerRate > maxClientCount) return 0;
  return (clientCount + kClientCountPerRate - 1) / kClientCountPerRate;
}

/// Its outer address, which clients are sent to; none for a server that has given none.
std::optional<std::string> Identity(const ServerRecord& server) {
  const auto port = server.outerPort.ToText();
  if (!server.outerIp || !port) return std::nullopt;
  return fmt::format("{}:{}", *server.outerIp, *port);
}

ServerRegistry::Selection Select(const ServerRecord& server, std::optional<std::string> worldKey,
                                 std::optional<std::string> threadName) {
  return {server.outerIp, server.outerPort, std::move(worldKey), std::move(threadName)};
}

}  // namespace

ServerRegistry::ServerRegistry(std::string knownServersFile)
    : knownServersFile_(std::move(knownServersFile)) {
  const auto saved = fs::ReadFile(fs::Resolve(knownServersFile_));
  if (!saved) return;
  const auto record = json::Decode(*saved);
  // A list, or one kept while its start waited for servers that it could not name.
  const Value* known = !record ? nullptr : record->IsRecord() ? &(*record)["servers"] : &*record;
  if (!known || !known->IsList()) {
    Use<RUZ>().WARN.Format("{} holds no list of servers; none is waited for", knownServersFile_);
    return;
  }
  isShortRecord_ = record->IsRecord() && (*record)["short"].IsTruthy();
  for (const Value& server : known->Items()) {
    if (const std::string* name = server.AsString()) awaited_.insert(*name);
  }
  if (awaited_.empty()) return;
  rebuildUntil_ = UnixTime() + kRebuildDuration.count();
  // Those that have not come back by then leave the record, though nobody asks meanwhile.
  rebuildEnd_ = Timer::After(kRebuildDuration, [this] { (void)IsRebuilt(); });
  Use<RUZ>().INFO.Format("waiting up to {} s for the {} servers that were linked before",
                         kRebuildDuration.count(), awaited_.size());
}

ServerRecord* ServerRegistry::GetServer(const std::string& nid, bool isNewNotExist) {
  if (isNewNotExist) return &servers_[nid];
  const auto found = servers_.find(nid);
  return found == servers_.end() ? nullptr : &found->second;
}

const ServerRecord* ServerRegistry::GetServer(const std::string& nid) const {
  const auto found = servers_.find(nid);
  return found == servers_.end() ? nullptr : &found->second;
}

const ServerRecord& ServerRegistry::StoreServerInfo(const std::string& nid, ServerReport report) {
  ServerRecord& server = *GetServer(nid, true);
  if (!report.innerIp) report.innerIp = server.innerIp;
  if (!report.outerIp) report.outerIp = server.outerIp;
  if (report.innerPort.IsNil()) report.innerPort = server.innerPort;
  if (report.outerPort.IsNil()) report.outerPort = server.outerPort;
  const ServerSection& own = config_.Server();
  report.maxClientCount = report.maxClientCount.value_or(own.maxClientCount);
  report.threadCount = ClampThreadCount(report.threadCount.value_or(own.threadCount));
  report.threadMaxClientCount = report.threadMaxClientCount.value_or(own.threadMaxClientCount);

  const auto before = Identity(server);
  static_cast<ServerReport&>(server) = std::move(report);
  server.lastTick = UnixTime();
  UpdateServerInfo(server);
  const auto identity = Identity(server);
  // A server that is back under a new link while the old one has not been seen to close: the old
  // record is that server's past, and its copies are the same worlds.
  for (auto other = servers_.begin(); identity && other != servers_.end();) {
    if (other->first == nid || Identity(other->second) != identity) {
      ++other;
      continue;
    }
    for (auto& [world, copies] : copies_) {
      for (Copy& copy : copies) {
        if (copy.server == other->first) copy.server = nid;
      }
    }
    other = servers_.erase(other);
  }
  if (before != identity) SaveKnownServers();
  return server;
}

bool ServerRegistry::StoreWorldInfo(const std::string& nid, const Value& report) {
  ServerRecord* const found = GetServer(nid);
  const std::string* key = report["worldKey"].AsString();
  const auto clientCount = FromValue<int>(report["clientCount"]);
  if (!found || !key || !clientCount) return false;

  ServerRecord& server = *found;
  server.lastTick = UnixTime();
  const auto known = server.worlds.find(*key);
  const int before = known == server.worlds.end() ? 0 : known->second.clientCount;
  if (clientCount != 0) {
    WorldInfo& world = server.worlds[*key];
    Value merged = ToValue(world);
    merged.MutableRecord().Merge(report.Fields());
    world = *FromValue<WorldInfo>(merged);
    deleted_.erase(*key);
    if (Copy* copy = FindCopy(nid, world)) {
      // Those who have arrived no longer hold a reservation.
      for (int arrived = *clientCount - before; arrived > 0 && !copy->reservations.empty();
           --arrived) {
        Forget(copy->reservations.front());
        copy->reservations.pop_front();
      }
    } else {
      Adopt(nid, world);
    }
  } else if (config_.Brindlemoor().IsDelayDelWorld && !HasMerged(nid, *key)) {
    deleted_.try_emplace(*key, PendingDeletion{server.lastTick, nid});
  } else {
    server.worlds.erase(*key);
  }
  // A copy that is gone is forgotten, unless players are on their way to it.
  if (!server.worlds.contains(*key)) ExpireReservations();
  UpdateServerInfo(server);
  return true;
}

bool ServerRegistry::HasMerged(const std::string& nid, const std::string& worldKey) const {
  const ServerRecord& server = servers_.at(nid);
  const auto world = server.worlds.find(worldKey);
  if (world == server.worlds.end()) return false;
  const auto copies =
      copies_.find(WorldOf(world->second.worldId, world->second.worldName.value_or("")));
  return copies != copies_.end() && std::ranges::any_of(copies->second, [&](const Copy& copy) {
           return copy.server == nid && copy.worldKey == worldKey && copy.isMerging;
         });
}

void ServerRegistry::RemoveServer(const std::string& nid) {
  const auto server = servers_.find(nid);
  if (server == servers_.end()) return;
  const std::string identity = Identity(server->second).value_or(nid);
  for (auto& [of, copies] : copies_) {
    const std::string& world = of;
    std::erase_if(copies, [&](const Copy& copy) {
      if (copy.server != nid) return false;
      // Its link may only have been cut: the copy that opens in its place keeps room for them.
      const auto reported = server->second.worlds.find(copy.worldKey);
      if (reported != server->second.worlds.end() && reported->second.clientCount > 0) {
        lost_[world] = {
            .players = reported->second.clientCount, .since = UnixTime(), .server = identity};
      }
      return true;
    });
  }
  servers_.erase(server);
  std::erase_if(lost_, [now = UnixTime()](const auto& entry) {
    return now - entry.second.since >= kAwaitSeconds;
  });
  SaveKnownServers();
}

void ServerRegistry::SaveKnownServers() {
  // Those still awaited stay in it, until the wait for them is over: a restart before they are
  // back waits for them too.
  std::set<std::string> servers = UnixTime() < rebuildUntil_ ? awaited_ : std::set<std::string>();
  for (const auto& [nid, server] : servers_) {
    if (const auto identity = Identity(server)) servers.insert(*identity);
  }
  Value known = List(servers.begin(), servers.end());
  // While it waits for servers that it cannot name, the record is short of them: a start meanwhile
  // waits for those too, as this one does, once one says that it was linked before. It is written
  // whole when that wait is over.
  if (const std::int64_t now = UnixTime(); now < unnamedUntil_) {
    known = Record{{"servers", std::move(known)}, {"short", true}};
    if (!saveLater_.IsActive()) {
      saveLater_ =
          Timer::After(std::chrono::seconds(unnamedUntil_ - now), [this] { SaveKnownServers(); });
    }
  }
  const fs::Path file = fs::Resolve(knownServersFile_);
  if (const auto made = fs::CreateFolder(file.parent_path()); !made) return;
  if (const auto written = fs::WriteFile(file, json::Encode(known)); !written) {
    Use<RUZ>().WARN.Format("cannot keep the list of the linked servers: {}", written.Message());
  }
}

bool ServerRegistry::IsRebuilt() {
  const std::int64_t now = UnixTime();
  if (!awaited_.empty() && now >= rebuildUntil_) {
    Use<RUZ>().WARN.Format("{} servers that were linked before have not come back",
                           awaited_.size());
    awaited_.clear();
    SaveKnownServers();
  }
  return awaited_.empty() && now >= unnamedUntil_;
}

void ServerRegistry::MarkReported(const std::string& nid, bool linkedBefore) {
  const ServerRecord* server = GetServer(nid);
  if (!server) return;
  const std::int64_t now = UnixTime();
  const std::int64_t window = kRebuildDuration.count();
  // A short record names some of those that are on their way: the others, unnamed, may be too.
  if (linkedBefore && unnamedUntil_ == 0 && now - startedAt_ < window &&
      (isShortRecord_ || IsRebuilt())) {
    unnamedUntil_ = now + window;
    Use<RUZ>().WARN.Format(
        "{} was linked to this cluster before, and {}: new copies and token claims wait {} s for "
        "those that may come back",
        Identity(*server).value_or(nid),
        isShortRecord_ ? "the record of the servers was kept short by a start that had lost it"
                       : "none is known to wait for: the record of the servers is lost",
        window);
    SaveKnownServers();
  }
  const auto identity = Identity(*server);
  if (identity) awaited_.erase(*identity);
  // Its copies that were to merge have done so at their reports; the others are no more.
  const std::string from = identity.value_or(nid);
  for (auto& [world, copies] : copies_) {
    for (Copy& copy : copies) {
      if (copy.awaited > 0 && copy.awaitedFrom == from) copy.awaited = 0;
    }
  }
  std::erase_if(lost_, [&](const auto& entry) { return entry.second.server == from; });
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
  ExpireReservations();
}

void ServerRegistry::ExpireReservations() {
  for (auto world = copies_.begin(); world != copies_.end();) {
    ExpireReservations(world->second);
    world = world->second.empty() ? copies_.erase(world) : std::next(world);
  }
}

void ServerRegistry::ExpireReservations(std::vector<Copy>& copies) {
  const std::int64_t now = UnixTime();
  std::erase_if(copies, [&](Copy& copy) {
    while (!copy.reservations.empty() &&
           now - copy.reservations.front().since >= kReservationSeconds) {
      Forget(copy.reservations.front());
      copy.reservations.pop_front();
    }
    // Nobody came, or the world has gone: the next player is placed anew.
    return copy.reservations.empty() && !servers_.at(copy.server).worlds.contains(copy.worldKey);
  });
}

ServerRegistry::Copy* ServerRegistry::FindCopy(const std::string& nid, const WorldInfo& world) {
  const auto copies = copies_.find(WorldOf(world.worldId, world.worldName.value_or("")));
  if (copies == copies_.end()) return nullptr;
  for (Copy& copy : copies->second) {
    if (copy.server == nid && copy.worldKey == world.worldKey) return &copy;
  }
  // A server that made the key in its own way still made the copy that it was sent to.
  for (Copy& copy : copies->second) {
    if (copy.server == nid && copy.threadName == world.threadName &&
        !servers_.at(nid).worlds.contains(copy.worldKey)) {
      copy.worldKey = world.worldKey;
      return &copy;
    }
  }
  return nullptr;
}

void ServerRegistry::Adopt(const std::string& nid, const WorldInfo& world) {
  const std::string of = WorldOf(world.worldId, world.worldName.value_or(""));
  copies_[of].push_back({.world = of,
                         .server = nid,
                         .threadName = world.threadName.value_or(std::string(Runtime::kMainState)),
                         .worldKey = world.worldKey,
                         .isAdopted = true});
}

std::int64_t ServerRegistry::Reserved(const std::string& nid,
                                      std::optional<std::string_view> thread) const {
  const std::int64_t now = UnixTime();
  const auto isExpired = [now](const Reservation& reservation) {
    return now - reservation.since >= kReservationSeconds;
  };
  std::int64_t reserved = 0;
  for (const auto& [world, copies] : copies_) {
    for (const Copy& copy : copies) {
      if (copy.server == nid && (!thread || copy.threadName == *thread)) {
        reserved += std::ranges::end(copy.reservations) -
                    std::ranges::partition_point(copy.reservations, isExpired) + Kept(copy);
      }
    }
  }
  return reserved;
}

std::int64_t ServerRegistry::Kept(const Copy& copy) const {
  // As most copies keep nothing, and every question counts what all keep.
  if (copy.awaited == 0 && copy.room == 0) return 0;
  const std::int64_t now = UnixTime();
  const bool awaits = copy.awaited > 0 && now - copy.awaitedSince < kAwaitSeconds;
  // A lesson's room from the answer that opened its copy, as long as a reservation counts, and
  // then while its world runs: one of its people who only asks, again and again, keeps his own
  // place and no more.
  const bool runs = now - copy.openedAt < kReservationSeconds ||
                    servers_.at(copy.server).worlds.contains(copy.worldKey);
  // Nor more than its world holds, which its worker reports once it runs.
  const std::int64_t expected =
      std::min(std::max(awaits ? copy.awaited : 0, runs ? copy.room : 0), MaxClientCount(copy));
  // Those who have come, or are on their way, are counted as they are.
  return expected == 0 ? 0 : std::max<std::int64_t>(0, expected - Load(copy));
}

bool ServerRegistry::IsToBeTakenOver(const Copy& copy) const {
  if (!copy.isForLesson) return false;
  const ServerRecord& server = servers_.at(copy.server);
  const auto world = server.worlds.find(copy.worldKey);
  return world != server.worlds.end() && !world->second.isLesson.value_or(false);
}

std::int64_t ServerRegistry::Load(const Copy& copy) const {
  const ServerRecord& server = servers_.at(copy.server);
  const auto world = server.worlds.find(copy.worldKey);
  // Those whom others let in there go at the room's first login.
  const std::int64_t reported =
      world == server.worlds.end() || IsToBeTakenOver(copy) ? 0 : world->second.clientCount;
  return reported + std::ssize(copy.reservations);
}

std::int64_t ServerRegistry::MaxClientCount(const Copy& copy) const {
  const ServerRecord& server = servers_.at(copy.server);
  const auto world = server.worlds.find(copy.worldKey);
  // A copy of another kind that the room is sent to is made anew as a lesson's at its first login:
  // until its worker says so, it holds what a lesson's world holds, not what it held before.
  if (world != server.worlds.end() && world->second.maxClientCount > 0 && !IsToBeTakenOver(copy)) {
    return world->second.maxClientCount;
  }
  return config_.World().maxClientCount;
}

bool ServerRegistry::HasRoomFor(const Copy& copy, std::int64_t players, bool pastItsState) const {
  const ServerRecord& server = servers_.at(copy.server);
  if (!IsAlive(server) || Load(copy) + players > MaxClientCount(copy)) return false;
  // The places that the copy keeps are those of the players who are to come: they take them, which
  // changes nothing in its state's and server's counts, however full others have made those.
  const std::int64_t kept = Kept(copy), needed = std::max(players, kept) - kept;
  if (needed == 0) return true;
  if (server.totalClientCount + Reserved(copy.server) + needed > *server.maxClientCount) {
    return false;
  }
  if (pastItsState) return true;
  const auto thread = server.threads.find(copy.threadName);
  const std::int64_t inThread = thread == server.threads.end() ? 0 : thread->second.clientCount;
  return inThread + Reserved(copy.server, copy.threadName) + needed <= *server.threadMaxClientCount;
}

bool ServerRegistry::IsLesson(const std::string& nid, const std::string& worldKey) const {
  const ServerRecord* server = GetServer(nid);
  if (!server) return false;
  const auto world = server->worlds.find(worldKey);
  return world != server->worlds.end() && world->second.isLesson.value_or(false);
}

bool ServerRegistry::IsLesson(const Copy& copy) const {
  return copy.isForLesson || IsLesson(copy.server, copy.worldKey);
}

std::optional<ServerRegistry::Copy> ServerRegistry::OpenCopy(const Value& worldId,
                                                             const std::string& worldName,
                                                             bool besideLessons,
                                                             std::int64_t room) const {
  // The least loaded worker server, in its least loaded state, where both have the room; and the
  // places that are left in the two.
  struct Place {
    std::string server, thread;
    std::int64_t left = 0;
  };
  const auto place = [&](std::int64_t needed) -> std::optional<Place> {
    std::optional<Place> best;
    std::int64_t bestLoad = 0;
    for (const auto& [nid, server] : servers_) {
      if (!server.isWorkerServer || !IsAlive(server)) continue;
      const std::int64_t load = server.totalClientCount + Reserved(nid);
      if (load + needed > *server.maxClientCount || (best && load >= bestLoad)) continue;
      const std::string* thread = nullptr;
      std::int64_t threadLoad = 0;
      for (const auto& [name, record] : server.threads) {
        // The main state takes worlds only on a server that has no other.
        if (name == Runtime::kMainState && server.threads.size() > 1) continue;
        const std::int64_t inThread = record.clientCount + Reserved(nid, name);
        if (inThread + needed > *server.threadMaxClientCount || (thread && inThread >= threadLoad))
          continue;
        thread = &name;
        threadLoad = inThread;
      }
      if (!thread) continue;
      best = Place{.server = nid,
                   .thread = *thread,
                   .left = std::min(*server.maxClientCount - load,
                                    *server.threadMaxClientCount - threadLoad)};
      bestLoad = load;
    }
    return best;
  };
  auto placed = place(std::max<std::int64_t>(1, room));
  if (!placed && room > 1) placed = place(1);
  if (!placed) return std::nullopt;
  const std::string* least = &placed->server;
  const std::string* thread = &placed->thread;
  const ServerRecord& server = servers_.at(*least);

  // The key that the worker state would give it: the lowest number that no copy has there.
  // For one who may not know of a lesson, its copy's key is as free as it would be without it.
  const auto copies = copies_.find(WorldOf(worldId, worldName));
  const auto recorded = [&](const std::string& key) -> const Copy* {
    if (copies == copies_.end()) return nullptr;
    const auto found = std::ranges::find_if(copies->second, [&](const Copy& copy) {
      return copy.server == *least && copy.worldKey == key;
    });
    return found == copies->second.end() ? nullptr : &*found;
  };
  const auto taken = [&](const std::string& key) {
    const Copy* copy = recorded(key);
    if (besideLessons && (IsLesson(*least, key) || (copy != nullptr && copy->isForLesson))) {
      return false;
    }
    return server.worlds.contains(key) || copy != nullptr;
  };
  std::string key;
  for (int no = 1; key.empty() || taken(key); ++no) {
    key = fmt::format("{}_{}_{}_{}_{}_{}", server.outerIp.value_or(""), server.outerPort.TextOr(""),
                      *thread, worldId.TextOr("nil"), worldName, no);
  }
  // A copy keeps no more than its state and server have left, for a lesson's room that fits
  // nowhere whole or for the players of a lost copy bigger than that: more would be counted
  // against the state's own places, and the very players whom it keeps them for would find no
  // room in it.
  Copy copy{.world = WorldOf(worldId, worldName),
            .server = *least,
            .threadName = *thread,
            .worldKey = key,
            .room = std::min(room, placed->left),
            .openedAt = UnixTime()};
  if (const auto lost = lost_.find(copy.world);
      lost != lost_.end() && UnixTime() - lost->second.since < kAwaitSeconds) {
    copy.awaited = std::min(lost->second.players, placed->left);
    copy.awaitedSince = lost->second.since;
    copy.awaitedFrom = lost->second.server;
  }
  return copy;
}

ServerRegistry::Selection ServerRegistry::Reserve(Copy& copy, const Holder& holder,
                                                  std::int64_t places, bool isOfTheLesson) {
  const ServerRecord& server = servers_.at(copy.server);
  if (!holder) return Select(server, copy.worldKey, copy.threadName);
  if (!holder->empty()) {
    Release(*holder);
    places = 1;
    heldBy_[*holder] = copy.world;
  }
  for (std::int64_t place = 0; place < places; ++place) {
    copy.reservations.push_back(
        {.since = UnixTime(), .holder = *holder, .isOfTheLesson = isOfTheLesson});
  }
  return Select(server, copy.worldKey, copy.threadName);
}

void ServerRegistry::Release(const std::string& holder) {
  const auto held = heldBy_.find(holder);
  if (held == heldBy_.end()) return;
  if (const auto copies = copies_.find(held->second); copies != copies_.end()) {
    for (Copy& copy : copies->second) {
      std::erase_if(copy.reservations,
                    [&](const Reservation& reservation) { return reservation.holder == holder; });
    }
  }
  heldBy_.erase(held);
}

void ServerRegistry::Forget(const Reservation& reservation) {
  if (!reservation.holder.empty()) heldBy_.erase(reservation.holder);
}

ServerRegistry::Grant ServerRegistry::ClaimToken(const std::string& key, std::int64_t expires,
                                                 const std::string& nid, const std::string& run) {
  const auto [claim, owner, isNew] = ClaimOf(key, expires, nid, run);
  if (isNew) {
    claim.grantedAt = UnixMilliseconds();
    claim.isGranted = true;
  }
  if (claim.server != owner) return {};
  // Started anew since, it knows nothing of the login that the token made in its earlier run.
  if (!run.empty() && claim.run != run) return {};
  return {.granted = true, .grantedAt = claim.grantedAt};
}

ServerRegistry::Found ServerRegistry::ClaimOf(const std::string& key, std::int64_t expires,
                                              const std::string& nid, const std::string& run) {
  const std::int64_t now = UnixTime();
  // A claim is kept a little past the expiry, which the servers judge with some leeway.
  constexpr std::int64_t kLeeway = 60;
  while (!claimExpiries_.empty() && claimExpiries_.begin()->first + kLeeway < now) {
    claims_.erase(claimExpiries_.begin()->second);
    claimExpiries_.erase(claimExpiries_.begin());
  }
  // A server is known by its outer address, which stays when it links anew.
  const ServerRecord* server = GetServer(nid);
  std::string owner = server ? Identity(*server).value_or(nid) : nid;
  const auto [claim, isNew] =
      claims_.try_emplace(key, Claim{.expires = expires, .server = owner, .run = run});
  if (isNew) claimExpiries_.emplace(expires, key);
  return {.claim = claim->second, .owner = std::move(owner), .isNew = isNew};
}

std::vector<std::pair<std::string, std::string>> ServerRegistry::KeepClaims(
    const Value& tokens, const std::string& nid, const std::string& run) {
  std::vector<std::pair<std::string, std::string>> revoked;
  for (const Value& token : tokens.Items()) {
    const std::string* key = token.At(0).AsString();
    const auto expires = token.At(1).ToInteger();
    if (!key || !expires) continue;
    const auto grantedAt = token.At(2).ToInteger();
    const Found found = ClaimOf(*key, *expires, nid, run);
    Claim& claim = found.claim;
    const std::string& owner = found.owner;
    if (claim.server == owner) {
      // Its record of the token came through its start anew: this run knows of the login.
      claim.run = run;
      if (!claim.grantedAt) claim.grantedAt = grantedAt;
      continue;
    }
    // Admitted at two servers, the token is held wrongly by the later. Granted here first to the
    // other, it was granted there after this one admitted it, which was before this control server
    // started: so it was, whatever the clock of the start that granted this one said, which is not
    // this start's. Else the times of two earlier grants tell, where both are known. Once taken
    // back from a server, it is the later there for good.
    const bool wasTakenBack = std::ranges::find(claim.takenFrom, owner) != claim.takenFrom.end();
    const bool isOthersLater =
        !wasTakenBack &&
        (claim.isGranted || (grantedAt && claim.grantedAt && *grantedAt < *claim.grantedAt));
    if (!isOthersLater) {
      revoked.emplace_back(*key, nid);
      if (!wasTakenBack) claim.takenFrom.push_back(owner);
      continue;
    }
    for (const auto& [other, record] : servers_) {
      if (Identity(record).value_or(other) == claim.server) revoked.emplace_back(*key, other);
    }
    std::vector<std::string> takenFrom = std::move(claim.takenFrom);
    takenFrom.push_back(claim.server);
    claim = {.expires = claim.expires,
             .server = owner,
             .run = run,
             .grantedAt = grantedAt,
             .takenFrom = std::move(takenFrom)};
  }
  return revoked;
}

std::optional<std::pair<std::int64_t, std::int64_t>> ServerRegistry::CountUnheld() {
  ++unheld_;
  const std::int64_t now = UnixTime();
  if (now - unheldLoggedAt_ < kUnheldLogPeriod) return std::nullopt;
  unheldLoggedAt_ = now;
  return std::pair(std::exchange(unheld_, 0), std::exchange(dropped_, 0));
}

bool ServerRegistry::MayHold(const std::string& holder) {
  const std::int64_t now = UnixTime();
  // Forgotten once their window is over, lest the askers of a day add up.
  if (asking_.size() > 100'000) {
    std::erase_if(asking_,
                  [&](const auto& entry) { return now - entry.second.since >= kHolderWindow; });
  }
  Asking& asking = asking_[holder];
  if (now - asking.since >= kHolderWindow) asking = {.since = now};
  return ++asking.count <= kMostHeldQuestions;
}

bool ServerRegistry::MayAnswerUnheld() {
  const std::int64_t now = UnixTime();
  if (now != unheldSecond_) {
    unheldSecond_ = now;
    unheldThisSecond_ = 0;
  }
  if (++unheldThisSecond_ <= kMostUnheldPerSecond) return true;
  ++dropped_;
  return false;
}

std::int64_t ServerRegistry::CountReservations() const {
  std::int64_t count = 0;
  for (const auto& [world, copies] : copies_) {
    for (const Copy& copy : copies) count += std::ssize(copy.reservations);
  }
  return count;
}

std::optional<ServerRegistry::Selection> ServerRegistry::SelectWorldServerByWorldKey(
    const std::optional<std::string>& worldKey, const Holder& holder, const LessonClaim& claim) {
  if (!worldKey) return std::nullopt;
  ExpireReservations();
  if (holder && !holder->empty()) Release(*holder);
  for (const auto& [nid, server] : servers_) {
    if (!IsAlive(server)) continue;
    if (const auto pinned = server.worldServers.find(*worldKey);
        pinned != server.worldServers.end()) {
      return Select(server, worldKey, pinned->second.threadName);
    }
    if (const auto world = server.worlds.find(*worldKey); world != server.worlds.end()) {
      const bool isOfTheLesson =
          claim == play_token::Lesson{.world = world->second.worldId.ToText().value_or(""),
                                      .code = world->second.worldName.value_or("")};
      // As for a key that none has, to one who may not know of it.
      if (world->second.isLesson.value_or(false) && !isOfTheLesson) return std::nullopt;
      Copy* copy = FindCopy(nid, world->second);
      if (!copy) return Select(server, worldKey, world->second.threadName);
      // So too where the room has been sent to another's copy, which its first login is yet to
      // make the lesson's: a place held there by the key would keep one of the room out of it.
      if (IsLesson(*copy) && !isOfTheLesson) return std::nullopt;
      if (!copy->isMerging) return Reserve(*copy, holder, 1, isOfTheLesson);
      // Its players are leaving it for the copy that stays.
      return SelectWorldServerByWorldIdAndName(
          world->second.worldId, world->second.worldName.value_or(""), true, holder, claim);
    }
  }
  return std::nullopt;
}

std::optional<ServerRegistry::Selection> ServerRegistry::SelectWorldServerByWorldIdAndName(
    const Value& worldId, const std::string& worldName, bool mayOpen, const Holder& holder,
    const LessonClaim& claim) {
  ExpireReservations();
  // The place that he held no longer keeps him from the one that he asks for now.
  if (holder && !holder->empty()) Release(*holder);
  const std::string of = WorldOf(worldId, worldName);
  const auto found = copies_.find(of);
  const std::span<Copy> copies =
      found == copies_.end() ? std::span<Copy>() : std::span(found->second);
  const bool isOfTheLesson =
      claim == play_token::Lesson{.world = worldId.ToText().value_or(""), .code = worldName};
  // A copy opened for the lesson is its own before its first login has been reported: the room
  // asks one after another, and the first may still be on his way to it when the others ask.
  const auto isHidden = [&](const Copy& copy) { return !isOfTheLesson && IsLesson(copy); };
  // One who may not know that a lesson runs under this code is answered as for a code under which
  // none runs, and holds nothing.
  const bool hides = std::ranges::any_of(copies, isHidden);
  const Holder& asker = hides ? std::nullopt : holder;
  // The lesson's own people go where its copy has room, however full others have made its state:
  // the state's count balances the cluster, and a second copy would part the pupils from their
  // teacher. Whom the room lets in, the education service has decided; how many its server takes
  // in all, the server.
  const auto fits = [&](const Copy& copy) { return HasRoomFor(copy, 1, isOfTheLesson); };
  // Where the lesson runs, its people go to its copies alone: another under its code is one that
  // outsiders made before it ran, and one of the room who went there would open a second lesson,
  // without his teacher.
  const auto isLesson = [&](const Copy& copy) { return IsLesson(copy); };
  const bool runs = isOfTheLesson && std::ranges::any_of(copies, isLesson);
  Copy* best = nullptr;
  std::int64_t bestRate = -1;
  for (Copy& copy : copies) {
    if (copy.isMerging || isHidden(copy) || !fits(copy) || (runs && !isLesson(copy))) continue;
    const std::int64_t rate = Rate(Load(copy), MaxClientCount(copy));
    if (rate <= bestRate) continue;
    bestRate = rate;
    best = &copy;
  }
  std::optional<Copy> opened;
  // The first of a lesson's room to come opens its copy where the whole room fits, and keeps the
  // places there for the others: the pupils come after their teacher, and another lesson's teacher
  // would otherwise be sent to the same state before they came, and its pupils to second copies.
  // A further copy, of a room larger than its world, keeps only the places of the rest: the others
  // are in its copies that run, or on their way there.
  std::int64_t elsewhere = 0;
  if (isOfTheLesson) {
    for (const Copy& copy : copies) {
      if (!copy.isMerging && IsLesson(copy)) elsewhere += Load(copy);
    }
  }
  const std::int64_t room =
      isOfTheLesson ? std::min<std::int64_t>(std::max<std::int64_t>(0, claim->places - elsewhere),
                                             config_.World().maxClientCount)
                    : 0;
  if (!best && mayOpen) opened = OpenCopy(worldId, worldName, hides, room);
  // One who cannot be told holds nothing, so that a flood of such questions neither fills the
  // servers nor opens copies: he is told where the copy would be, and it opens only for a player
  // whom the worker admits.
  if (!asker) {
    if (best) return Select(servers_.at(best->server), best->worldKey, best->threadName);
    if (opened) return Select(servers_.at(opened->server), opened->worldKey, opened->threadName);
    return std::nullopt;
  }
  if (opened) {
    best = &copies_[of].emplace_back(std::move(*opened));
    // Its players are awaited here now, if any.
    lost_.erase(of);
  }

  DebugChannel& info = Use<RUZ>().INFO;
  if (!best) {
    if (mayOpen) info({"分配错误，没有可分配的服务节点，请检查服务器状态"});
    return std::nullopt;
  }
  // The first of the room to be sent to a copy makes it the lesson's. Others who asked under the
  // code before hold no place there from now on, as they would be sent elsewhere if they asked
  // now: their places, held by accounts that cost nothing, would keep the room out of its copy for
  // as long as a reservation counts, and its pupils would open a second one.
  if (isOfTheLesson && !IsLesson(*best)) {
    best->isForLesson = true;
    std::erase_if(best->reservations, [&](const Reservation& reservation) {
      if (reservation.isOfTheLesson) return false;
      Forget(reservation);
      return true;
    });
  }
  Selection chosen = Reserve(*best, holder, 1, isOfTheLesson);
  info.Format("即将分配给 {}:{}", chosen.ip.value_or("nil"), chosen.port.ToString());
  return chosen;
}

std::optional<ServerRegistry::Merge> ServerRegistry::MergeTarget(const std::string& nid,
                                                                 const std::string& worldKey) {
  const ServerRecord* server = GetServer(nid);
  if (!server) return std::nullopt;
  const auto world = server->worlds.find(worldKey);
  if (world == server->worlds.end()) return std::nullopt;
  const auto copies =
      copies_.find(WorldOf(world->second.worldId, world->second.worldName.value_or("")));
  if (copies == copies_.end()) return std::nullopt;
  ExpireReservations(copies->second);
  const auto merging = std::ranges::find_if(copies->second, [&](const Copy& copy) {
    return copy.server == nid && copy.worldKey == worldKey;
  });
  if (merging == copies->second.end() || !merging->isAdopted || merging->isMerging) {
    return std::nullopt;
  }
  // Stays a copy of its own, as one split by the limits, unless one of the two takes the other.
  merging->isAdopted = false;
  const auto merge = [&](Copy& going, Copy& staying) {
    going.isMerging = true;
    going.awaited = staying.awaited = 0;
    Use<RUZ>().INFO.Format("world {} merges into {}", going.worldKey, staying.worldKey);
    const std::int64_t players = Load(going);
    return Merge{.server = going.server,
                 .worldKey = going.worldKey,
                 .into = Reserve(staying, kAnybody, players)};
  };
  const std::int64_t players = Load(*merging);
  // A lesson's players are its own people, who join its copy past its state's count: so do they
  // when its copies become one, lest a lesson that they filled so stay split for good.
  const bool isLesson = IsLesson(nid, worldKey);
  for (auto copy = copies->second.begin(); copy != merging; ++copy) {
    if (copy->isMerging) continue;
    // The room that it kept for the players of this one is theirs.
    const std::int64_t awaited = std::exchange(copy->awaited, 0);
    if (HasRoomFor(*copy, players, isLesson)) return merge(*merging, *copy);
    copy->awaited = awaited;
  }
  // Where the copies that opened meanwhile all went to one state, which has no room for the players
  // of this one, the few who came to it come here: a world split for good would never see its
  // players meet again, nor the blocks that they wrote.
  for (auto copy = copies->second.begin(); copy != merging; ++copy) {
    if (!copy->isMerging && HasRoomFor(*merging, Load(*copy), isLesson)) {
      return merge(*copy, *merging);
    }
  }
  return std::nullopt;
}

std::optional<std::string> ServerRegistry::ServerOfCopy(const std::string& worldKey) const {
  for (const auto& [world, copies] : copies_) {
    for (const Copy& copy : copies) {
      if (copy.worldKey == worldKey && !copy.isMerging) return copy.server;
    }
  }
  return std::nullopt;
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

// A live lesson's key is its code, which its room alone is to know: it counts, but is not named.
Statistics ServerRegistry::GetStatisticsInfo() const {
  Statistics statistics{.totalServerCount = std::ssize(servers_)};
  std::set<std::string> lessons;
  for (const auto& [nid, server] : servers_) {
    std::int64_t& clients = statistics.serverClientCounts[nid];
    for (const auto& [name, thread] : server.threads) clients += thread.clientCount;
    statistics.totalClientCount += clients;
    for (const auto& [key, world] : server.worlds) {
      if (world.isLesson.value_or(false)) {
        lessons.insert(key);
      } else {
        statistics.worldClientCounts[key] += world.clientCount;
      }
    }
  }
  statistics.totalWorldCount = std::ssize(statistics.worldClientCounts) + std::ssize(lessons);
  return statistics;
}

std::map<std::string, int> ServerRegistry::GetWorldsPeoNum() const {
  std::map<std::string, int> counts;
  for (const auto& [nid, server] : servers_) {
    for (const auto& [key, world] : server.worlds) {
      if (world.clientCount > 1 && !world.isLesson.value_or(false)) counts[key] = world.clientCount;
    }
  }
  return counts;
}

}  // namespace tovimar::ruz
