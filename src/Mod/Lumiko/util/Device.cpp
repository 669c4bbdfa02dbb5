/*
 * Reads facts about the phone through the native bridge, in two ways. Android getters return the
 * Java method's answer directly. iOS requests store a callback under a number and return, and the
 * app's later message carries that number back to OnMessage, which finds the callback by it.
 */
#include "Mod/Lumiko/util/Device.h"

#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko {
namespace {

constexpr char kJavaClass[] = "plugin/Lumiko/Device";
constexpr char kHostHelper[] = "com/helvanta/tovimar/DunmereHelper";
constexpr char kObjectiveCClass[] = "DeviceMessage";

}  // namespace

Device::Device()
    : android_(GetEnvironment().platform == "android"), ios_(GetEnvironment().platform == "ios") {
  init();
}

Device& Device::newInstance() { return Use<Device>(); }

Device& Device::init() {
  log::Info("Device", "Device init");
  Use<NativeBridge>().Attach(kObjectiveCClass, kModulePath,
                             [this](std::string_view message) { OnMessage(message); });
  return *this;
}

Value Device::Get(std::string_view method, std::string_view signature) const {
  if (!android_) return {};
  return Use<NativeBridge>().CallJavaStaticMethod(kJavaClass, method, signature);
}

Value Device::getMachineID() const {
  if (!android_) return {};
  return Use<NativeBridge>().CallJavaStaticMethod(kHostHelper, "getMachineID",
                                                  "()Ljava/lang/String;");
}

Value Device::getMemory(Handler callback) {
  if (android_) {
    Value answer = Get("getMemory");
    // An answer that is not text, nil included, goes back unchanged; text that does not decode as
    // JSON goes back as that text.
    if (!answer.IsString()) return answer;
    auto decoded = json::Decode(*answer.AsString());
    return decoded ? *decoded : answer;
  }
  if (ios_) {
    // Stored before the call, so a reply that arrives during it finds its callback. A second
    // request replaces the callback of the first.
    replies_[GET_MEMORY] = std::move(callback);
    Use<NativeBridge>().CallObjectiveC(kObjectiveCClass, "getMemoryJsonString", Record{});
  }
  return {};
}

void Device::getDeviceMessage(Handler callback) {
  if (!ios_) return;
  replies_[GET_DEVICE] = std::move(callback);
  Use<NativeBridge>().CallObjectiveC(kObjectiveCClass, "getDeviceJsonString", Record{});
}

void Device::OnMessage(std::string_view message) {
  const auto parts = SplitNativeMessage(message);
  if (!parts) return;
  if (android_) {
    const auto found = callbacks.find(parts->first);
    if (found != callbacks.end() && found->second) found->second(Value(parts->second));
    return;
  }
  if (!ios_) return;
  // "555_{}" gives 555, so the getMemory callback receives "{}". The entry stays after use, so
  // another message with that number runs the same callback again; a key that is no integer is
  // ignored.
  const auto id = text::ParseInteger(parts->first);
  if (!id) return;
  const auto found = replies_.find(*id);
  if (found != replies_.end() && found->second) found->second(Value(parts->second));
}

}  // namespace tovimar::lumiko
