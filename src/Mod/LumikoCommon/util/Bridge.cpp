#include "Mod/LumikoCommon/util/Bridge.h"

#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/script/Script.h"

namespace tovimar::lumiko_common {

bool BridgeReplies::Dispatch(std::string_view message) const {
  const auto split = lumiko::SplitNativeMessage(message);
  if (!split) return false;
  const Value& function = current_[split->first];
  if (!function.IsFunction()) return false;
  CallBack(function, split->second);
  return true;
}

void CallBack(const Value& function, std::string_view parameters) {
  if (const auto called = script::TryCall(function, {std::string(parameters)}); !called) {
    log::Warn("LumikoCommon", "a reply of the app could not be handled: {}", called.Message());
  }
}

std::optional<std::string> NativePlatform() {
  const std::string& platform = GetEnvironment().platform;
  if (platform == "android" || platform == "ios") return platform;
  return std::nullopt;
}

}  // namespace tovimar::lumiko_common
