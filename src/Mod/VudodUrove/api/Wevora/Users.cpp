/*
 * Covers the account's requests: signing in and out, registering, proving a phone or mail address
 * by code, finding users and choosing a school. The calls keep no state here: a token in a reply
 * is the caller's to store. A code is first requested by a GET, then handed back by a POST that
 * says what it is for.
 */
#include "Mod/VudodUrove/api/Wevora/Users.h"

#include "Mod/VudodUrove/helper/Texts.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"

namespace tovimar::vudod::WevoraUsersApi {
namespace {

using Utils::EncodeURIComponent;

/// `purpose` says what the code is to achieve.
void PostPhoneCode(std::string_view cellphone, std::string_view captcha, const Record& purpose,
                   ReplyCallback done) {
  // The phone and its code are common to all purposes; the flags merged in next decide what the
  // platform does with them. `RealName`, for example, sends `cellphone`, `captcha` and `realname`.
  Record params{{"cellphone", cellphone}, {"captcha", captcha}};
  params.Merge(purpose);
  kWevoraBaseApi.Post({.path = "/users/cellphone_captcha", .params = std::move(params)},
                      std::move(done));
}

}  // namespace

void Login(Record credentials, ReplyCallback done) {
  // The credentials go out as given, so the caller chooses their fields. 503 and 400 are listed in
  // `noTryStatus`, and the short timeout applies.
  kWevoraBaseApi.Post({.path = "/users/login",
                       .params = std::move(credentials),
                       .noTryStatus = {503, 400},
                       .timeout = kShortTimeout},
                      std::move(done));
}

void Logout(ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/users/logout", .timeout = kShortTimeout}, std::move(done));
}

void Profile(std::string_view token, ReplyCallback done) {
  // An empty token would give a bare "Bearer " header, so nothing is sent and `done` is not
  // called.
  if (token.empty()) return;
  // The header is set explicitly so that the `token` argument decides whose profile is read. This
  // lets a token be checked before it is adopted.
  kWevoraBaseApi.Get({.path = "/users/profile",
                      .headers = {{"Authorization", fmt::format("Bearer {}", token)}},
                      .noTryStatus = {401},
                      .timeout = kShortTimeout},
                     std::move(done));
}

void RefreshToken(ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/users/refreshToken"}, std::move(done));
}

void WebToken(ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/users/webToken"}, std::move(done));
}

void Register(Record account, ReplyCallback done) {
  // There is no account yet, so the request is marked as one that needs no token.
  kWevoraBaseApi.Post(
      {.path = "/users/register", .params = std::move(account), .notTokenRequest = true},
      std::move(done));
}

void ResetPassword(std::string_view key, std::string_view password, std::string_view captcha,
                   ReplyCallback done) {
  // Someone who has lost the password cannot sign in, so `key` and the code identify the account
  // in place of a token.
  kWevoraBaseApi.Post({.path = "/users/reset_password",
                       .params = {{"key", key}, {"password", password}, {"captcha", captcha}},
                       .notTokenRequest = true},
                      std::move(done));
}

void FetchCaptcha(ReplyCallback done) {
  // The path says svg, but the query asks for a PNG picture.
  kWevoraBaseApi.Get({.path = "/users/svg_captcha?png=true", .notTokenRequest = true},
                     std::move(done));
}

void CellphoneCaptcha(std::string_view phone, ReplyCallback done) {
  // Encoding matters for a leading plus sign, which a query may read as a space: "+1" goes out as
  // "%2B1". `PostPhoneCode` uses the same path with POST to hand the code back.
  kWevoraBaseApi.Get({.path = "/users/cellphone_captcha?cellphone=" + EncodeURIComponent(phone),
                      .notTokenRequest = true},
                     std::move(done));
}

void EmailCaptcha(std::string_view email, ReplyCallback done) {
  // An address may hold a plus sign too: "a+b" becomes "a%2Bb". `BindEmail` posts the code to this
  // same path.
  kWevoraBaseApi.Get(
      {.path = "/users/email_captcha?email=" + EncodeURIComponent(email), .notTokenRequest = true},
      std::move(done));
}

void CellphoneCaptchaVerify(std::string_view cellphone, std::string_view captcha,
                            ReplyCallback done) {
  // This has a path of its own and carries no purpose flag, unlike the calls through
  // `PostPhoneCode`.
  kWevoraBaseApi.Post({.path = "/users/cellphone_captcha_verify",
                       .params = {{"cellphone", cellphone}, {"captcha", captcha}}},
                      std::move(done));
}

void RealName(std::string_view cellphone, std::string_view captcha, ReplyCallback done) {
  PostPhoneCode(cellphone, captcha, {{"realname", true}}, std::move(done));
}

void BindPhone(std::string_view cellphone, std::string_view captcha, ReplyCallback done) {
  PostPhoneCode(cellphone, captcha, {{"isBind", true}}, std::move(done));
}

void ClassificationAndBindPhone(std::string_view cellphone, std::string_view captcha,
                                ReplyCallback done) {
  // Both flags go in one request, so a single code serves for the legal name and for the binding.
  PostPhoneCode(cellphone, captcha, {{"realname", true}, {"isBind", true}}, std::move(done));
}

void BindEmail(std::string_view email, std::string_view captcha, ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/users/email_captcha",
                       .params = {{"email", email}, {"captcha", captcha}, {"isBind", true}}},
                      std::move(done));
}

void TextingToInviteRealname(std::string_view cellphone, std::string_view name,
                             ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/users/textingToInviteRealname",
                       .params = {{"cellphone", cellphone}, {"name", name}}},
                      std::move(done));
}

void GetUserByPhonenumber(std::string_view phone, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/users?cellphone=" + EncodeURIComponent(phone)}, std::move(done));
}

void GetUserByEmail(std::string_view email, ReplyCallback done) {
  // An empty address ends the call without a request or a reply.
  if (email.empty()) return;
  kWevoraBaseApi.Get({.path = "/users?email=" + EncodeURIComponent(email)}, std::move(done));
}

void GetUserByUsernameBase64(std::string_view username, ReplyCallback done) {
  if (username.empty()) return;
  // The name is wrapped in JSON and then Base64 before it enters the path, so characters special
  // to a URL don't appear raw. With compact JSON, "ab" gives "eyJ1c2VybmFtZSI6ImFiIn0=" before the
  // URL encoding.
  kWevoraBaseApi.Get(
      {.path = "/users/PP" +
               url::Encode(base64::Encode(json::Encode(Record{{"username", username}})), "=")},
      std::move(done));
}

void Search(Record query, ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/users/search", .params = std::move(query)}, std::move(done));
}

void School(ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/users/school", .timeout = kShortTimeout}, std::move(done));
}

void ChangeSchool(Id schoolId, ReplyCallback done) {
  // Writes to the path that `School` reads; the school must already have an id.
  kWevoraBaseApi.Put({.path = "/users/school", .params = {{"schoolId", schoolId}}},
                     std::move(done));
}

void SchoolRegister(std::string_view type, Id regionId, std::string_view name, ReplyCallback done) {
  // A school to be registered has no id yet, so type, region and name describe it.
  kWevoraBaseApi.Post({.path = "/users/school/register",
                       .params = {{"type", type}, {"regionId", regionId}, {"name", name}}},
                      std::move(done));
}

}  // namespace tovimar::vudod::WevoraUsersApi
