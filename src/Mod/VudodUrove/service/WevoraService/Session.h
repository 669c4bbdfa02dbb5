#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/database/SessionsData.h"
#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/store/UserRecords.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// What the caller knows about a sign-in that the platform's answer does not say.
struct SigninChoices {
  /// To be remembered with the account; what is absent stays as it was remembered.
  std::optional<std::string> password;
  std::optional<bool> autoLogin;
  std::optional<bool> rememberMe;
  /// For a profile, which carries none.
  std::optional<std::string> token;
  /// The mode "auto": restored from a token, which leaves the remembered accounts alone.
  bool restored = false;
};

struct LoginFailure {
  enum class Kind { Response, Network, Server };

  /// Why that answer is no sign-in.
  static LoginFailure Of(const Reply& reply);

  Kind kind;
  /// For the user.
  std::string message;
};

enum class LogoutMode {
  /// Asks the platform first.
  Normal,
  /// The platform has ended the session already.
  KickOut,
};

/// Signs the user in and out and keeps the token valid: `Use<WevoraServiceSession>()`. Beside it
/// stand Registration, Verification, PlayTimeClock and LongConnection.
class WevoraServiceSession {
 public:
  bool IsSignedIn() const;
  std::optional<std::string> GetCurrentUserToken() const;
  /// The place remembered for the token's owner, or without a token the visitor's.
  std::optional<Place> GetUserWhere() const;

  // These only ask the platform; LoginResponse makes a sign-in of their answer.

  void Login(std::string_view account, std::string_view password, ReplyCallback done = {});
  /// Also binds the QQ or WeChat account behind `oauthToken`.
  void LoginAndBindThirdPartyAccount(std::string_view account, std::string_view password,
                                     std::string_view oauthToken, ReplyCallback done = {});
  /// Never answers on a system that is neither a known desktop nor a phone.
  void LoginWithPhoneNumber(std::string_view cellphone, std::string_view captcha,
                            ReplyCallback done = {});
  /// Answers with the profile; never for an empty token.
  void LoginWithToken(std::string_view token, ReplyCallback done = {});
  /// The signed-in user's; never answers without a token.
  void Profile(ReplyCallback done);

  /// Fills the store, remembers the account, fetches the schools and applies "OnWeVoraLogin".
  /// Never answers for a failed reply, or when the user has signed out meanwhile.
  void LoginResponse(const Reply& reply, const SigninChoices& choices, Callback<> done = {});
  /// Login and LoginResponse in one.
  void LoginDirectly(std::string_view account, std::string_view password,
                     Callback<const std::optional<LoginFailure>&> done);
  /// Writes the user's roles from a login answer or a profile.
  void SetUserLevels(const Value& user);
  /// The same from a fresh profile; never answers when no body comes.
  void RefreshUserLevels(Callback<> done = {});

  /// Forgets the remembered password. Never answers when nobody is signed in or the platform
  /// fails. It does not apply "OnWeVoraLogout": the pages do.
  void Logout(LogoutMode mode = LogoutMode::Normal, Callback<> done = {});

  /// True when the token is good or the user could be signed in again with the remembered
  /// password. Never answers when nobody is signed in.
  void CheckTokenExpire(Callback<bool> done = {});
  /// Checks now and every hour.
  void RenewToken();
  /// Takes the `usertoken` of a "tovimar://" link on the command line into the store.
  std::optional<std::string> GetUserTokenFromUrlProtocol();
  /// Answers only when the platform gave one.
  void GetWebToken(Callback<const std::string&> done);

  bool SaveSigninInfo(const Session& session);
  /// The record of the selected remembered account.
  std::optional<Session> LoadSigninInfo() const;

 private:
  void ReEnter(const Session& remembered, Callback<bool> done);

  Timer renewal_;
};

}  // namespace tovimar::vudod
