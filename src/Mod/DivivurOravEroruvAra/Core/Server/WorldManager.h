#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"

namespace tovimar::ruz {

/// The worlds of one runtime state, by key: `Use<WorldManager>()`. It ticks once a minute.
class WorldManager {
 public:
  WorldManager();

  /// `no` tells apart the copies of one id and name.
  std::string GenerateWorldKey(std::string_view worldId, std::string_view worldName = "1",
                               int no = 1) const;
  /// False for a world that is full.
  bool IsAvailableWorldKey(std::string_view worldKey) const;
  /// The first available key from that number on.
  std::string GetWorldKey(std::string_view worldId, std::string_view worldName, int no = 1) const;

  /// The requested key holds, even for a full world, if it fits this state and the id and name.
  std::shared_ptr<World> GetWorld(WorldRequest request, bool isNewNoExist);
  std::shared_ptr<World> GetWorldByKey(std::string_view worldKey) const;
  /// For a login that would open a new copy here, as the last server list tells: the copy of its
  /// world that runs elsewhere with room, the fullest first. Nothing for a login that names a key
  /// of this state, or that a copy here takes, unless that copy has merged into another: then that
  /// other.
  std::optional<WorldServerContent> FindCopyElsewhere(const WorldRequest& request) const;
  /// Whether the last server list has a live lesson's copy of the request's world on another state
  /// or server.
  bool IsLessonElsewhere(const WorldRequest& request) const;
  bool IsExistWorld(std::string_view worldKey) const { return worldMap_.contains(worldKey); }
  /// False for a world that has been removed, even when another has its key by now.
  bool IsRunning(const World& world) const;
  /// Removes the world at once, if it still runs, so that the next login makes its key anew.
  void Remove(const World& world);

  std::size_t GetWorldCount() const { return worldMap_.size(); }
  int GetClientCount() const;
  /// The players online in all worlds of this state, kept as they join and leave, so that a login
  /// need not count them all: one that has gone silent counts until its world's tick drops it.
  int GetOnlineClientCount() const { return onlineClientCount_; }
  /// Called by a world's players as one joins (1) or leaves (-1) its online list.
  void CountOnline(int change) { onlineClientCount_ += change; }
  /// The totals of worlds and of online players, and the latter for each world.
  Statistics GetWorldClientCount() const;
  std::optional<WorldInfo> GetWorldInfo(std::string_view worldKey) const;
  WorldInfos GetAllWorldInfo() const;

  /// Removes the deserted worlds, at once or after the configured delay, and ticks the others.
  void Tick();

 private:
  struct Entry {
    std::shared_ptr<World> world;
    /// When a tick first found it deserted, in seconds since 1970.
    std::optional<std::int64_t> desertedSince;
  };

  std::string KeyStem(std::string_view worldId, std::string_view worldName) const;
  bool IsDueForRemoval(Entry& entry) const;

  const Config& config_ = Use<Config>();
  const std::string worldKeyPrefix_;
  StringMap<Entry> worldMap_;
  int onlineClientCount_ = 0;
  Timer timer_;
};

}  // namespace tovimar::ruz
