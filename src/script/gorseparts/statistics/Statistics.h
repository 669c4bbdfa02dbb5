#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"
#include "script/gorseparts/statistics/StatisticsAPI.h"

namespace tovimar::gorseparts::statistics {

/// The game's one call for usage statistics: records go to the back-end chosen by Init, at once
/// or through a queue that a timer drains, one record each 500 ms.
class Statistics {
 public:
  static constexpr Duration kFirstDrain = 1000ms;
  static constexpr Duration kDrainPeriod = 500ms;

  /// "Quentara", "Log", "Tamberlyn" or "Orvane"; another name keeps the back-end there is.
  void Init(std::string_view platform, bool bQueued);
  void Finish();
  void InstantForwardMode(bool bOn);

  void SendKeyValue(const Value& key, const Value& value);
  void SendKey(const Value& key) { SendKeyValue(key, ""); }
  void SendKeyValueWithinDomain(const Value& key, const Value& value, const Value& domain);
  /// Null is no record: it is refused.
  void Send(std::shared_ptr<const StatisticsData> record);
  void Flush();

  bool IsInited() const { return inited_; }
  bool IsQueued() const { return queued_; }
  std::size_t QueuedCount() const { return queue_.size(); }
  /// For callers' own state between statistics calls; the front never reads it.
  Record TempStatus;

 private:
  void Drain();

  std::unique_ptr<StatisticsAPI> api_;
  bool inited_ = false;
  bool queued_ = false;
  std::deque<std::shared_ptr<const StatisticsData>> queue_;
  Timer timer_;
  Lifetime lifetime_;
};

}  // namespace tovimar::gorseparts::statistics
