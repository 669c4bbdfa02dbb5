#include "Mod/VudodUrove/store/TypedStore.h"

#include <algorithm>

namespace tovimar::vudod {

Value TypedStore::Get(std::string_view name) const {
  const auto entry = entries_.find(name);
  return entry == entries_.end() ? Value() : entry->second.value;
}

void TypedStore::Set(std::string_view name, Value value) {
  // What is replaced may be the last handle of a page, whose destructor uses the store.
  Entry replaced;
  if (const auto entry = entries_.find(name); entry != entries_.end()) {
    replaced = std::exchange(entry->second, {std::move(value)});
    if (entry->second.value.IsNil()) entries_.erase(entry);
  } else if (!value.IsNil()) {
    entries_.emplace(name, Entry{std::move(value)});
  }
}

void TypedStore::Subscribe(std::string_view name, const Value& callback) {
  const auto published = signals_.find(name);
  if (published == signals_.end() || !callback.IsFunction()) return;
  auto& [signal, subscribers] = published->second;
  if (std::ranges::any_of(subscribers, [&](const auto& s) { return s.first == callback; })) return;
  subscribers.emplace_back(callback, signal->Connect([callback] { callback.Call(); }));
}

void TypedStore::Unsubscribe(std::string_view name) {
  const auto published = signals_.find(name);
  if (published != signals_.end()) published->second.subscribers.clear();
}

void TypedStore::PublishSignal(std::string_view name, Signal<>& signal) {
  signals_.emplace(name, PublishedSignal{&signal});
}

}  // namespace tovimar::vudod
