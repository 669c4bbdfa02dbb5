#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Value.h"

// How one user appears to another in the lists of friends and families.

namespace tovimar::local::lumiko::routes::social {

/// Whether the user is logged in to the chat server now.
bool IsOnline(std::int64_t userId);
/// The time of the user's last sign-in, "%Y-%m-%d %H:%M:%S" in the service's local time; empty
/// when no token of the user is still good.
std::string LastLogin(std::int64_t userId);
/// `no`, `nickname`, `gender`, `avatar_url`, `is_online`, `last_login_at`, `user_house_id` and
/// `user_level`, flat.
Record UserFields(std::int64_t userId);
/// The user record that older clients read: `id`, `no`, `nickname`, `mobile`, `gender`,
/// `avatar_url`, `is_online`, `last_login_at`, `self_level`.
Record NestedUser(std::int64_t userId);

}  // namespace tovimar::local::lumiko::routes::social
