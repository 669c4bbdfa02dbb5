#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/runtime/Time.h"

namespace tovimar {

/// How long failures make a further attempt wait, as wrong passwords and codes do: nothing for the
/// first `free` of them, then a second, twice as long after each further one, at most `longest`;
/// `memory` after its last failure a key starts afresh.
struct FailureRule {
  int free = 5;
  Duration longest = std::chrono::seconds(30);
  Duration memory = std::chrono::minutes(15);

  Duration DelayAfter(int failures) const {
    if (failures < free) return Duration::zero();
    const int doublings = std::min(failures - free, 16);
    return std::min<Duration>(std::chrono::seconds(1) * (1 << doublings), longest);
  }
};

/// Failures counted by key under one rule, on the current state's clock.
template <typename Key>
class FailureCounts {
 public:
  explicit FailureCounts(FailureRule rule = {}) : rule_(rule) {}

  const FailureRule& Rule() const { return rule_; }

  /// The failures of `key` still remembered.
  int CountOf(const Key& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end() || Now() - found->second.last > rule_.memory) return 0;
    return found->second.count;
  }

  /// The whole seconds that `key` has yet to wait since its last failure, if any.
  std::optional<std::int64_t> SecondsLeft(const Key& key) const {
    const int count = CountOf(key);
    if (count < rule_.free) return std::nullopt;
    const Duration left = entries_.find(key)->second.last + rule_.DelayAfter(count) - Now();
    if (left <= Duration::zero()) return std::nullopt;
    return std::chrono::ceil<std::chrono::seconds>(left).count();
  }

  void Note(const Key& key) {
    const Instant now = Now();
    Sweep(now);
    Entry& entry = entries_[key];
    if (now - entry.last > rule_.memory) entry.count = 0;
    ++entry.count;
    entry.last = now;
  }

  void Forget(const Key& key) { entries_.erase(key); }

 private:
  struct Entry {
    int count = 0;
    Instant last{};
  };

  /// Drops the keys forgotten, now and then, so that many keys cost no time at each failure.
  void Sweep(Instant now) {
    if (now - swept_ < std::min<Duration>(rule_.memory, std::chrono::minutes(1))) return;
    std::erase_if(entries_,
                  [&](const auto& entry) { return now - entry.second.last > rule_.memory; });
    swept_ = now;
  }

  FailureRule rule_;
  std::map<Key, Entry, std::less<>> entries_;
  Instant swept_{};
};

}  // namespace tovimar
