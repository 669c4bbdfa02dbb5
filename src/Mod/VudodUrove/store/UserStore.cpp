/*
 * Holds who is signed in and mirrors it into the host's records. The constructor publishes the
 * methods as actions, getters and signals, so pages reach the same code as C++ callers. `Login`
 * and `Logout` write the store first, then the host records, and emit last, so a listener finds
 * both already updated.
 */
#include "Mod/VudodUrove/store/UserStore.h"

#include "engine/runtime/Time.h"
#include "host/online/UserRecord.h"

namespace tovimar::vudod {
namespace {

constexpr StoreKey<std::int64_t> kClientPassword{"user/clientPassword"};
constexpr StoreKey<Value> kPlayerController{"user/playerController"};

}  // namespace

UserStore::UserStore() {
  PublishAction("SetToken", [this](Args args) { SetToken(args[0].ToText()); });
  // Arguments go by position. A user id that is no integer becomes 0.
  PublishAction("Login", [this](Args args) {
    Login({.token = args[0].ToText(),
           .userId = args[1].ToInteger().value_or(0),
           .username = args[2].TextOr(),
           .nickname = args[3].TextOr(),
           .realname = args[4].TextOr()});
  });
  PublishAction("Logout", [this] { Logout(); });
  PublishAction("SetPlayerController", [this](Args args) { Set(kPlayerController, args[0]); });
  PublishAction("SetThirdPartyLoginAuthinfo", [this](Args args) {
    SetThirdPartyLoginAuthinfo(args[0].TextOr(), args[1].TextOr());
  });
  PublishAction("SetWhereAnonymousUser",
                [this](Args args) { SetWhereAnonymousUser(FromValue<Place>(args[0])); });
  PublishGetter("GetPlayerController", [this] { return Get(kPlayerController.name); });
  PublishGetter("GetClientPassword", [this] { return Value(GetClientPassword()); });
  PublishSignal("Login", onLogin);
  PublishSignal("Logout", onLogout);
  PublishSignal("SetThirdPartyLoginAuthinfo", onSetThirdPartyLoginAuthinfo);
}

void UserStore::SetToken(const std::optional<std::string>& token) {
  Set(keys::kToken.name, token);
  Use<host::UserRecord>().wevoratoken = token;
}

// Replaces the whole host record, so a field not named here falls back to its default. The user
// type is not part of `user`: it is read from the store, and must be there before this call.
void UserStore::Login(const UserIdentity& user) {
  Set(keys::kToken.name, user.token);
  Set(keys::kUserId, user.userId);
  Set(keys::kUsername, user.username);
  Set(keys::kNickname, user.nickname);
  Set(keys::kRealname, user.realname);
  Use<host::UserRecord>() = {.wevoratoken = user.token,
                             .username = user.username,
                             .wevoraUsername = user.username,
                             .nickName = user.nickname,
                             .realname = user.realname,
                             .userType = Get(keys::kUserType.name)};
  Use<host::RestartTable>().username = user.username;
  Use<host::User>().nid = user.username;
  onLogin.Emit();
}

// Also removes the organisation and user type, which `Login` does not write. The real name stays,
// both in the store and in the host record.
void UserStore::Logout() {
  constexpr StorePath kIdentity[] = {keys::kToken,    keys::kUserId, keys::kUsername,
                                     keys::kNickname, keys::kMyOrg,  keys::kUserType};
  for (const StorePath key : kIdentity) Remove(key);
  auto& record = Use<host::UserRecord>();
  // The new record is built from the old real name before the assignment, which resets everything
  // else.
  record = {.realname = record.realname};
  Use<host::User>().nid.clear();
  onLogout.Emit();
}

void UserStore::SetThirdPartyLoginAuthinfo(const std::string& authType,
                                           const std::string& authCode) {
  Set(keys::kAuthType, authType);
  Set(keys::kAuthCode, authCode);
  onSetThirdPartyLoginAuthinfo.Emit();
}

void UserStore::SetWhereAnonymousUser(std::optional<Place> where) {
  // Encoded once, so that the store and the restart table hold the same spelling, such as "SCHOOL"
  // for `Place::School`.
  const Value name = ToValue(where);
  Set(keys::kWhereAnonymousUser.name, name);
  Use<host::RestartTable>().whereAnonymousUser = name.ToText();
}

std::int64_t UserStore::GetClientPassword() {
  // The first call stores the current time, and later calls return that number however much time
  // has passed.
  if (!Get(kClientPassword)) Set(kClientPassword, UnixTime());
  return *Get(kClientPassword);
}

}  // namespace tovimar::vudod
