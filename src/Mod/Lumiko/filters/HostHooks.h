#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

namespace HostHooks {

/// The project id that a load-world address names: a number below 99999, "p" and digits, or an
/// address with "/pbl/project/" and digits.
std::optional<std::int64_t> GetProjectId(std::string_view address);

/// Registers the handlers of the host's page, menu, input, code-block, download and player-data
/// hooks for as long as `owner` lives.
void Init(Lifetime& owner);

}  // namespace HostHooks
}  // namespace tovimar::lumiko
