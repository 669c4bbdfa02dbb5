#include "Mod/LumikoCommon/script/Tasks/OnlineStore/OnlineStore.h"

#include "Mod/LumikoCommon/config/Config.h"
#include "engine/data/Url.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"

namespace tovimar::lumiko_common::LumikoOnlineStore {

bool IsOwn(std::string_view name) { return name == "component" || name == "question"; }

std::string CustomOnlineStoreUrl(std::string_view name) {
  const std::string& platform = GetEnvironment().platform;
  const bool protocol = platform == "mac" || platform == "android";
  return fmt::format("{}/library#/{}{}{}", config::DefaultLumikoHost().value_or(""),
                     url::Encode(name), protocol ? "?type=protocol&port=" : "?port=", portNumber);
}

std::string getPageParamUrl(std::string_view name) {
  return fmt::format("Mod/LumikoCommon/script/Tasks/OnlineStore/OnlineStore.html?name={}&rand={}",
                     url::Encode(name), UnixTime());
}

}  // namespace tovimar::lumiko_common::LumikoOnlineStore
