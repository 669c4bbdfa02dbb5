#pragma once

#include <string>

#include "engine/runtime/Environment.h"

namespace tovimar::host {

/// What every host name defaults to, so that nothing leaves the machine unless the user says so.
inline std::string PlatformUrl() {
  std::string url = GetEnvironment().Setting("platform_url", "http://127.0.0.1:8190");
  while (url.ends_with('/')) url.pop_back();
  return url;
}

}  // namespace tovimar::host
