/*
 * Carries Bluetooth calls and callbacks between scripts and the native class. Outgoing operations
 * go through Call, which picks the Java or the Objective-C form by platform. Incoming messages
 * reach OnActivate, are split by Receive into an id and its data, and are dispatched through
 * handlers_ to filters. The constructor starts listening, but messages are dropped until Init has
 * registered the script address and set receiverInstalled_. The two static accessors read a shared
 * Instances record, which the constructor, Init, OnDestroy and the destructor keep up to date.
 */
#include "Mod/PluginBlueTooth/PluginBlueTooth.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/native/NativeBridge.h"

namespace tovimar::bluetooth {
namespace {

constexpr std::string_view kTag = "PluginBlueTooth";

/// Which instances the two accessors give.
struct Instances {
  // Set by Init and cleared only by the destructor.
  PluginBlueTooth* single = nullptr;
  // Set by the constructor and cleared by OnDestroy or the destructor, whichever comes first.
  PluginBlueTooth* latest = nullptr;
};

/// A JSON text decoded; anything else as it is.
Value Decoded(Value answer) {
  if (!answer.IsString()) return answer;
  auto decoded = json::Decode(*answer.AsString());
  return decoded ? *std::move(decoded) : answer;
}

bool IsAndroid() { return GetEnvironment().platform == "android"; }
bool IsIos() { return GetEnvironment().platform == "ios"; }

}  // namespace

PluginBlueTooth::PluginBlueTooth()
    : ModBase("PluginBlueTooth", "PluginBlueTooth is a plugin in tovimar") {
  Use<Instances>().latest = this;
  // The callback captures this, so the subscription is kept in lifetime_, a member of the same
  // object.
  lifetime_.Keep(Use<host::NativeBridge>().Listen(
      std::string(kScriptAddress), [this](const std::string& message) { OnActivate(message); }));
}

PluginBlueTooth::~PluginBlueTooth() {
  if (auto* instances = FindModule<Instances>()) {
    // The pointers are compared first because a later instance may have taken either place, and
    // its entry must stay.
    if (instances->single == this) instances->single = nullptr;
    if (instances->latest == this) instances->latest = nullptr;
  }
}

PluginBlueTooth* PluginBlueTooth::Single() { return Use<Instances>().single; }
PluginBlueTooth* PluginBlueTooth::getSingle() { return Use<Instances>().latest; }

void PluginBlueTooth::Init() {
  Use<Instances>().single = this;
  log::Info(kTag, "bluetooth bridge starts");
  regZemEngineeBridge();
  initProtoclFunc();
  // Applied last, so that a filter handler receives a bridge whose callback table is already
  // filled. The handle carries a plain pointer and does not keep the bridge alive.
  host::GameLogic::GetFilters().ApplyFilters("blueTooth_on_init",
                                             {std::make_shared<BridgeHandle>(this)});
}

void PluginBlueTooth::OnWorldLoad() {
  // The hook does nothing; it is connected once, under the bridge's name.
  if (worldLoaded_) return;
  worldLoaded_ = Use<host::Events>().AddEventListener(host::kWorldLoaded, [](const Value&) {});
}

void PluginBlueTooth::OnDestroy() {
  if (Use<Instances>().latest == this) Use<Instances>().latest = nullptr;
}

// Tells the native side which script address to post its callbacks to. Android takes it as a
// positional argument, iOS as the named field zemPath, and iOS is also asked to reconnect.
void PluginBlueTooth::regZemEngineeBridge() {
  host::NativeBridge& bridge = Use<host::NativeBridge>();
  const std::string address(kScriptAddress);
  if (IsAndroid()) {
    bridge.CallJavaStatic(kJavaClass, "registerZemCall", "(Ljava/lang/String;)V", {address});
  } else if (IsIos()) {
    bridge.CallObjectiveC(kObjectiveCClass, "registerZemCall", {{"zemPath", address}});
    bridge.CallObjectiveC(kObjectiveCClass, "reconnectBlu", {{"zemPath", address}});
  }
  // Set on other platforms too, since a desktop plug-in can post callbacks without any
  // registration here.
  receiverInstalled_ = true;
}

// Fills the table that Receive looks ids up in. The handlers copy the small helper lambdas, so
// these may go out of scope when this method returns, but some also capture this.
void PluginBlueTooth::initProtoclFunc() {
  const auto apply = [](std::string_view filter, Args arguments) {
    return host::GameLogic::GetFilters().ApplyFilters(filter, arguments);
  };
  // Data that is not valid JSON becomes a nil value, and the filter is still applied with it.
  const auto decode = [](const std::string& data) { return json::Decode(data).ValueOr(Value()); };
  handlers_[static_cast<int>(BLUETOOTH_SYSTEM_CALL::SET_BLUE_STATUS)] =
      [apply](int, const std::string& data) {
        log::Info(kTag, "blue status {}", data);
        // Only the exact text "1" counts as on: "1102_1" passes true, while "1102_0" passes false.
        apply("blueTooth_set_blueStatus", {data == "1"});
      };
  handlers_[static_cast<int>(BLUETOOTH_SYSTEM_CALL::CHECK_DEVICE)] =
      [this, apply, decode](int, const std::string& data) {
        const Value device = decode(data);
        // The filter decides whether to connect: it is given false and the device, and only a
        // truthy answer links to the device's address.
        const Value wanted = apply("blueTooth_check_device", {false, device});
        if (wanted.IsTruthy()) LinkDevice(device["addr"].TextOr());
      };
  handlers_[static_cast<int>(BLUETOOTH_SYSTEM_CALL::ON_READ_ALL_GATT)] =
      [this, apply, decode](int, const std::string& data) {
        // Stored before the filter runs, so that its handlers can also read the new map from the
        // bridge. Unreadable data replaces the old map with nil.
        blueGattUUidMap = decode(data);
        apply("blueTooth_read_blueGattUuid", {blueGattUUidMap});
      };
  handlers_[static_cast<int>(BLUETOOTH_SYSTEM_CALL::ON_READ_CHARACTERISTIC_FINSHED)] =
      [apply](int, const std::string&) { apply("blueTooth_read_characteristic_finshed", {}); };
  handlers_[static_cast<int>(BLUETOOTH_SYSTEM_CALL::ON_CHARACTERISTIC)] =
      [apply, decode](int, const std::string& data) {
        apply("blueTooth_on_characteristic", {decode(data)});
      };
  handlers_[static_cast<int>(BLUETOOTH_SYSTEM_CALL::ON_DESCRIPTOR)] =
      [apply, decode](int, const std::string& data) {
        apply("blueTooth_on_descriptor", {decode(data)});
      };
}

void PluginBlueTooth::OnActivate(const std::string& message) {
  log::Debug(kTag, "message {}", message);
  if (receiverInstalled_) Receive(message);
}

// Splits at the first underscore only, so the data may contain more: "1105_a_b" gives id 1105 and
// data "a_b". A message without an underscore, with an id that is no integer or with an id that
// has no handler is dropped without an error.
void PluginBlueTooth::Receive(const std::string& message) {
  const std::size_t underscore = message.find('_');
  if (underscore == std::string::npos) return;
  const auto id = text::ParseInteger(std::string_view(message).substr(0, underscore));
  if (!id) return;
  const std::string data = message.substr(underscore + 1);
  log::Debug(kTag, "callback {} {}", *id, data);
  const auto handler = handlers_.find(static_cast<int>(*id));
  if (handler == handlers_.end()) return;
  // Held, as a filter's handler may replace the registry.
  const Handler call = handler->second;
  call(static_cast<int>(*id), data);
}

// One argument list serves both platforms. Java gets it by position, with a JNI signature that
// must fit the arguments; Objective-C gets a record that pairs each argument with the name at the
// same place in fields. Elsewhere the result is an empty value.
Value PluginBlueTooth::Call(std::string_view method, std::string_view signature,
                            const List& arguments, std::initializer_list<std::string_view> fields) {
  host::NativeBridge& bridge = Use<host::NativeBridge>();
  if (IsAndroid()) return bridge.CallJavaStatic(kJavaClass, method, signature, arguments);
  if (!IsIos()) return {};
  Record named;
  auto field = fields.begin();
  for (const Value& argument : arguments) {
    // Arguments beyond the last name are left out on iOS, so fields must be as long as arguments
    // and in the same order.
    if (field == fields.end()) break;
    named.Set(*field++, argument);
  }
  return bridge.CallObjectiveC(kObjectiveCClass, method, std::move(named)).second;
}

void PluginBlueTooth::setDeviceName(const std::string& name) {
  Call("setDeviceName", "(Ljava/lang/String;)V", {name}, {"name"});
}

void PluginBlueTooth::setCharacteristicsUuid(const std::string& serUuid,
                                             const std::string& chaUuid) {
  Call("setCharacteristicsUuid", "(Ljava/lang/String;Ljava/lang/String;)V", {serUuid, chaUuid},
       {"serUuid", "chaUuid"});
}

void PluginBlueTooth::setupBluetoothDelegate() { Call("setupBluetoothDelegate", "()V", {}, {}); }

Value PluginBlueTooth::readAllBlueGatt() {
  // An answer that is text but not JSON comes back unchanged, as does the empty value from a
  // platform without the native class.
  return Decoded(Call("readAllBlueGatt", "()Ljava/lang/String;", {}, {}));
}

void PluginBlueTooth::LinkDevice(const std::string& addr) {
  // The native method has a different name on each platform. The signature is empty here because
  // Call reads it only on Android.
  if (IsIos()) {
    Call("linkDevice", "", {addr}, {"addr"});
  } else {
    Call("connectDevice", "(Ljava/lang/String;)V", {addr}, {"addr"});
  }
}

void PluginBlueTooth::writeToCharacteristic(const std::string& ser_uuid,
                                            const std::string& cha_uuid,
                                            const std::string& writeByte) {
  Call("writeToCharacteristic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
       {ser_uuid, cha_uuid, writeByte}, {"ser_uuid", "cha_uuid", "writeByte"});
}

Value PluginBlueTooth::characteristicGetStrValue(const std::string& ser_uuid,
                                                 const std::string& cha_uuid) {
  return Decoded(Call("characteristicGetStrValue",
                      "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                      {ser_uuid, cha_uuid}, {"ser_uuid", "cha_uuid"}));
}

void PluginBlueTooth::readCharacteristic(const std::string& ser_uuid, const std::string& cha_uuid) {
  Call("readCharacteristic", "(Ljava/lang/String;Ljava/lang/String;)V", {ser_uuid, cha_uuid},
       {"ser_uuid", "cha_uuid"});
}

void PluginBlueTooth::setCharacteristicNotification(const std::string& ser_uuid,
                                                    const std::string& cha_uuid, bool isNotify) {
  // The closing Z in the signature is JNI's code for a boolean, matching isNotify.
  Call("setCharacteristicNotification", "(Ljava/lang/String;Ljava/lang/String;Z)V",
       {ser_uuid, cha_uuid, isNotify}, {"ser_uuid", "cha_uuid", "isNotify"});
}

void PluginBlueTooth::setDescriptorNotification(const std::string& ser_uuid,
                                                const std::string& cha_uuid,
                                                const std::string& desc_uuid) {
  // The iOS class has no such method.
  if (!IsAndroid()) return;
  // The field names can stay empty, as Call uses them only on iOS.
  Call("setDescriptorNotification", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
       {ser_uuid, cha_uuid, desc_uuid}, {});
}

}  // namespace tovimar::bluetooth
