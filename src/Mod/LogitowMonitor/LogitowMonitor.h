#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::bluetooth {
class PluginBlueTooth;
}

namespace tovimar::logitow {

class BtBaseBuildTask;

/// What a notification's hexadecimal text says.
struct Notification {
  struct Connection {
    int box_id = 0;
    int box_face = 0;
    int child_id = 0;
  };
  std::optional<Connection> connection;
  /// In percent, 0 to 100.
  std::optional<double> battery;
};

/// Reads a toy's hexadecimal text: 14 digits or more are a connection event, 4 or 5 a battery
/// answer. Anything else, or a text with a digit that is not hexadecimal, says nothing.
Notification DecodeNotification(std::string_view hex);
/// The level of the battery answer A.B volts, 1.5 V and below 0, 2.1 V and above 100.
double BatteryLevel(int a, int b);

/// The monitor of the toy: device set-up through the bridge, the battery poll, the decoding of
/// notifications into the tree, and the build task that mirrors it: `Use<LogitowMonitor>()`.
class LogitowMonitor {
 public:
  void setup(bluetooth::PluginBlueTooth& pluginBlueTooth);
  void initWork();
  static Value OnCheckDevice(const Value& offered, const Value& device);
  void OnBlueStatus(bool connected);
  void OnCharacteristic(const Value& event);
  void OnReadFinshed();
  void startBuildTask();
  void getBleLevel(bool isUpdate);
  void InstallCommand(Lifetime& owner);
  void onLoadWorldFinshed();
  /// The world is left: a task that ran is gone with it.
  void OnWorldUnloaded();

  bluetooth::PluginBlueTooth* pluginBlueTooth = nullptr;
  std::optional<bool> isConnect;
  std::optional<double> blueBattery;
  std::shared_ptr<BtBaseBuildTask> nowBuildTask;

  bool IsPolling() const { return mytimer_.IsActive(); }

 private:
  void _updateBleLv();
  void _un_updateBleLv();

  Timer mytimer_;
  Lifetime handlers_;
};

}  // namespace tovimar::logitow
