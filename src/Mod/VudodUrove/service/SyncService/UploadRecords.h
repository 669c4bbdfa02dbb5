#pragma once

#include <cstdint>

#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "engine/core/Result.h"

namespace tovimar::vudod {

/// The platform's record of the world that a folder is uploaded to; see
/// WevoraServiceWorld::GetWorld.
bool FindOnlineWorld(const WorldInstance& world, WevoraServiceWorld::WorldCallback done,
                     ReplyCallback failed);

/// The last phase of an upload: makes the repository's newest commit the world's online version,
/// with its preview, updates the project, and selects the world as it now stands. Answers once; a
/// failure's message is for the user.
void UpdateRecord(WorldInstance world, std::int64_t revision, Callback<const Result<>&> done);

}  // namespace tovimar::vudod
