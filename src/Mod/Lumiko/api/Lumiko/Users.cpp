/*
 * Builds the account requests and hands them to LumikoBaseApi with a path, a body or query,
 * headers and a status list. The headers decide whose token goes along: empty ones let GetHeaders
 * add the stored token, kNoToken keeps it off, and Bearer names a token that takes the stored
 * one's place. Where a guard returns false, neither callback has been called, so the caller must
 * act on the result itself.
 */
#include "Mod/Lumiko/api/Lumiko/Users.h"

#include "Mod/Lumiko/config/Config.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::LumikoUsersApi {
namespace {

const std::vector<int> kBusyOrBad = {503, 400};

std::string OsPlatform() { return GetEnvironment().platform; }

// GetHeaders leaves an `Authorization` that is already there, so this token is sent even while the
// Store holds another.
Record Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

const Record kNoToken = {{"notTokenRequest", true}};

}  // namespace

bool Login(const std::optional<std::string>& mobile, const std::optional<std::string>& verifyCode,
           const std::optional<std::string>& mobileToken,
           const std::optional<std::string>& visitorId, ReplyCallback success,
           ReplyCallback error) {
  // Only a missing value refuses; an empty text passes and is sent. `visitorId` is left out of the
  // guard because the sign-in works without it.
  if (!mobile || !verifyCode || !mobileToken) return false;
  Record body{{"mobile", *mobile},
              {"verify_code", *verifyCode},
              {"mobile_token", *mobileToken},
              {"os_platform", OsPlatform()}};
  // Without a visitor id the key is absent from the body, not sent as an empty text.
  if (visitorId) body.Set("visitor_id", *visitorId);
  // Read from the environment here, whereas QuickLogin takes the market from its caller.
  if (const auto market = GetEnvironment().Setting("app_market")) body.Set("app_market", *market);
  return LumikoBaseApi::Post("/users/login", std::move(body), {}, std::move(success),
                             std::move(error), kBusyOrBad);
}

bool LoginWithPwd(const std::optional<std::string>& mobile,
                  const std::optional<std::string>& password, ReplyCallback success,
                  ReplyCallback error) {
  if (!mobile || !password) return false;
  return LumikoBaseApi::Post(
      "/users/authorizations",
      Record{{"mobile", *mobile}, {"password", *password}, {"os_platform", OsPlatform()}}, {},
      std::move(success), std::move(error), kBusyOrBad);
}

bool QuickLogin(const std::optional<std::string>& visitorId, const std::string& appMarket,
                ReplyCallback success, ReplyCallback error) {
  // Here the visitor id is the whole identity, so unlike in Login its absence refuses the request.
  if (!visitorId) return false;
  Record body{{"visitor_id", *visitorId}, {"os_platform", OsPlatform()}};
  // Only a build made for a market names one.
  if (!appMarket.empty()) body.Set("app_market", appMarket);
  return LumikoBaseApi::Post("/users/visitor-login", std::move(body), {}, std::move(success),
                             std::move(error), kBusyOrBad);
}

bool UpdatePassword(const std::string& token, Record params, ReplyCallback callback) {
  // An empty token has to stop here: Bearer would still make an `Authorization` of "Bearer " and
  // GetHeaders, finding one present, would not put the stored token in.
  if (token.empty()) return false;
  // The one callback fills both places, so it is copied, not moved; a move into the first could
  // leave the second empty. It has to tell success from failure by the reply's status.
  return LumikoBaseApi::Put("/users/set-password", std::move(params), Bearer(token), callback,
                            callback, kBusyOrBad);
}

bool Profile(const std::string& token, ReplyCallback success, ReplyCallback error) {
  if (token.empty()) return false;
  return LumikoBaseApi::Get("/users/profile", {}, Bearer(token), std::move(success),
                            std::move(error), {401});
}

bool LoginWithToken(const std::string& token, ReplyCallback success, ReplyCallback error) {
  if (token.empty()) return false;
  // The platform travels in the query here, as a GET has no body record to put it in.
  return LumikoBaseApi::Get("/users/me-with-token", {{"os_platform", OsPlatform()}}, Bearer(token),
                            std::move(success), std::move(error), {401});
}

bool GetMobileCode(const std::optional<std::string>& mobile, ReplyCallback success,
                   ReplyCallback error) {
  // Logs only whether there is a number, never the number itself, and does so before the guard so
  // that a refused call leaves a trace too.
  log::Info("lumiko", "GetMobileCode mobile: {}", mobile ? "text" : "nil");
  if (!mobile) return false;
  Record body{{"mobile", *mobile}};
  // `isVisitor` may be unset, which does not equal true, so `is_bind` is then left out as for a
  // full account.
  if (Use<host::UserRecord>().isVisitor == true) body.Set("is_bind", 1);
  return LumikoBaseApi::Post("/users/mobile-code", std::move(body), kNoToken, std::move(success),
                             std::move(error), {503, 400, 422, 500});
}

bool GetCourseEntryWorld(ReplyCallback success, ReplyCallback error) {
  log::Info("lumiko", "user api getCourseEntry");
  // The same path and status list as GetCourseEntryWorld in LumikoWorldsApi; a change to one
  // belongs in both.
  return LumikoBaseApi::Get("/worlds/course-entry", {}, {}, std::move(success), std::move(error),
                            {503, 404, 500});
}

bool Register(Record params, ReplyCallback success, ReplyCallback error,
              std::vector<int> noTryStatus) {
  return LumikoBaseApi::Post("/users/register", std::move(params), kNoToken, std::move(success),
                             std::move(error), std::move(noTryStatus));
}

bool RealName(Record params, ReplyCallback success, ReplyCallback error,
              std::vector<int> noTryStatus) {
  // BindPhone posts to this same path; the difference is that the caller can pass a status list
  // here. Both carry the stored token.
  return LumikoBaseApi::Post("/users/cellphone_captcha", std::move(params), {}, std::move(success),
                             std::move(error), std::move(noTryStatus));
}

bool FetchCaptcha(ReplyCallback success, ReplyCallback error) {
  // The query value is the text "true", not a boolean.
  return LumikoBaseApi::Get("/users/svg_captcha", {{"png", "true"}}, kNoToken, std::move(success),
                            std::move(error));
}

bool CellphoneCaptcha(const std::optional<std::string>& phone, ReplyCallback success,
                      ReplyCallback error) {
  if (!phone) return false;
  // A GET on the path that BindPhone posts to, but without the stored token.
  return LumikoBaseApi::Get("/users/cellphone_captcha", {{"cellphone", *phone}}, kNoToken,
                            std::move(success), std::move(error));
}

bool BindPhone(Record params, ReplyCallback success, ReplyCallback error) {
  return LumikoBaseApi::Post("/users/cellphone_captcha", std::move(params), {}, std::move(success),
                             std::move(error));
}

bool EmailCaptcha(const std::string& email, ReplyCallback success, ReplyCallback error) {
  // There is no guard here: an empty address is sent as it is.
  return LumikoBaseApi::Get("/users/email_captcha", {{"email", email}}, kNoToken,
                            std::move(success), std::move(error));
}

bool BindEmail(Record params, ReplyCallback success, ReplyCallback error) {
  return LumikoBaseApi::Post("/users/email_captcha", std::move(params), {}, std::move(success),
                             std::move(error));
}

bool ResetPassword(Record params, ReplyCallback success, ReplyCallback error,
                   std::vector<int> noTryStatus) {
  // Goes without the stored token, unlike UpdatePassword, which needs one.
  return LumikoBaseApi::Post("/users/reset_password", std::move(params), kNoToken,
                             std::move(success), std::move(error), std::move(noTryStatus));
}

}  // namespace tovimar::lumiko::LumikoUsersApi
