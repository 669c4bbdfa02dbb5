/*
 * Plays a Bluetooth device behind the native bridge: one shared object both answers the calls of
 * scripts and obeys the `/ble simulate` command. Its state connects the two sides: an address
 * registered by a call receives what a command causes, and a battery value set by a command
 * answers a later write. Events go out as texts of the form callback_data through PostToScript, so
 * they arrive after the call or command has ended.
 */
#include "host/native/SimulatedBluetooth.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/runtime/State.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/native/NativeBridge.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kTag = "SimulatedBluetooth";
constexpr std::string_view kJavaClass = "plugin/Bluetooth/InterfaceBluetooth";
constexpr std::string_view kObjectiveCClass = "InterfaceBluetooth";
constexpr std::string_view kPlugin = "pluginBle.dll";
constexpr std::string_view kBatteryRequest = "AD02";

constexpr int kCheckDevice = 1101;
constexpr int kStatus = 1102;
constexpr int kCharacteristic = 1104;

/// The device and what the native side was told.
class SimulatedDevice {
 public:
  // A method with no branch here is answered with nil; the two that encode JSON are the ones that
  // return something at once.
  Value Answer(const NativeBridge::Call& call) {
    // Java gives its arguments in order, Objective-C one record with named fields.
    const bool named = call.kind == NativeBridge::Kind::ObjectiveC;
    // Fetches one argument by position or by name, nil when it is missing. A plug-in call uses
    // index 0, its whole message.
    const auto argument = [&](std::size_t index, std::string_view name) -> Value {
      if (named) return call.arguments.empty() ? Value() : call.arguments[0][name];
      return index < call.arguments.size() ? call.arguments[index] : Value();
    };
    const std::string& method = call.method;
    if (call.kind == NativeBridge::Kind::Plugin) {
      // The desktop's way of registering, which sets the address that every later message goes to.
      if (argument(0, "")["cmd"].TextOr() == "startble") {
        address_ = argument(0, "")["zemPath"].TextOr();
        plugin_ = true;
      }
    } else if (method == "registerZemCall") {
      address_ = argument(0, "zemPath").TextOr();
    } else if (method == "setDeviceName") {
      deviceName_ = argument(0, "name").TextOr();
    } else if (method == "setCharacteristicsUuid") {
      uuidPairs_.push_back(List{argument(0, "serUuid"), argument(1, "chaUuid")});
    } else if (method == "connectDevice" || method == "linkDevice") {
      // Linking works only after an advertisement and with exactly its address; otherwise the
      // script hears nothing.
      if (advertised_ && argument(0, "addr").TextOr() == *advertised_) {
        linked_ = true;
        Send(kStatus, "1");
      }
    } else if (method == "writeToCharacteristic") {
      const std::string bytes = argument(2, "writeByte").TextOr();
      // Needs a link and a battery value. The comparison is exact, so "ad02" gets no answer.
      if (linked_ && bytes == kBatteryRequest && battery_) Notify(*battery_);
    } else if (method == "readAllBlueGatt") {
      return json::Encode(Record{{"uuids", uuidPairs_}});
    } else if (method == "characteristicGetStrValue") {
      return json::Encode(Record{{"value", ""}});
    }
    return {};
  }

  Result<> Simulate(CmdParser& parser) {
    const std::string what = parser.ParseWord().value_or("");
    if (what == "advertise") {
      const auto name = parser.ParseString();
      const auto rssi = parser.ParseInt();
      if (!name || !rssi) return Fail("/ble simulate advertise NAME RSSI [ADDRESS]");
      // Kept for connectDevice and linkDevice to compare, also when the default is used.
      advertised_ = parser.ParseString().value_or("00:11:22:33:44:55");
      Send(kCheckDevice,
           json::Encode(Record{{"name", *name}, {"rssi", *rssi}, {"addr", *advertised_}}));
      // The desktop's plug-in is told nothing and links the toy that it finds by itself.
      if (plugin_ && !linked_) {
        linked_ = true;
        Send(kStatus, "1");
      }
    } else if (what == "connect" || what == "disconnect") {
      // Sets the link from the device's side, with no need of an advertisement.
      linked_ = what == "connect";
      Send(kStatus, linked_ ? "1" : "0");
    } else if (what == "notify") {
      const auto hex = parser.ParseString();
      if (!hex) return Fail("/ble simulate notify HEX");
      Notify(*hex);
    } else if (what == "battery") {
      // A missing value also clears the earlier one.
      battery_ = parser.ParseString();
      if (!battery_) return Fail("/ble simulate battery HEX");
    } else if (what == "send") {
      // Sent as it stands, so the text must bring its own callback number, such as "1102_1".
      Send(parser.Rest());
    } else {
      return Fail("/ble simulate advertise|connect|disconnect|notify|battery|send …");
    }
    return {};
  }

 private:
  void Notify(const std::string& hex) {
    // Two digits make a byte, so "AD0264" gives len 3. This record becomes a string within the
    // outer record, so the receiver has to decode twice.
    const std::string value =
        json::Encode(Record{{"data", hex}, {"len", static_cast<std::int64_t>(hex.size() / 2)}});
    Send(kCharacteristic, json::Encode(Record{{"io", "c"}, {"data", value}}));
  }

  void Send(int callback, const std::string& data) { Send(fmt::format("{}_{}", callback, data)); }

  void Send(std::string message) {
    // Without a registered address the message is logged and dropped, not kept for later.
    if (address_.empty()) return log::Info(kTag, "nobody registered for {}", message);
    Use<NativeBridge>().PostToScript(address_, std::move(message));
  }

  std::string address_;
  std::string deviceName_;
  List uuidPairs_;
  std::optional<std::string> advertised_;
  std::optional<std::string> battery_;
  bool linked_ = false;
  /// Started as the desktop's plug-in rather than called as the phone's class.
  bool plugin_ = false;
};

}  // namespace

// Each handler holds the device by shared pointer, which keeps its state alive and common to the
// three targets and the command.
void RegisterSimulatedBluetooth(Lifetime& owner) {
  const auto device = std::make_shared<SimulatedDevice>();
  const auto answer = [device](const NativeBridge::Call& call) { return device->Answer(call); };
  NativeBridge& bridge = Use<NativeBridge>();
  for (const std::string_view target : {kJavaClass, kObjectiveCClass, kPlugin}) {
    owner.Keep(bridge.Provide(std::string(target), answer));
  }
  owner.Keep(Use<CommandManager>().Register(
      {.name = "ble",
       .quickRef = "/ble simulate advertise|connect|disconnect|notify|battery|send …",
       .desc = "drives the simulated Bluetooth toy",
       .handler = [device](const CommandCall& call) -> Result<> {
         CmdParser parser(call.text);
         if (parser.ParseWord() != "simulate") return Fail("/ble simulate …");
         return device->Simulate(parser);
       }}));
}

}  // namespace tovimar::host
