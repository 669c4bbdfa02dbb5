#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::host {

inline constexpr std::string_view kWorldLoaded = "WorldLoaded";
inline constexpr std::string_view kWorldUnloaded = "WorldUnloaded";
/// After the game mode has changed; the second name is the one of the older listeners.
inline constexpr std::string_view kModeChanged = "ModeChanged";
inline constexpr std::string_view kGameModeChange = "game_mode_change";

/// The host's named notifications. Unlike a filter's handlers, listeners answer nothing.
class Events {
 public:
  using Listener = std::function<void(const Value& detail)>;

  Subscription AddEventListener(std::string_view name, Listener listener) {
    return signals_[std::string(name)].Connect(std::move(listener));
  }

  void DispatchEvent(std::string_view name, const Value& detail = {}) const {
    if (const auto found = signals_.find(name); found != signals_.end()) found->second.Emit(detail);
  }

 private:
  StringMap<Signal<const Value&>> signals_;
};

}  // namespace tovimar::host
