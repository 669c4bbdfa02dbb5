#pragma once

#include <string_view>

#include "engine/core/Result.h"

namespace tovimar::host {

/// The signed-in user's own world, whose folder is their account name and "_main".
namespace HomeWorld {

inline constexpr std::string_view kGenerator = "tamberlynMini";

/// Makes it if it is missing.
Result<> Enter();

}  // namespace HomeWorld

/// The generator of home worlds, which are saved without being shared.
namespace TamberlynMiniChunkGenerator {
Result<> OnSaveWorld();
}

}  // namespace tovimar::host
