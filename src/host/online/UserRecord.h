#pragma once

#include <cstdint>
#include <memory>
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

  // The education client's user, written by its store.
  std::optional<std::string> lumikoToken;
  std::optional<std::string> mobile;
  std::optional<std::int64_t> id;
  std::optional<std::string> randomName;
  std::optional<bool> isVisitor;
  std::optional<std::string> schoolName;
  std::int64_t schoolLevel = 0;
  /// The service's whole user record, which the client's store may share (null for none).
  std::shared_ptr<Value> info;
};

/// The player as the game and its servers know them: `Use<User>()`.
struct User {
  /// The player's id on the game servers; the signed-in user's name, empty for none.
  std::string nid;
};

/// What is carried over when the application starts again from its sign-in screens.
struct RestartTable {
  std::optional<std::string> username;
  std::optional<std::string> whereAnonymousUser;
};

}  // namespace tovimar::host
