/*
 * Forwards the environment's name from the configuration to callers of BaseApi.
 */
#include "Mod/Lumiko/api/BaseApi.h"

#include "Mod/Lumiko/config/Config.h"

namespace tovimar::lumiko::api::BaseApi {

std::string GetEnv() { return config::GetEnv(); }

}  // namespace tovimar::lumiko::api::BaseApi
