#include "Mod/DivivurOravEroruvAra/Core/Common/Globals.h"

#include "engine/runtime/Environment.h"

namespace tovimar::ruz {

Globals Globals::Read(const Environment& environment) {
  const std::string env = environment.Setting("env", "online");
  const bool isServer = environment.Setting("servermode") == "true";
  return {.IsDevEnv = environment.Setting("IsDevEnv") == "true" || env == "local",
          .IsServer = isServer,
          .IsClient = !isServer,
          .Env = env};
}

}  // namespace tovimar::ruz
