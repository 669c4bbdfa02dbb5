#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

class GslClient;

/// The host's card combat, as far as a world's local combat drives it. Each is `Use<T>()`.

/// The combat module: `Init`, and the player's combat record `localuser`.
struct Combat {
  /// Absent until a value is set.
  std::optional<Record> localuser;
  bool globalStoreReady = false;
  bool ready = false;

  void Init_OnGlobalStoreLoaded() { globalStoreReady = true; }
  void Init() { ready = true; }
  Record& LocalUser() { return localuser ? *localuser : localuser.emplace(); }
};

/// Carries combat messages and keeps the player's hit points and screens.
struct MsgHandler {
  static constexpr std::int64_t kBaseHP = 1200;
  /// The combat record's equipment add-on to the hit points.
  static constexpr std::string_view kAddOnHP = "addonlevel_hp_absolute";

  std::shared_ptr<GslClient> gslClient;
  std::int64_t currentHP = kBaseHP;
  bool screensShown = false;

  std::int64_t GetMaxHP() const;
  std::int64_t GetCurrentHP() const { return currentHP; }
  void SetCurrentHP(std::int64_t hp) { currentHP = hp; }
  void ResetUI() { screensShown = false; }
  void Init() { currentHP = GetMaxHP(); }
};

/// Makes and removes the arena and mob objects, and loads their resources.
class ObjectManager {
 public:
  static constexpr Duration kLoadTime = 500ms;

  /// Calls back once, when the essential resources have loaded.
  void SyncEssentialCombatResourceMini(std::function<void()> loaded);
  void DestroyAllArenaAndMobs() { ++destroyed_; }
  bool ResourcesLoaded() const { return loaded_; }
  int Destroyed() const { return destroyed_; }

 private:
  bool loaded_ = false;
  int destroyed_ = 0;
  std::vector<Timer> loading_;
};

/// The basic arena of the world's NPCs.
struct BasicArena {
  bool allowWithoutPetCombat = false;
  bool globalTimer = true;

  void EnableGlobalTimer(bool enable) { globalTimer = enable; }
};

/// The server's arena configurations and mob templates.
struct CombatServer {
  bool arenaConfigsLoaded = true;
  bool mobTemplatesLoaded = true;

  void UnloadAllConfigFiles() { arenaConfigsLoaded = false; }
  void ClearTemplates() { mobTemplatesLoaded = false; }
};

/// The world's NPCs.
struct NPC {
  int closings = 0;
  void OnWorldClosing() { ++closings; }
};

/// What the creator application does not start by itself: effects and spells.
struct CombatEffects {
  bool effectManager = false;
  bool spellPlayer = false;
};

/// The player's item bags.
struct ItemManager {
  /// Bag number to the item ids in it.
  std::map<int, std::vector<std::int64_t>> bags;

  /// Whether the global store of item kinds is at hand: it is built in, and holds the kinds.
  bool SyncGlobalStore() const;
};

/// The player's cards.
struct MyCardsManager {
  /// The combat deck: card item ids, 0 for an empty slot.
  std::vector<std::int64_t> combat_bags;
};

/// The host's world manager: the record of the current world, which combat may change in place.
/// It is made again from the open world at each world load; saving does not read it.
class WorldManager {
 public:
  WorldManager();

  Record& GetCurrentWorld() { return current_; }

 private:
  void Fill();

  Record current_;
  Subscription loaded_;
  Subscription unloaded_;
};

}  // namespace tovimar::host
