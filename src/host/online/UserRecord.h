#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace tovimar::host {

/// Who is signed in, as the host knows it: `Use<UserRecord>()`. The mod that signs in writes it.
struct UserRecord {
  std::optional<std::string> wevoratoken;
  std::optional<std::string> username;
  std::optional<std::string> wevoraUsername;
  std::optional<std::string> nickName;
  std::optional<std::string> realname;
  Value userType;
};

/// What is carried over when the application starts again from its sign-in screens.
struct RestartTable {
  std::optional<std::string> username;
  std::optional<std::string> whereAnonymousUser;
};

}  // namespace tovimar::host
