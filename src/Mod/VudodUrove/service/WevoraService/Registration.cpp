/*
 * Registers an account and signs it in at once. The public functions differ only in the fields
 * they send, the sign-in choices and the way a refusal is read; all go through Submit, which on
 * success hands over to SignIn. The caller gets one Outcome through `done`, where a present id
 * means that the account exists, even if signing in failed. The callbacks hold copies of fields
 * and choices, so the caller's form needn't outlive the call.
 */
#include "Mod/VudodUrove/service/WevoraService/Registration.h"

#include "Mod/VudodUrove/api/Wevora/Users.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::Registration {
namespace {

constexpr int kChannel = 3;
constexpr std::size_t kPhoneLength = 11;

Outcome ReadOutcome(const Value& answer) {
  return {answer["id"].ToInteger(), answer["code"].ToInteger(), answer["message"].TextOr()};
}

// Without a code in the body, the reply's status takes its place: an empty answer with status 502
// gives code 502 and the general message. The id is cleared otherwise, since a refusal must not
// look like a created account.
Outcome PlatformRefusal(const Reply& reply) {
  Outcome outcome = ReadOutcome(reply.data);
  if (!outcome.code) return {.code = reply.status, .message = L("未知错误")};
  outcome.id.reset();
  return outcome;
}

Outcome BareRefusal(const Reply& reply) { return {.code = reply.status}; }

// Signs in with the name and password that were just registered, so every set of fields given to
// Submit must contain both.
void SignIn(const Record& fields, const SigninChoices& choices, Outcome outcome, Done done) {
  Use<WevoraServiceSession>().Login(
      fields["username"].TextOr(), fields["password"].TextOr(), [=](const Reply& reply) {
        if (!reply.Ok() || !reply.data.IsRecord()) {
          // The new id is kept beside the special code, so the caller can ask the user to sign in
          // and not to register again.
          return done({outcome.id, Outcome::kRegisteredButNotSignedIn, L("注册成功，登录失败")});
        }
        // The outcome is passed on only after the session has dealt with the login reply.
        Use<WevoraServiceSession>().LoginResponse(reply, choices, [=] { done(outcome); });
      });
}

void Submit(Record fields, SigninChoices choices, Done done,
            Outcome (*refusal)(const Reply&) = PlatformRefusal) {
  fields.Set("channel", kChannel);
  WevoraUsersApi::Register(fields, [=](const Reply& reply) {
    if (!reply.Ok()) return done(refusal(reply));
    const Outcome outcome = ReadOutcome(reply.data);
    // An accepted request without an id names no account to sign in to, so its code and message go
    // to the caller as they are.
    outcome.id ? SignIn(fields, choices, outcome, done) : done(outcome);
  });
}

Record FieldsOf(const PhoneForm& form, bool isBind = true) {
  return {{"username", form.username},
          {"cellphone", form.cellphone},
          {"captcha", form.captcha},
          {"password", form.password},
          {"isBind", isBind}};
}

Record FieldsOf(const Form& form) {
  // A number of full length selects registration by phone, with the captcha sent to it. With any
  // other length, even 10 or 12, the number is left out and the picture's captcha is used.
  if (form.cellphone.size() == kPhoneLength) {
    return FieldsOf({form.username, form.cellphone, form.cellphoneCaptcha, form.password},
                    form.isBind);
  }
  return {{"username", form.username},
          {"password", form.password},
          {"key", Use<Store>().Get(keys::kCaptchaKey)},
          {"captcha", form.captcha}};
}

}  // namespace

void RegisterWithAccount(const std::string& username, const std::string& password, Done done) {
  Submit({{"username", username}, {"password", password}}, {.autoLogin = true}, std::move(done));
}

void RegisterWithPhone(const PhoneForm& form, Done done) {
  Submit(FieldsOf(form), {.autoLogin = true}, std::move(done));
}

void RegisterWithPhoneAndLogin(const PhoneForm& form, bool autoLogin, bool rememberMe, Done done) {
  Submit(FieldsOf(form),
         {.password = form.password, .autoLogin = autoLogin, .rememberMe = rememberMe},
         std::move(done));
}

void Register(const Form& form, Done done) {
  Submit(FieldsOf(form), {.password = form.password}, std::move(done));
}

void RegisterAndBindThirdPartyAccount(const std::string& username, const std::string& password,
                                      std::string_view oauthToken, Done done) {
  // BareRefusal keeps only the status here, so a refusal reaches the caller without the platform's
  // own code or message.
  Submit({{"username", username}, {"password", password}, {"oauthToken", oauthToken}},
         {.password = password}, std::move(done), BareRefusal);
}

}  // namespace tovimar::vudod::Registration
