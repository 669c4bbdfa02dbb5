#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/store/StoreKey.h"
#include "engine/core/Fields.h"
#include "engine/core/Signal.h"
#include "engine/core/Text.h"

namespace tovimar::vudod {

/// The entries under one first segment of the store's keys. A subclass adds operations on them
/// as ordinary members, and publishes those that the host and scripts call by name.
class TypedStore {
 public:
  virtual ~TypedStore() = default;

  Value Get(std::string_view name) const;
  /// Nil removes the entry.
  void Set(std::string_view name, Value value);

  template <typename T>
  std::optional<T> Get(StoreKey<T> key) const {
    const auto entry = entries_.find(key.name);
    return entry == entries_.end() ? std::nullopt : FromValue<T>(entry->second.value);
  }
  template <typename T>
  void Set(StoreKey<T> key, const typename StoreKey<T>::Type& data) {
    Set(key.name, ToValue(data));
  }
  void Remove(StorePath key) { Set(key.name, {}); }

  template <typename T>
  std::shared_ptr<const T> View(StoreKey<T> key) const {
    using Snapshot = std::shared_ptr<const T>;
    const auto found = entries_.find(key.name);
    if (found == entries_.end()) return nullptr;
    const Entry& entry = found->second;
    if (const auto* snapshot = std::any_cast<Snapshot>(&entry.snapshot)) return *snapshot;
    auto data = FromValue<T>(entry.value);
    if (!data) return nullptr;
    return entry.snapshot.emplace<Snapshot>(std::make_shared<const T>(std::move(*data)));
  }

  /// Nil when there is none of that name.
  Value Action(std::string_view name) const { return actions_[name]; }
  Value Getter(std::string_view name) const { return getters_[name].Call(); }
  /// Subscribing one function twice connects it once. An unknown signal is ignored.
  void Subscribe(std::string_view name, const Value& callback);
  /// Disconnects everything that Subscribe connected to the signal.
  void Unsubscribe(std::string_view name);

 protected:
  template <typename F>
  void PublishAction(std::string_view name, F action) {
    actions_.Set(name, MakeFunction(std::move(action)));
  }
  template <typename F>
  void PublishGetter(std::string_view name, F getter) {
    getters_.Set(name, MakeFunction(std::move(getter)));
  }
  /// `name` is the signal's without its "on".
  void PublishSignal(std::string_view name, Signal<>& signal);

 private:
  struct Entry {
    Value value;
    mutable std::any snapshot;
  };
  struct PublishedSignal {
    Signal<>* signal;
    std::vector<std::pair<Value, Subscription>> subscribers;
  };

  StringMap<Entry> entries_;
  Record actions_;
  Record getters_;
  StringMap<PublishedSignal> signals_;
};

}  // namespace tovimar::vudod
