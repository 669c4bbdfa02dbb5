/*
 * Holds the parts of the combat state that need more than a plain field: hit points derived from
 * the player's record, a timed resource load, and a world record that follows the load and unload
 * events.
 */
#include "host/combat/Combat.h"

#include "host/core/Events.h"
#include "host/online/GlobalStore.h"
#include "host/world/WorldCommon.h"

namespace tovimar::host {

// With no record, or an add-on that is not an integer, the result is 1200; an add-on of 300 gives
// 1500.
std::int64_t MsgHandler::GetMaxHP() const {
  const auto& record = Use<Combat>().localuser;
  const auto addOn = record ? (*record)[kAddOnHP].AsInteger() : std::nullopt;
  return kBaseHP + addOn.value_or(0);
}

bool ItemManager::SyncGlobalStore() const { return !GlobalStore::Templates().empty(); }

void ObjectManager::SyncEssentialCombatResourceMini(std::function<void()> loaded) {
  std::erase_if(loading_, [](const Timer& timer) { return !timer.IsActive(); });
  loading_.push_back(Timer::After(kLoadTime, [this, loaded = std::move(loaded)] {
    // Set before the callback, so that code called from it already sees the resources as loaded.
    loaded_ = true;
    if (loaded) loaded();
  }));
}

WorldManager::WorldManager() {
  Events& events = Use<Events>();
  loaded_ = events.AddEventListener(kWorldLoaded, [this](const Value&) { Fill(); });
  unloaded_ = events.AddEventListener(kWorldUnloaded, [this](const Value&) { current_ = {}; });
  // A world may be open already when this is first used, and its load event would not come again.
  Fill();
}

void WorldManager::Fill() {
  const WorldCommon& world = Use<WorldCommon>();
  current_ = {};
  if (world.GetWorldDirectory().empty()) return;
  current_.Set("name", world.GetWorldInfo()["name"]);
  current_.Set("worldpath", world.GetWorldDirectory());
}

}  // namespace tovimar::host
