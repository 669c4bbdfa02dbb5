/*
 * Keeps the worlds of one runtime state in worldMap_ and decides which copy of a world a login
 * gets. Keys are built from the server's outer address, the state's name, the world's id and name
 * and a copy number, so a key's prefix tells whether it belongs here. GetWorld finds or makes a
 * local copy, while FindCopyElsewhere and IsLessonElsewhere search the server list that
 * WorkerServer holds. The timer drives Tick, which ticks worlds in use and drops deserted ones.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/WorldManager.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

namespace tovimar::ruz {
namespace {

constexpr Duration kTickPeriod = 1min;

std::string KeyPrefix(const AddressSection& server) {
  return fmt::format("{}_{}_{}", server.outerIp.value_or(""), server.outerPort.value_or(""),
                     State::Current().Name());
}

}  // namespace

// config_ is declared before worldKeyPrefix_, which is made from it. timer_ is declared last, so
// it starts when the other members exist and is destroyed before the map that its callback walks.
WorldManager::WorldManager()
    : worldKeyPrefix_(KeyPrefix(config_.WorkerServer())),
      timer_(Timer::Every(kTickPeriod, [this] { Tick(); })) {}

std::string WorldManager::KeyStem(std::string_view worldId, std::string_view worldName) const {
  // The closing underscore keeps names apart that begin alike: the stem for name "1" ends in "_1_"
  // and so does not fit a key of name "12".
  return fmt::format("{}_{}_{}_", worldKeyPrefix_, worldId, worldName);
}

std::string WorldManager::GenerateWorldKey(std::string_view worldId, std::string_view worldName,
                                           int no) const {
  return KeyStem(worldId, worldName) + std::to_string(no);
}

bool WorldManager::IsAvailableWorldKey(std::string_view worldKey) const {
  const auto world = GetWorldByKey(worldKey);
  // A key without a world counts as available, which is what ends the search in GetWorldKey.
  return !world || world->GetOnlineClientCount() < world->GetMaxClientCount();
}

// Counts up from `no` past full copies. With copies 1 and 2 full and no copy 3, the result is the
// key of copy 3; once copy 1 has room or is removed, its key is given again.
std::string WorldManager::GetWorldKey(std::string_view worldId, std::string_view worldName,
                                      int no) const {
  while (!IsAvailableWorldKey(GenerateWorldKey(worldId, worldName, no))) ++no;
  return GenerateWorldKey(worldId, worldName, no);
}

std::shared_ptr<World> WorldManager::GetWorld(WorldRequest request, bool isNewNoExist) {
  // An empty key, or one of another state, server, id or name, does not fit the stem and is
  // replaced by the first available one.
  if (!request.worldKey.starts_with(KeyStem(request.worldId, request.worldName))) {
    request.worldKey = GetWorldKey(request.worldId, request.worldName);
  }
  auto world = GetWorldByKey(request.worldKey);
  if (world || !isNewNoExist) return world;
  world = std::make_shared<World>(std::move(request));
  // The key is read from the world, as the request has been moved into it. The new entry has no
  // desertedSince, so a delay before removal starts only at a tick that finds the world deserted.
  worldMap_[world->GetWorldKey()] = {world};
  return world;
}

std::shared_ptr<World> WorldManager::GetWorldByKey(std::string_view worldKey) const {
  const auto found = worldMap_.find(worldKey);
  return found == worldMap_.end() ? nullptr : found->second.world;
}

bool WorldManager::IsLessonElsewhere(const WorldRequest& request) const {
  for (const Value& server : Use<WorkerServer>().GetServerList().Items()) {
    for (const auto& [key, entry] : server["worlds"].Fields()) {
      // Looked at for many a login, so the record is not read whole.
      if (entry["isLesson"].IsTruthy() && entry["worldId"].TextOr() == request.worldId &&
          entry["worldName"].TextOr() == request.worldName &&
          !key.starts_with(worldKeyPrefix_ + "_")) {
        return true;
      }
    }
  }
  return false;
}

std::optional<WorldServerContent> WorldManager::FindCopyElsewhere(
    const WorldRequest& request) const {
  const bool namesOwnKey =
      request.worldKey.starts_with(KeyStem(request.worldId, request.worldName));
  const auto here = GetWorldByKey(namesOwnKey ? request.worldKey
                                              : GetWorldKey(request.worldId, request.worldName));
  // Tested before the own-key case below, so that a login naming the key of a merged copy is also
  // sent on.
  if (here && here->GetMergedInto()) return here->GetMergedInto();
  if (namesOwnKey || here) return std::nullopt;
  std::optional<WorldServerContent> best;
  // Starting from zero with a test for "no more than" passes over copies that report no clients,
  // among them those that have merged. Of copies with 0, 3, 7 and 10 clients and room for 10 each,
  // the one with 7 wins; of equals, the first met stays.
  int bestCount = 0;
  for (const Value& server : Use<WorkerServer>().GetServerList().Items()) {
    for (const auto& [key, entry] : server["worlds"].Fields()) {
      const auto world = FromValue<WorldInfo>(entry);
      if (!world || world->worldId.TextOr() != request.worldId ||
          world->worldName.value_or("") != request.worldName ||
          key.starts_with(worldKeyPrefix_ + "_") || world->clientCount <= bestCount ||
          world->clientCount >= world->maxClientCount) {
        continue;
      }
      bestCount = world->clientCount;
      best = WorldServerContent{.worldId = request.worldId,
                                .worldName = request.worldName,
                                .worldKey = key,
                                .ip = server["outerIp"].ToText(),
                                .port = server["outerPort"],
                                .threadName = world->threadName};
    }
  }
  return best;
}

bool WorldManager::IsRunning(const World& world) const {
  return GetWorldByKey(world.GetWorldKey()).get() == &world;
}

void WorldManager::Remove(const World& world) {
  // Erasing gives up only the manager's share: a handler that still holds the world keeps it
  // alive. If another world has taken the key, that one is left alone.
  if (IsRunning(world)) worldMap_.erase(world.GetWorldKey());
}

int WorldManager::GetClientCount() const {
  int count = 0;
  for (const auto& [key, entry] : worldMap_) count += entry.world->GetClientCount();
  return count;
}

Statistics WorldManager::GetWorldClientCount() const {
  Statistics counts{.totalWorldCount = std::ssize(worldMap_)};
  for (const auto& [key, entry] : worldMap_) {
    // The assignment on the right happens first, so one count is stored for the world and then
    // added to the total.
    counts.totalClientCount += counts.worldClientCounts[key] = entry.world->GetOnlineClientCount();
  }
  return counts;
}

std::optional<WorldInfo> WorldManager::GetWorldInfo(std::string_view worldKey) const {
  const auto world = GetWorldByKey(worldKey);
  return world ? std::optional(world->GetWorldInfo()) : std::nullopt;
}

WorldInfos WorldManager::GetAllWorldInfo() const {
  WorldInfos all;
  for (const auto& [key, entry] : worldMap_) all[key] = entry.world->GetWorldInfo();
  return all;
}

void WorldManager::Tick() {
  for (auto next = worldMap_.begin(); next != worldMap_.end();) {
    Entry& entry = next->second;
    if (!entry.world->IsDeserted()) {
      // Forgets the earlier time, so a world that was visited waits the full delay when it is next
      // deserted.
      entry.desertedSince.reset();
      entry.world->Tick();
      ++next;
    } else {
      next = IsDueForRemoval(entry) ? worldMap_.erase(next) : std::next(next);
    }
  }
}

bool WorldManager::IsDueForRemoval(Entry& entry) const {
  const auto& [isDelayed, delay] = config_.Brindlemoor();
  if (!entry.desertedSince) entry.desertedSince = UnixTime();
  // The comparison is strict. With a delay of 120 seconds and ticks exactly 60 apart, a world
  // stamped at 0 stays at 60 and 120 and goes at 180. Without a delay it goes at the tick that
  // first finds it deserted.
  return !isDelayed || UnixTime() - *entry.desertedSince > delay.count();
}

}  // namespace tovimar::ruz
