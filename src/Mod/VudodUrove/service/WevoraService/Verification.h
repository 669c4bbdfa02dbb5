#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/api/Wevora/Users.h"

/// Captchas, real-name verification, binding and looking accounts up.
namespace tovimar::vudod::Verification {

// What needs nothing but its request.
using WevoraUsersApi::BindEmail;
using WevoraUsersApi::BindPhone;
using WevoraUsersApi::CellphoneCaptchaVerify;
using WevoraUsersApi::ClassificationAndBindPhone;
using WevoraUsersApi::ResetPassword;
using WevoraUsersApi::TextingToInviteRealname;

void GetPhoneCaptcha(std::string_view phone, ReplyCallback done = {});
void GetEmailCaptcha(std::string_view email, ReplyCallback done = {});

/// Gets a new picture captcha; answers only on success.
void FetchCaptcha(Callback<> done = {});
/// The address of its picture; "" before the first.
std::string GetCaptcha();
void CaptchaVerify(std::string_view captcha, ReplyCallback done = {});

/// Verifies the user's legal name by a phone's code, and on success marks them as verified.
void ClassificationPhone(std::string_view cellphone, std::string_view captcha,
                         ReplyCallback done = {});
bool IsRealName();
/// Grants a verified user the certificate item, unless they hold it.
void CheckVerify();

// A failed request counts as "not taken". An empty name or address, or an invalid number, is
// never answered.
void CheckUsernameExist(std::string_view username, Callback<const std::optional<Record>&> done);
void CheckPhonenumberExist(std::string_view phone, Callback<bool> done);
void CheckEmailExist(std::string_view email, Callback<bool> done);
void GetUsersByUsernames(const std::vector<std::string>& usernames, ReplyCallback done);

struct OauthUser {
  /// The platform account that it is bound to, if any.
  std::optional<std::string> username;
  /// That account's token; for an unbound one, the `oauthToken` with which to bind it.
  std::optional<std::string> token;
};

/// `platform` is "QQ" or "WECHAT".
std::string GetOauthClientId(std::string_view platform);
/// Answers only when the platform accepts the authorisation code.
void CheckOauthUserExisted(std::string_view platform, std::string_view code,
                           Callback<const OauthUser&> done);

}  // namespace tovimar::vudod::Verification
