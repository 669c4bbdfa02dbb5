#include "Mod/LumikoCommon/util/Bridge.h"

#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "engine/script/Script.h"

namespace tovimar::lumiko_common {

bool Bridge::Dispatch(std::string_view message) const {
  const auto split = lumiko::SplitNativeMessage(message);
  if (!split) return false;
  // A copy, so that a callback may call the bridge again.
  const Value function = current_[split->first];
  if (!function.IsFunction()) return false;
  CallBack(function, split->second);
  return true;
}

void Bridge::Send(std::optional<std::pair<std::string_view, std::string_view>> method,
                  Value options) {
  const std::string& platform = GetEnvironment().platform;
  auto& bridge = Use<lumiko::NativeBridge>();
  const auto receive = [this](std::string_view message) { Dispatch(message); };
  if (platform == "android") {
    // The app's classes send their replies to the module by themselves.
    bridge.LoadJava();
    bridge.Register(classes_.java, classes_.module, receive);
    if (method) bridge.CallJavaStaticMethod(classes_.java, method->first, method->second, options);
  } else if (platform == "ios") {
    bridge.Attach(classes_.objc, classes_.module, receive);
    if (method) bridge.CallObjectiveC(classes_.objc, method->first, options);
  }
}

void CallBack(const Value& function, std::string_view parameters) {
  if (const auto called = script::TryCall(function, {std::string(parameters)}); !called) {
    log::Warn("LumikoCommon", "a reply of the app could not be handled: {}", called.Message());
  }
}

}  // namespace tovimar::lumiko_common
