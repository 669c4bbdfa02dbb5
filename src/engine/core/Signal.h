#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"

namespace tovimar {

/// Handlers in registration order that may come and go, and may destroy the list, while it is
/// walked: a handler added meanwhile waits for the next walk, a removed one is not called again.
template <typename Handler>
class HandlerList {
 public:
  HandlerList() = default;
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;
  ~HandlerList() {
    for (const auto& slot : *slots_) slot->connected = false;
  }

  Subscription Add(Handler handler) {
    const auto slot = std::make_shared<Slot>(Slot{std::move(handler)});
    slots_->push_back(slot);
    return Subscription([weakSlots = std::weak_ptr(slots_), weakSlot = std::weak_ptr(slot)] {
      const auto slots = weakSlots.lock();
      const auto removed = weakSlot.lock();
      if (!slots || !removed) return;
      removed->connected = false;
      std::erase(*slots, removed);
    });
  }

  template <typename Visit>
  void ForEach(Visit&& visit) const {
    if (slots_->empty()) return;
    const Slots snapshot = *slots_;
    for (const auto& slot : snapshot) {
      if (slot->connected) visit(slot->handler);
    }
  }

  bool empty() const { return slots_->empty(); }

  /// Disconnects the handlers that `match` picks, also while they are being dispatched.
  template <typename Match>
  void RemoveIf(Match&& match) {
    std::erase_if(*slots_, [&](const std::shared_ptr<Slot>& slot) {
      if (!match(slot->handler)) return false;
      slot->connected = false;
      return true;
    });
  }

 private:
  struct Slot {
    Handler handler;
    bool connected = true;
  };
  using Slots = std::vector<std::shared_ptr<Slot>>;

  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

/// A synchronous notification within one runtime state, with the guarantees of HandlerList.
template <typename... Arguments>
class Signal {
 public:
  using Handler = std::function<void(Arguments...)>;

  Subscription Connect(Handler handler) { return handlers_.Add(std::move(handler)); }
  void Emit(Arguments... arguments) const {
    handlers_.ForEach([&](const Handler& handler) { handler(arguments...); });
  }
  bool HasHandlers() const { return !handlers_.empty(); }

 private:
  HandlerList<Handler> handlers_;
};

}  // namespace tovimar
