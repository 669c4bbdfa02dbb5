#pragma once

#include <cstdint>
#include <string>

#include "local/Types.h"
#include "local/state/Accounts.h"

namespace tovimar::local {

/// See Server::Publish.
std::int64_t PublishWorld(const User& owner, const std::string& name, const WorldFiles& files);

}  // namespace tovimar::local
