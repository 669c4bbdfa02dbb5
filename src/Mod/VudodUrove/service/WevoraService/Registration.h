#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/store/Ids.h"

/// Makes an account and signs it in. Each operation answers exactly once.
namespace tovimar::vudod::Registration {

struct Outcome {
  static constexpr std::int64_t kRegisteredButNotSignedIn = 9;

  /// The new user's; absent when the platform refused.
  std::optional<UserId> id;
  /// With `message`, why it refused or why the sign-in failed.
  std::optional<std::int64_t> code;
  std::string message;

  bool SignedIn() const { return id && !code; }
};

using Done = Callback<const Outcome&>;

struct PhoneForm {
  std::string username;
  std::string cellphone;
  /// The code that was texted to the phone.
  std::string captcha;
  std::string password;
};

struct Form {
  std::string username;
  std::string password;
  /// The picture captcha's text, which counts unless `cellphone` has 11 characters.
  std::string captcha;
  std::string cellphone;
  std::string cellphoneCaptcha;
  bool isBind = false;
};

/// These two turn automatic sign-in on and do not remember the password.
void RegisterWithAccount(const std::string& username, const std::string& password, Done done = {});
void RegisterWithPhone(const PhoneForm& form, Done done = {});

void RegisterWithPhoneAndLogin(const PhoneForm& form, bool autoLogin, bool rememberMe,
                               Done done = {});

/// These two remember the password and leave automatic sign-in off.
void Register(const Form& form, Done done = {});
/// A refusal has the HTTP status as its code, and no message.
void RegisterAndBindThirdPartyAccount(const std::string& username, const std::string& password,
                                      std::string_view oauthToken, Done done = {});

}  // namespace tovimar::vudod::Registration
