#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

namespace HostHooks {

/// The project id that a load-world address names: a number below 99999, "p" and digits, or an
/// address with "/pbl/project/" and digits.
std::optional<std::int64_t> GetProjectId(std::string_view address);

/// `key` with the signed-in user's id as its query field "name"; unchanged without a user.
std::string QualifiedKey(std::string_view key);

/// Whether a key press is locked for a student in the release environment.
bool IsLockedKey(std::string_view keyname, const Value& coursewares);

/// Registers the handlers of the host's page, menu, input, code-block, download and player-data
/// hooks for as long as `owner` lives.
void Init(Lifetime& owner);

}  // namespace HostHooks
}  // namespace tovimar::lumiko
