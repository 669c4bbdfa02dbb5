#pragma once

#include <string>
#include <string_view>

namespace tovimar::lumiko_common::LumikoOnlineStore {

/// The port that the library page talks back to.
inline constexpr char portNumber[] = "8099";

/// For "component" and "question": the partner's web library of that name, with the port in its
/// query ("type=protocol" first on mac and android).
std::string CustomOnlineStoreUrl(std::string_view name);
/// The page that shows it, with the current second in its address.
std::string getPageParamUrl(std::string_view name);

/// The two names whose pages are the partner's.
bool IsOwn(std::string_view name);

}  // namespace tovimar::lumiko_common::LumikoOnlineStore
