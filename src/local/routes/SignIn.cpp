/*
 * Signs users in and out, creates accounts and resets passwords. Login and the two token routes
 * meet in WithNewToken, which adds a fresh token to whatever the handler has to say. A refusal
 * travels as an exception from Require, the codes or the accounts functions, so the order of
 * statements decides what has already happened when a request fails. Login and Register share
 * AccountToBind, which looks an outside account up first and leaves the binding to the handler.
 */
#include "local/routes/Routes.h"
#include "local/state/Codes.h"
#include "local/state/OutsideAccounts.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

using codes::Channel;

// With a phone code the password is never read: the code is redeemed first, and only then does the
// answer tell whether the number has an account.
User CheckCredentials(const Call& call) {
  if (call.Has("cellphoneCaptcha")) {
    const std::string phone = call.Text("cellphone");
    codes::Redeem(Channel::Sms, phone, call.Text("cellphoneCaptcha"));
    const auto user = accounts::FindByContact(phone);
    Require(user.has_value(), Reason::WrongPassword, "该手机号未绑定账号");
    return *user;
  }
  const std::string account = call.Text("username");
  // Both lookups run before the loop starts. The match by name is tried first, then the one by
  // contact, so a name that equals another user's phone number still lets either of them in with
  // their own password.
  for (const auto& user : {accounts::FindByName(account), accounts::FindByContact(account)}) {
    if (user && accounts::HasPassword(*user, call["password"].TextOr())) return *user;
  }
  // An unknown account and a wrong password end here alike, so the answer does not tell them
  // apart.
  throw Refusal(Reason::WrongPassword, "用户名或密码错误");
}

/// The outside account that the request asks to bind, which must still be free.
std::optional<OutsideAccount> AccountToBind(const Call& call) {
  if (!call.Has("oauthToken")) return std::nullopt;
  OutsideAccount outside = OutsideAccount::FromToken(call.Text("oauthToken"));
  Require(!outside.BoundUser(), Reason::Taken, "该第三方账号已被绑定");
  return outside;
}

Reply WithNewToken(const User& user, Record answer) {
  answer.Merge({{"token", accounts::IssueToken(user)},
                {"tokenExpire", Here().GetOptions().tokenLife.count()}});
  return Ok(answer);
}

Reply Login(const Call& call) {
  const User user = CheckCredentials(call);
  // An outside account that is already bound throws here, before a token is issued.
  if (const auto outside = AccountToBind(call)) outside->Bind(user);
  return WithNewToken(user, accounts::Profile(user));
}

Reply NewToken(const Call& call) { return WithNewToken(call.Caller(), {}); }

Reply Logout(const Call& call) {
  // The result is dropped; the call stands here so that a refusal by it comes before the token is
  // revoked.
  call.Caller();
  accounts::RevokeToken(call.Token());
  return Done();
}

Reply Register(const Call& call) {
  const std::optional<std::string> phone =
      call.Has("cellphone") ? call["cellphone"].ToText() : std::nullopt;
  const bool bindPhone = phone && call["isBind"].IsTruthy();
  const std::string username = call.Text("username");
  const std::string password = call.Text("password");
  accounts::CheckNewName(username);
  accounts::CheckPassword(password);
  // A number that is given without `isBind` may belong to another account, as it is then stored
  // only in `realname`.
  Require(!bindPhone || !accounts::FindByContact(*phone), Reason::Taken, "手机号已被绑定");
  const auto outside = AccountToBind(call);
  if (phone) {
    codes::Redeem(Channel::Sms, *phone, call.Text("captcha"));
  } else if (call.Has("key") || call.Has("captcha")) {
    codes::Redeem(Channel::Picture, call.Text("key"), call.Text("captcha"));
  }

  const User user = accounts::Create(username, password);
  // A proven phone number is what verifies a user's identity.
  Db().Run("UPDATE users SET realname = ?, cellphone = ? WHERE id = ?",
           {phone, bindPhone ? phone : std::nullopt, user.id});
  if (outside) outside->Bind(user);
  return Ok(accounts::Profile(user));
}

Reply ResetPassword(const Call& call) {
  const std::string contact = call.Text("key");
  // A password that breaks the rules is refused before the code is redeemed.
  accounts::CheckPassword(call.Text("password"));
  codes::Redeem(codes::ChannelOf(contact), contact, call.Text("captcha"));
  const auto user = accounts::FindByContact(contact);
  Require(user.has_value(), Reason::BadArguments, "该手机号或邮箱未绑定账号");
  accounts::SetPassword(*user, call.Text("password"));
  return Done();
}

Reply CurrentTime(const Call&) {
  const auto time = std::chrono::floor<std::chrono::milliseconds>(Here().Time());
  return Ok(Record{{"timestamp", time.time_since_epoch().count()}, {"now", Here().Timestamp()}});
}

}  // namespace

void AddSignIn(Router& router) {
  router.Add(kCoreApi, {
                           {"POST", "/users/login", Login},
                           {"POST", "/users/logout", Logout},
                           {"POST", "/users/register", Register},
                           {"POST", "/users/reset_password", ResetPassword},
                           {"GET", "/users/refreshToken", NewToken},
                           {"GET", "/users/webToken", NewToken},
                           {"GET", "/wevoras/currentTime", CurrentTime},
                       });
}

}  // namespace tovimar::local::routes
