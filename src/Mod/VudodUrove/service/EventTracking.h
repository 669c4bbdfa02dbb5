#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// Reports clicks and durations to the platform: `Use<EventTrackingService>()`. What the platform
/// has not confirmed is sent again every ten seconds, also after a restart, and so is a period that
/// is still running.
class EventTrackingService {
 public:
  enum class EventType { Click = 1, Duration = 2 };

  /// Starts the resending, once.
  void Init();

  /// Gives the packet, or nothing when the event is not recorded: an unknown action, the end of a
  /// period that was not running, and unless `offlineMode` anything without a signed-in user or
  /// outside a world with a project. A duration's `extra` has `started` or `ended`; its other
  /// fields go into the packet.
  std::optional<Record> Send(EventType type, std::string_view action,
                             const std::optional<Record>& extra = {}, bool offlineMode = false);

  void Click(std::string_view action, const Record& extra = {}) {
    Send(EventType::Click, action, extra);
  }
  void StartPeriod(std::string_view action) {
    Send(EventType::Duration, action, Record{{"started", true}});
  }
  void EndPeriod(std::string_view action) {
    Send(EventType::Duration, action, Record{{"ended", true}});
  }

  void SaveToDisk();

 private:
  void Tick();

  bool firstSave_ = false;
  Timer currentLoop_;
};

}  // namespace tovimar::vudod
