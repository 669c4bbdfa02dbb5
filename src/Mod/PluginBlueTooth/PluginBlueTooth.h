#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/core/ModBase.h"

namespace tovimar::bluetooth {

/// The callbacks that the native side posts, as "<id>_<data>".
enum class BLUETOOTH_SYSTEM_CALL {
  CHECK_DEVICE = 1101,
  SET_BLUE_STATUS = 1102,
  ON_READ_CHARACTERISTIC_FINSHED = 1103,
  ON_CHARACTERISTIC = 1104,
  ON_DESCRIPTOR = 1105,
  ON_READ_ALL_GATT = 1106,
};

/// Connects scripts to the phone's Bluetooth LE class: each native callback becomes one application
/// of a "blueTooth_" filter, and the operations forward to the class's static methods. On a
/// platform other than Android and iOS the operations do nothing, while callbacks still arrive,
/// from a desktop plug-in.
class PluginBlueTooth : public host::ModBase {
 public:
  /// Where native code posts its callbacks.
  static constexpr std::string_view kScriptAddress = "Mod/PluginBlueTooth/main";
  static constexpr std::string_view kJavaClass = "plugin/Bluetooth/InterfaceBluetooth";
  static constexpr std::string_view kObjectiveCClass = "InterfaceBluetooth";

  PluginBlueTooth();
  ~PluginBlueTooth() override;

  /// The instance whose Init ran; it stays after OnDestroy.
  static PluginBlueTooth* Single();
  /// The instance made last; none after its OnDestroy.
  static PluginBlueTooth* getSingle();

  void Init() override;
  void OnWorldLoad() override;
  void OnDestroy() override;
  bool OnClickExitApp() override { return false; }
  static bool onRestoreCameraSetting() { return false; }

  void setDeviceName(const std::string& name);
  void setCharacteristicsUuid(const std::string& serUuid, const std::string& chaUuid);
  void setupBluetoothDelegate();
  /// The native answer, decoded when it is JSON text.
  Value readAllBlueGatt();
  void LinkDevice(const std::string& addr);
  /// `writeByte` is the bytes as hexadecimal text.
  void writeToCharacteristic(const std::string& ser_uuid, const std::string& cha_uuid,
                             const std::string& writeByte);
  Value characteristicGetStrValue(const std::string& ser_uuid, const std::string& cha_uuid);
  void readCharacteristic(const std::string& ser_uuid, const std::string& cha_uuid);
  void setCharacteristicNotification(const std::string& ser_uuid, const std::string& cha_uuid,
                                     bool isNotify);
  void setDescriptorNotification(const std::string& ser_uuid, const std::string& cha_uuid,
                                 const std::string& desc_uuid);

  /// The GATT map of the last callback 1106; nil before.
  Value blueGattUUidMap;

 private:
  using Handler = std::function<void(int id, const std::string& data)>;

  void regZemEngineeBridge();
  void initProtoclFunc();
  /// A message to the bridge's script file.
  void OnActivate(const std::string& message);
  void Receive(const std::string& message);
  Value Call(std::string_view method, std::string_view signature, const List& arguments,
             std::initializer_list<std::string_view> fields);

  std::map<int, Handler> handlers_;
  bool receiverInstalled_ = false;
  Subscription worldLoaded_;
  Lifetime lifetime_;
};

/// How the bridge goes through filters: what "blueTooth_on_init" offers.
struct BridgeHandle : Object {
  explicit BridgeHandle(PluginBlueTooth* bridge) : bridge(bridge) {}
  PluginBlueTooth* bridge;
};

}  // namespace tovimar::bluetooth
