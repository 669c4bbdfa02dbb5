#include "Mod/VudodUrove/service/WevoraService/Session.h"

#include "Mod/VudodUrove/api/Wevora/Users.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Device.h"
#include "Mod/VudodUrove/service/WevoraService/LongConnection.h"
#include "Mod/VudodUrove/service/WevoraService/PlayTimeClock.h"
#include "Mod/VudodUrove/service/WevoraService/SchoolAndOrg.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"

namespace tovimar::vudod {
namespace {

/// A token that ends sooner than this is replaced.
constexpr std::chrono::seconds kRenewalMargin = 24h;
constexpr int kUnauthorized = 401;

UserIdentity ReadIdentity(const Value& user, const SigninChoices& choices) {
  return {.token = choices.token ? choices.token : user["token"].ToText(),
          .userId = user["id"].ToInteger().value_or(0),
          .username = user["username"].TextOr(),
          .nickname = user["nickname"].TextOr(),
          .realname = user["realname"].TextOr()};
}

void StoreAccountFacts(const Value& user) {
  Store& store = Use<Store>();
  store.Set(keys::kIsVerified, user["realname"].IsTruthy());
  store.Set(keys::kIsBind, user["cellphone"].IsTruthy() || user["email"].IsTruthy());
  store.Set(keys::kTamberlynId, user["tamberlynId"]);
  if (const Record* region = user["region"].AsRecord()) store.Set(keys::kRegion, *region);
}

Session SessionOf(const UserIdentity& identity, const Value& user, const SigninChoices& choices) {
  const auto validFor = FromValue<std::int32_t>(user["tokenExpire"].ToInteger());
  return {.account = identity.username,
          .loginServer = WevoraService::GetEnv(),
          .password = choices.password,
          .autoLogin = choices.autoLogin,
          .rememberMe = choices.rememberMe,
          .token = identity.token,
          .tokenExpire = validFor ? std::optional(UnixTime() + *validFor) : std::nullopt,
          .userType = ToValue(Use<Store>().GetOr(keys::kUserType)).Fields()};
}

void StoreMemberships(const Record& school, const List& organisations) {
  const auto isSchool = [](const Value& organisation) {
    return organisation["type"] == WevoraServiceSchoolAndOrg::kSchoolOrgType;
  };
  Store& store = Use<Store>();
  if (!organisations.empty()) store.Set(keys::kMyOrg, organisations.front().Fields());
  store.Set(keys::kHasJoinedSchool,
            school["regionId"].IsTruthy() || std::ranges::any_of(organisations, isSchool));
}

/// The last steps of a sign-in, once the user's schools are known.
void Announce(const UserIdentity& identity, const Callback<>& done) {
  Use<Store>().User().Login(identity);
  host::ApplyFilters("OnWeVoraLogin", {true});
  Use<Store>().GetOr(keys::kIsEnterWorld) ? Compare::GetCurrentWorldInfo(done) : done();
}

void SignOutLocally() {
  Use<LongConnection>().LogoutSocket();
  Use<Store>().User().Logout();
  Use<PlayTimeClock>().ResetIndulge();
  Use<Store>().Remove(keys::kLoginSuccessed);
}

/// Says whether the token's session is over; one that the platform no longer knows is. A sign-in
/// that came meanwhile is left alone.
void SignOutOnPlatform(Callback<bool> done) {
  WevoraUsersApi::Logout(
      [token = Use<Store>().Get(keys::kToken), done = std::move(done)](const Reply& reply) {
        const bool ended = reply.Ok() || reply.status == kUnauthorized;
        if (ended && Use<Store>().Get(keys::kToken) == token) SignOutLocally();
        done(ended);
      });
}

std::optional<Session> RememberedSessionOfUser() {
  const auto username = Use<Store>().Get(keys::kUsername);
  return username ? SessionsData::GetSessionByUsername(*username) : std::nullopt;
}

}  // namespace

LoginFailure LoginFailure::Of(const Reply& reply) {
  const auto code = reply.data["code"].ToInteger();
  const auto message = reply.data["message"].ToText();
  if (code && message) return {Kind::Response, L("*{}({})", *message, *code)};
  if (reply.status == 0) return {Kind::Network, L("*网络异常或超时，请检查网络({})", reply.status)};
  return {Kind::Server, L("*系统维护中({})", reply.status)};
}

bool WevoraServiceSession::IsSignedIn() const {
  return Use<Store>().GetOr(keys::kLoginSuccessed) && GetCurrentUserToken();
}

std::optional<std::string> WevoraServiceSession::GetCurrentUserToken() const {
  return Use<Store>().Get(keys::kToken);
}

std::optional<Place> WevoraServiceSession::GetUserWhere() const {
  if (!GetCurrentUserToken()) return Use<Store>().Get(keys::kWhereAnonymousUser);
  return FromValue<Place>(RememberedSessionOfUser().value_or(Session()).where);
}

void WevoraServiceSession::Login(std::string_view account, std::string_view password,
                                 ReplyCallback done) {
  WevoraUsersApi::Login(Device::Introduce({{"username", account}, {"password", password}}),
                        std::move(done));
}

void WevoraServiceSession::LoginAndBindThirdPartyAccount(std::string_view account,
                                                         std::string_view password,
                                                         std::string_view oauthToken,
                                                         ReplyCallback done) {
  WevoraUsersApi::Login(
      Device::Introduce(
          {{"username", account}, {"password", password}, {"oauthToken", oauthToken}}),
      std::move(done));
}

void WevoraServiceSession::LoginWithPhoneNumber(std::string_view cellphone,
                                                std::string_view captcha, ReplyCallback done) {
  if (!Device::IsDesktop() && !GetEnvironment().IsPhone()) return;
  WevoraUsersApi::Login(
      Device::Introduce({{"cellphone", cellphone}, {"cellphoneCaptcha", captcha}}),
      std::move(done));
}

void WevoraServiceSession::LoginWithToken(std::string_view token, ReplyCallback done) {
  WevoraUsersApi::Profile(token, std::move(done));
}

void WevoraServiceSession::Profile(ReplyCallback done) {
  WevoraUsersApi::Profile(GetCurrentUserToken().value_or(""), std::move(done));
}

void WevoraServiceSession::LoginResponse(const Reply& reply, const SigninChoices& choices,
                                         Callback<> done) {
  const Value& user = reply.data;
  if (!reply.Ok() || !user.IsRecord()) return;

  const UserIdentity identity = ReadIdentity(user, choices);
  StoreAccountFacts(user);
  SetUserLevels(user);
  Use<Store>().Set(keys::kLoginSuccessed, true);
  if (!choices.restored) SaveSigninInfo(SessionOf(identity, user, choices));
  Use<Store>().SetOrRemove(keys::kToken, identity.token);

  Use<WevoraServiceSchoolAndOrg>().GetMyAllOrgsAndSchools(
      [this, identity, done = std::move(done)](const Record& school, const List& organisations) {
        if (GetCurrentUserToken() != identity.token) return;
        StoreMemberships(school, organisations);
        Announce(identity, done);
      });
  Use<PlayTimeClock>().ResetIndulge();
  Use<LongConnection>().LoginSocket();
}

void WevoraServiceSession::LoginDirectly(std::string_view account, std::string_view password,
                                         Callback<const std::optional<LoginFailure>&> done) {
  Login(account, password, [this, done = std::move(done)](const Reply& reply) {
    if (!reply.Ok() || !reply.data.IsRecord()) return done(LoginFailure::Of(reply));
    LoginResponse(reply, {}, [done] { done(std::nullopt); });
  });
}

void WevoraServiceSession::SetUserLevels(const Value& user) {
  const std::int64_t teacherLevel = user["tLevel"].ToInteger().value_or(0);
  UserType type{.orgAdmin = user["orgAdmin"] == 1,
                .teacher = teacherLevel > 0,
                .student = user["student"] == 1,
                .freeStudent = user["freeStudent"] == 1};
  type.plain = !type.teacher && !type.student && !type.orgAdmin;
  if (type.teacher) Use<Store>().Set(keys::kTeacherLevel, teacherLevel);
  Use<Store>().Set(keys::kUserType, type);
}

void WevoraServiceSession::RefreshUserLevels(Callback<> done) {
  Profile([this, done = std::move(done)](const Reply& reply) {
    if (reply.data.IsNil()) return;
    SetUserLevels(reply.data);
    done();
  });
}

void WevoraServiceSession::Logout(LogoutMode mode, Callback<> done) {
  if (!IsSignedIn()) return;
  SaveSigninInfo({.account = Use<Store>().Get(keys::kUsername),
                  .loginServer = WevoraService::GetEnv(),
                  .autoLogin = false,
                  .rememberMe = false});
  if (mode == LogoutMode::KickOut) {
    SignOutLocally();
    return done();
  }
  SignOutOnPlatform([done = std::move(done)](bool ended) {
    if (ended) done();
  });
}

void WevoraServiceSession::CheckTokenExpire(Callback<bool> done) {
  if (!IsSignedIn()) return;
  const Session remembered = RememberedSessionOfUser().value_or(Session());
  if (remembered.tokenExpire.value_or(0) <= UnixTime() + kRenewalMargin.count()) {
    return ReEnter(remembered, std::move(done));
  }
  Profile([this, remembered, token = GetCurrentUserToken(),
           done = std::move(done)](const Reply& reply) {
    if (GetCurrentUserToken() != token) return done(IsSignedIn());
    reply.Ok() ? done(true) : ReEnter(remembered, done);
  });
}

// Unlike Logout this keeps the remembered password, which the next re-entry needs too.
void WevoraServiceSession::ReEnter(const Session& remembered, Callback<bool> done) {
  SignOutOnPlatform([this, remembered, token = GetCurrentUserToken(), done](bool) {
    if (IsSignedIn() && GetCurrentUserToken() != token) return done(true);
    if (!remembered.account || !remembered.password) return done(false);
    LoginDirectly(*remembered.account, *remembered.password,
                  [done](const std::optional<LoginFailure>& failure) { done(!failure); });
  });
}

void WevoraServiceSession::RenewToken() {
  CheckTokenExpire();
  renewal_ = Timer::Every(1h, [this] { CheckTokenExpire(); });
}

std::optional<std::string> WevoraServiceSession::GetUserTokenFromUrlProtocol() {
  static const Pattern kUserToken("usertoken='(%S+)'");
  const std::string link = WevoraService::GetUrlProtocol();
  const auto match = kUserToken.Find(link);
  if (!match) return std::nullopt;
  std::string token(match->captures[0]);
  Use<Store>().User().SetToken(token);
  return token;
}

void WevoraServiceSession::GetWebToken(Callback<const std::string&> done) {
  WevoraUsersApi::WebToken(OnSuccess([done = std::move(done)](const Value& answer) {
    if (const std::string* token = answer["token"].AsString()) done(*token);
  }));
}

bool WevoraServiceSession::SaveSigninInfo(const Session& session) {
  return SessionsData::SaveSession(session);
}

std::optional<Session> WevoraServiceSession::LoadSigninInfo() const {
  const common::RememberedAccounts accounts = SessionsData::GetSessions();
  const common::AccountEntry* entry = accounts.Find(accounts.selectedUser);
  if (!entry || accounts.selectedUser.empty()) return std::nullopt;
  return entry->session;
}

}  // namespace tovimar::vudod
