#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"

/// The mod's share of `/loadworld`; docs/commands.md lists its forms.
namespace tovimar::vudod::LoadWorldCommand {

/// Gives the text that the host should load itself, or nothing when the mod has taken the command
/// or refused it. Without the option `s` it asks first, and then runs the command again with it.
std::optional<std::string> Handle(const std::string& text, const Record& options);

}  // namespace tovimar::vudod::LoadWorldCommand
