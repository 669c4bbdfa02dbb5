/*
 * Sends and checks the codes that prove a phone number, an email address or a picture, and writes
 * proven contacts to the user. Contact and RequireUnbound do the shared checks; the binding
 * handlers call them first, then redeem the code, and update the `users` row last. The two Check
 * handlers only confirm a code and change no user.
 */
#include "engine/core/Text.h"
#include "local/routes/Routes.h"
#include "local/state/Codes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

using codes::Channel;

// The trimmed text must be of the kind that the channel expects, so an email address sent as
// `cellphone` is refused. The trimmed form is also what the callers send to and store.
std::string Contact(const Call& call, Channel channel) {
  std::string contact(text::Trim(call.Text(channel == Channel::Sms ? "cellphone" : "email")));
  Require(codes::ChannelOf(contact) == channel, Reason::BadArguments, "手机号或邮箱格式错误");
  return contact;
}

// A contact that the user already holds passes, so binding the same one again is no error.
void RequireUnbound(const std::string& contact, const User& user, const std::string& message) {
  const auto holder = accounts::FindByContact(contact);
  Require(!holder || holder->id == user.id, Reason::Taken, message);
}

Reply Confirmed() { return Ok(Record{{"data", true}}); }

// The channel is a template argument so that each instance has the plain handler signature that
// the route table takes.
template <Channel channel>
Reply SendCode(const Call& call) {
  codes::Send(channel, Contact(call, channel));
  return Done();
}

Reply CheckPhoneCode(const Call& call) {
  codes::Check(Channel::Sms, Contact(call, Channel::Sms), call.Text("captcha"));
  return Confirmed();
}

// `isBind` and `realname` are independent: either, both or neither column may be set. With
// neither, the code is redeemed and the user stays as they were.
Reply UsePhone(const Call& call) {
  const User user = call.Caller();
  const std::string phone = Contact(call, Channel::Sms);
  const bool bind = call["isBind"].IsTruthy();
  // Comes before Redeem, so a number that is taken is refused without touching the code.
  if (bind) RequireUnbound(phone, user, "手机号已被绑定");
  codes::Redeem(Channel::Sms, phone, call.Text("captcha"));
  if (bind) Db().Run("UPDATE users SET cellphone = ? WHERE id = ?", {phone, user.id});
  if (call["realname"].IsTruthy())
    Db().Run("UPDATE users SET realname = ? WHERE id = ?", {phone, user.id});
  return Confirmed();
}

Reply BindEmail(const Call& call) {
  const User user = call.Caller();
  const std::string email = Contact(call, Channel::Email);
  RequireUnbound(email, user, "邮箱已被绑定");
  codes::Redeem(Channel::Email, email, call.Text("captcha"));
  Db().Run("UPDATE users SET email = ? WHERE id = ?", {email, user.id});
  return Confirmed();
}

// Sends a plain message, not a code: the name comes from the request, but the username is the
// caller's own.
Reply InviteToVerify(const Call& call) {
  const User user = call.Caller();
  Here().Send(
      {.channel = Channel::Sms,
       .to = Contact(call, Channel::Sms),
       .text = fmt::format("{}（{}）邀请您协助完成实名认证。", call.Text("name"), user.username)});
  return Done();
}

// The random key takes the place that a phone number or address has in the other channels. The
// client gets it here and sends it back with its `captcha`.
Reply NewPicture(const Call&) {
  const std::string key = secure::RandomToken();
  codes::Send(Channel::Picture, key);
  return Ok(Record{{"key", key}});
}

Reply CheckPicture(const Call& call) {
  codes::Check(Channel::Picture, call.Text("key"), call.Text("captcha"));
  return Confirmed();
}

}  // namespace

void AddVerification(Router& router) {
  router.Add(kCoreApi, {
                           {"GET", "/users/cellphone_captcha", SendCode<Channel::Sms>},
                           {"POST", "/users/cellphone_captcha", UsePhone},
                           {"POST", "/users/cellphone_captcha_verify", CheckPhoneCode},
                           {"GET", "/users/email_captcha", SendCode<Channel::Email>},
                           {"POST", "/users/email_captcha", BindEmail},
                           {"POST", "/users/textingToInviteRealname", InviteToVerify},
                           {"GET", "/users/svg_captcha", NewPicture},
                           {"GET", "/wevoras/svg_captcha", NewPicture},
                           {"POST", "/wevoras/svg_captcha", CheckPicture},
                       });
}

}  // namespace tovimar::local::routes
