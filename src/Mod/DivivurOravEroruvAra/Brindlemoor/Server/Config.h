#pragma once

#include <string_view>

namespace tovimar::ruz {
class Config;
}

/// Takes five sections of the server's configuration from a cloud service, when the environment
/// variable RUZ_USE_CLOUD_CONFIG is "true". Each request blocks the calling state.
namespace tovimar::ruz::brindlemoor {

/// False, with `config` unchanged, when it is switched on and the sections could not be had.
bool Replace(Config& config);
/// Replace, on the current state's configuration.
bool Update();
bool RequestConfig(Config& config, std::string_view id, std::string_view token);

}  // namespace tovimar::ruz::brindlemoor
