#include "local/lumiko/Users.h"

#include "local/lumiko/Answers.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// Sign-in by password, by SMS code, as a visitor and by a kept token; the SMS code itself; the
// profile and the password. A sign-in answers the user's record with a new `token`, and `tLevel`
// beside it for a teacher.

namespace tovimar::local::lumiko::routes {
namespace {

Reply SignedIn(std::int64_t userId) {
  Record answer{{"code", 200},
                {"message", "success"},
                {"data", users::SignedIn(userId, users::IssueToken(userId))}};
  const auto level = Db().Cell("SELECT tLevel FROM users WHERE id = ?", {userId}).AsInteger();
  if (level.value_or(0) > 0) answer.Set("tLevel", *level);
  return Reply::Json(200, answer);
}

Reply WithPassword(const Call& call) {
  const std::string mobile = call.Text("mobile");
  const std::string password = call.Text("password");
  const auto user = users::FindByMobile(mobile);
  Require(user && users::HasPassword(*user, password), Reason::WrongPassword, "手机号或密码错误");
  return SignedIn(*user);
}

/// A visitor who gives a phone number becomes that account; a new number makes a new one.
Reply WithCode(const Call& call) {
  const std::string mobile = call.Text("mobile");
  users::RedeemCode(mobile, call.Text("verify_code"), call.Text("mobile_token"));
  if (const auto user = users::FindByMobile(mobile)) return SignedIn(*user);
  const std::string visitor = call["visitor_id"].TextOr();
  if (const auto guest = visitor.empty() ? std::nullopt : users::FindByVisitor(visitor)) {
    Db().Run("UPDATE users SET mobile = ? WHERE id = ?", {mobile, *guest});
    return SignedIn(*guest);
  }
  return SignedIn(users::Create({{"mobile", mobile}, {"appMarket", call["app_market"]}}));
}

Reply AsVisitor(const Call& call) {
  const std::string visitor = call.Text("visitor_id");
  if (const auto user = users::FindByVisitor(visitor)) return SignedIn(*user);
  return SignedIn(users::Create({{"visitorId", visitor}, {"appMarket", call["app_market"]}}));
}

/// The same token comes back: it stays good until it ends.
Reply WithToken(const Call& call) {
  return Answer(users::SignedIn(users::Caller(call), call.Token()));
}

Reply Profile(const Call& call) { return Answer(users::Profile(users::Caller(call))); }

Reply MobileCode(const Call& call) {
  const std::string mobile = call.Text("mobile");
  if (call["is_bind"].ToInteger() == 1) {
    Require(!users::FindByMobile(mobile), Reason::Taken, "该手机号已绑定其他账号");
  }
  return Answer(Record{{"mobile_token", users::SendCode(mobile)}});
}

/// A password may replace one only with the old one or a fresh code.
Reply SetPassword(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string password = call.Text("password");
  Require(password == call.Text("password_confirm"), Reason::BadArguments, "两次输入的密码不一致");
  const Value row = Db().Row("SELECT mobile, passwordHash FROM users WHERE id = ?", {user});
  if (!row["passwordHash"].IsNil()) {
    if (call.Has("password_old")) {
      Require(users::HasPassword(user, call.Text("password_old")), Reason::WrongPassword,
              "原密码错误");
    } else {
      users::RedeemCode(row["mobile"].TextOr(), call.Text("verify_code"),
                        call.Text("mobile_token"));
    }
  }
  users::SetPassword(user, password);
  return Answer();
}

}  // namespace

void AddUsers(Router& router) {
  router.Add(kApi, {{"POST", "/users/authorizations", WithPassword},
                    {"POST", "/users/login", WithCode},
                    {"POST", "/users/visitor-login", AsVisitor},
                    {"GET", "/users/me-with-token", WithToken},
                    {"GET", "/users/profile", Profile},
                    {"POST", "/users/mobile-code", MobileCode},
                    {"PUT", "/users/set-password", SetPassword}});
}

}  // namespace tovimar::local::lumiko::routes
