#pragma once

#include "host/core/CommandManager.h"

namespace tovimar::vudod {

/// Enters a project by its id in any of its spellings, or else whatever the host can load.
host::SlashCommand PipeCommand();
/// Enters a project of which the user is a member, in its own folder, brought up to date first.
host::SlashCommand LoadPersonalWorldCommand();
host::SlashCommand LoadReadOnlyWorldCommand();
/// Opens the entered world again; the world to go back to stays the same.
host::SlashCommand ReloadWorldCommand();

}  // namespace tovimar::vudod
