#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/core/ModBase.h"

namespace tovimar::logitow {

/// The toy-block monitor's mod object: its commands, and the monitor's set-up as soon as the
/// Bluetooth bridge has started, whichever of the two mods the host starts first.
class LogitowMonitorMod : public host::ModBase {
 public:
  LogitowMonitorMod() : ModBase("LogitowMonitor", "LogitowMonitor is a plugin in tovimar") {}

  void Init() override;
  bool OnClickExitApp() override { return false; }
  static bool onRestoreCameraSetting() { return false; }

 private:
  Lifetime lifetime_;
  Value waiter_;
  Subscription waitingForBridge_;
};

}  // namespace tovimar::logitow
