#pragma once

#include "host/core/CommandManager.h"

namespace tovimar::vudod {

/// `/createworld` sees to it that a local world of some name exists (the one on disk, the user's
/// own online one, a fork, or a new one), and then fires "createworld_callback" with its folder.
host::SlashCommand CreateWorldCommand();

}  // namespace tovimar::vudod
