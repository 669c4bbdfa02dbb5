#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/TypedStore.h"

namespace tovimar::vudod {

struct UserIdentity {
  std::optional<std::string> token;
  UserId userId = 0;
  std::string username;
  std::string nickname;
  std::string realname;
};

/// The "user" entries. Its actions also keep the host's user and restart records in step, and
/// emit their signal once everything is written.
class UserStore : public TypedStore {
 public:
  UserStore();

  void SetToken(const std::optional<std::string>& token);
  void Login(const UserIdentity& user);
  void Logout();
  void SetThirdPartyLoginAuthinfo(const std::string& authType, const std::string& authCode);
  void SetWhereAnonymousUser(std::optional<Place> where);
  /// The same number for the whole run: a world lock that carries it was taken by this run.
  std::int64_t GetClientPassword();

  Signal<> onLogin;
  Signal<> onLogout;
  Signal<> onSetThirdPartyLoginAuthinfo;
};

}  // namespace tovimar::vudod
