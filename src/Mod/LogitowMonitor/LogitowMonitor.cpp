/*
 * Links the bluetooth bridge to the toy-block tree. `setup` hangs handlers on the bridge's filters
 * and configures the link; a connection starts a timer that asks for the battery every second, and
 * notifications are decoded from hex into a battery level or a connection event. An event that
 * adds a block starts a build task if none is held, then goes to `BuildBlock`, whose export has it
 * drawn. `nowBuildTask` decides whether a new block starts a task, so it is emptied when a build
 * ends, the toy disconnects or the world is unloaded.
 */
#include "Mod/LogitowMonitor/LogitowMonitor.h"

#include <algorithm>
#include <cmath>

#include "Mod/LogitowMonitor/BlueConstants.h"
#include "Mod/LogitowMonitor/BlueToothSearchPage.h"
#include "Mod/LogitowMonitor/BtBaseBuildTask.h"
#include "Mod/LogitowMonitor/BuildBlock.h"
#include "Mod/PluginBlueTooth/PluginBlueTooth.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/runtime/State.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/native/NativeBridge.h"

namespace tovimar::logitow {
namespace {

constexpr std::string_view kTag = "LogitowMonitor";
constexpr double kLowestRssi = -70;
constexpr std::size_t kConnectionDigits = 14;

std::optional<int> HexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return std::nullopt;
}

// DecodeNotification passes at most six digits, already checked, so the result is at most 16777215
// and fits an int.
int HexNumber(std::string_view digits) {
  int number = 0;
  for (const char digit : digits) number = number * 16 + HexDigit(digit).value_or(0);
  return number;
}

std::string Text(std::string_view constant) { return std::string(constant); }

}  // namespace

double BatteryLevel(int a, int b) {
  // The volts are A, a point and B as written: A = 1, B = 7 read 1.7, B = 62 read 1.62.
  double fraction = b;
  while (fraction >= 1) fraction /= 10;
  const double volts = a + fraction;
  // 1.5 volts gives 0 and 2.1 volts gives 100, clamped beyond both: 1.62 gives 0.12 * 100 / 60 *
  // 100 = 20.
  return std::clamp((volts - 1.5) * 100 / 60 * 100, 0.0, 100.0);
}

// Fourteen digits or more are a connection: "00000A03000010" is box 10, face 3, child 16, and
// further digits are ignored. Four or five are a battery reading, the fifth unused: "013E" gives 1
// and 62, hence a level of 20. Any other length, or a character that is no hex digit, gives a
// result with neither part.
Notification DecodeNotification(std::string_view hex) {
  if (!std::ranges::all_of(hex, [](char digit) { return HexDigit(digit).has_value(); })) return {};
  if (hex.size() >= kConnectionDigits) {
    return {.connection = Notification::Connection{.box_id = HexNumber(hex.substr(0, 6)),
                                                   .box_face = HexNumber(hex.substr(6, 2)),
                                                   .child_id = HexNumber(hex.substr(8, 6))}};
  }
  if (hex.size() == 4 || hex.size() == 5) {
    return {.battery = BatteryLevel(HexNumber(hex.substr(0, 2)), HexNumber(hex.substr(2, 2)))};
  }
  return {};
}

void LogitowMonitor::setup(bluetooth::PluginBlueTooth& bridge) {
  // A plain pointer, so the bridge must outlive its use here. It is set before initWork, which
  // without it just logs and returns.
  pluginBlueTooth = &bridge;
  host::Filters& filters = host::GameLogic::GetFilters();
  handlers_.Keep(filters.AddFilter("blueTooth_check_device", [](Args arguments) {
    return OnCheckDevice(arguments[0], arguments[1]);
  }));
  handlers_.Keep(filters.AddFilter("blueTooth_set_blueStatus", [this](Args arguments) {
    OnBlueStatus(arguments[0].IsTruthy());
  }));
  handlers_.Keep(filters.AddFilter("blueTooth_on_characteristic",
                                   [this](Args arguments) { OnCharacteristic(arguments[0]); }));
  handlers_.Keep(filters.AddFilter("blueTooth_on_descriptor", [](Args) {}));
  handlers_.Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded,
                                                      [this](const Value&) { OnWorldUnloaded(); }));
  initWork();
}

void LogitowMonitor::initWork() {
  if (!pluginBlueTooth) return log::Info(kTag, "the bluetooth bridge has not started");
  using namespace BlueConstants;
  pluginBlueTooth->setDeviceName(Text(LOGITOW_DEVICE));
  pluginBlueTooth->setCharacteristicsUuid(Text(WRITE_BLOCK_CONFIG),
                                          Text(WRITE_CHARACTERISTIC_CONFIG));
  pluginBlueTooth->setCharacteristicsUuid(Text(READ_BLOCK_SERVER), Text(READ_BLOCK_CHARACTERISTIC));
  pluginBlueTooth->setupBluetoothDelegate();
}

Value LogitowMonitor::OnCheckDevice(const Value& offered, const Value& device) {
  const auto rssi = device["rssi"].AsNumber();
  // A record without a signal strength is no device in reach.
  if (device["name"].TextOr() == BlueConstants::LOGITOW_DEVICE && rssi && *rssi > kLowestRssi) {
    return true;
  }
  // Passing on the value it was given lets this handler accept a device without overruling another
  // handler's answer. A strength of exactly -70 is not enough.
  return offered;
}

void LogitowMonitor::OnBlueStatus(bool connected) {
  // Set before getBleLevel, whose immediate battery request is skipped unless this is true.
  isConnect = connected;
  getBleLevel(connected);
  if (connected) {
    Use<BuildBlock>().Clear();
    Use<BlueToothSearchPage>().RefreshOnLoadWorldFinshed();
  } else {
    // The task goes on mirroring the tree until another one starts.
    nowBuildTask.reset();
    Use<BlueToothSearchPage>().OnClose();
  }
}

void LogitowMonitor::getBleLevel(bool isUpdate) { isUpdate ? _updateBleLv() : _un_updateBleLv(); }

void LogitowMonitor::_updateBleLv() {
  // The timer calls this same method, so it is started only when idle; without the test each tick
  // would set up another.
  if (!mytimer_.IsActive()) mytimer_ = Timer::Every(0ms, 1000ms, [this] { _updateBleLv(); });
  if (isConnect != true || !pluginBlueTooth) return;
  using namespace BlueConstants;
  pluginBlueTooth->writeToCharacteristic(
      Text(WRITE_BLOCK_CONFIG), Text(WRITE_CHARACTERISTIC_CONFIG), Text(WRITE_GET_BATTERY_HEX));
  Use<BlueToothSearchPage>().SetBlueTips();
}

void LogitowMonitor::_un_updateBleLv() { mytimer_.Stop(); }

void LogitowMonitor::OnCharacteristic(const Value& event) {
  if (event["io"].TextOr() != "c" || !event["data"].IsString()) return;
  // The event's `data` is itself JSON text, whose own `data` field holds the hex digits.
  const auto value = json::Decode(*event["data"].AsString());
  if (!value || !(*value)["data"].IsString()) return;
  const std::string hex = (*value)["data"].TextOr();
  log::Debug(kTag, "notification {} len {}", hex, (*value)["len"].ToString());

  const Notification notification = DecodeNotification(hex);
  if (notification.battery) blueBattery = notification.battery;
  if (!notification.connection) return;
  const auto [box_id, box_face, child_id] = *notification.connection;
  log::Debug(kTag, "box {} face {} child {}", box_id, box_face, child_id);
  BuildBlock& tree = Use<BuildBlock>();
  // A removal or a repeat starts no task. The start must come before ProcessCommand: Run registers
  // the handler that the export calls, and it clears the tree, which would wipe a block added
  // earlier.
  if (!nowBuildTask && child_id != 0 && !tree.isRepeatCmd(box_id, box_face, child_id)) {
    startBuildTask();
  }
  // If the child is an end marker, the export inside this call ends the task and runs its
  // callback, so `nowBuildTask` may be empty on return.
  tree.ProcessCommand(box_id, box_face, child_id);
}

void LogitowMonitor::OnReadFinshed() {
  if (!pluginBlueTooth) return;
  using namespace BlueConstants;
  for (const auto& [service, characteristic] :
       {std::pair(READ_BLOCK_SERVER, READ_BLOCK_CHARACTERISTIC),
        std::pair(WRITE_BLOCK_CONFIG, WRITE_CHARACTERISTIC_CONFIG)}) {
    pluginBlueTooth->readCharacteristic(Text(service), Text(characteristic));
    pluginBlueTooth->setCharacteristicNotification(Text(service), Text(characteristic), true);
    pluginBlueTooth->setDescriptorNotification(Text(service), Text(characteristic),
                                               Text(BATTERY_DESC));
  }
}

void LogitowMonitor::startBuildTask() {
  auto task = BtBaseBuildTask::New({.onEndFunc = [this] {
    Use<BuildBlock>().Clear();
    Use<host::Events>().DispatchEvent(
        "BlockFinsh", Record{{"type", "BlockFinsh"}, {"cmd_text", Record{{"isLogiEnd", true}}}});
    // setEndBlock keeps the task alive while this callback runs, so dropping the reference here is
    // not the end of the callback itself.
    nowBuildTask.reset();
  }});
  nowBuildTask = task;
  task->Run();
}

void LogitowMonitor::InstallCommand(Lifetime& owner) {
  owner.Keep(Use<host::CommandManager>().Register(
      {.name = "runBlueBuild",
       .quickRef = "/runBlueBuild [animId]",
       .desc = "@param",
       .handler = [](const host::CommandCall&) -> Result<> {
         Use<host::NativeBridge>().ActivatePlugin(
             "pluginBle.dll",
             Record{{"cmd", "startble"},
                    {"zemPath", std::string(bluetooth::PluginBlueTooth::kScriptAddress)}});
         return {};
       }}));
}

void LogitowMonitor::onLoadWorldFinshed() {
  if (isConnect == true) Use<BlueToothSearchPage>().RefreshOnLoadWorldFinshed();
}

// Leaving the world ends a task without calling its `onEndFunc`, so the reference is dropped here;
// otherwise the next block would find a task held and start none.
void LogitowMonitor::OnWorldUnloaded() { nowBuildTask.reset(); }

}  // namespace tovimar::logitow
