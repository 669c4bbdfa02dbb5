#include "Mod/VudodUrove/cellar/MainLogin/MainLoginActions.h"

#include "Mod/VudodUrove/cellar/Common/Account/SignIn.h"
#include "Mod/VudodUrove/cellar/LoginModal/AfterLogin.h"
#include "Mod/VudodUrove/helper/Validated.h"

namespace tovimar::vudod::MainLoginActions {
namespace {

using Field = Outcome::Field;

constexpr auto kTimeout = 24s;
constexpr int kWideBox = 450;

SigninChoices Automatic() { return {.autoLogin = true, .rememberMe = true}; }

ReplyCallback Finish(MessageId box, SigninChoices choices, const Done& callback) {
  const auto failed = [callback](const Reply& reply) {
    callback({.text = LoginFailure::Of(reply).message, .status = reply.status});
  };
  return account::FinishSignIn(box, std::move(choices), failed,
                               [callback] { callback({.succeeded = true}); });
}

void LoginWithPassword(const std::string& name, const std::string& password, SigninChoices choices,
                       Done callback) {
  const MessageId box = account::ShowPasswordSignInWait();
  Use<WevoraServiceSession>().Login(
      name, password, Finish(box, std::move(choices), [callback](const Outcome& outcome) {
        callback(outcome);
        if (outcome.succeeded) AfterLogin::RunPending(SignInResult::SignedIn);
      }));
}

/// An empty text hides it.
void SetFieldError(host::Page& page, const std::string& field, const std::string& text) {
  page.SetValue(field + "_field_error_msg", text);
  page.SetVisible(field + "_field_error", !text.empty());
}

bool LoginOnScreen(const std::string& pageName, Done callback) {
  const auto page = host::FindPage(pageName);
  if (!page) return false;
  const std::string name = page->GetText("account");
  const std::string password = page->GetText("password");
  const bool nameValid = Validated::AccountCompatible(name);
  const bool passwordValid = Validated::Password(password);
  SetFieldError(*page, "account", nameValid ? "" : L("*账号不合法"));
  SetFieldError(*page, "password", passwordValid ? "" : L("*密码不合法"));
  if (!nameValid || !passwordValid) return false;

  // Only the standard screen asks what to remember; the others leave the remembered account as it
  // was, and put no password on the answer.
  SigninChoices choices;
  if (pageName == kLoginPageName) {
    choices = {.password = password,
               .autoLogin = page->IsChecked("auto_login_name"),
               .rememberMe = page->IsChecked("remember_password_name")};
  }
  LoginWithPassword(name, password, choices, [pageName, callback](const Outcome& outcome) {
    if (const auto open = host::FindPage(pageName)) SetFieldError(*open, "account", outcome.text);
    callback(outcome);
  });
  return true;
}

}  // namespace

bool LoginAction(Done callback) { return LoginOnScreen(kLoginPageName, std::move(callback)); }

bool LoginActionNew(Done callback) { return LoginOnScreen(kLoginNewPageName, std::move(callback)); }

bool LoginAtSchoolAction(Done callback) {
  return LoginOnScreen(kLoginAtSchoolPageName, std::move(callback));
}

void LoginWithToken(const std::string& token, Done callback) {
  if (token.empty()) return callback({});
  const MessageId box =
      account::ShowTimedWait(L("正在登录，请稍候(TOKEN登录)..."), kTimeout, kWideBox);
  SigninChoices choices = Automatic();
  choices.token = token;
  Use<WevoraServiceSession>().LoginWithToken(
      token, [token, finish = Finish(box, choices, callback)](const Reply& reply) {
        account::DropRefusedToken(token, reply);
        finish(reply);
      });
}

void AndroidLoginAction(const std::string& name, const std::string& password, Done callback) {
  if (!Validated::AccountCompatible(name)) {
    return callback({.field = Field::Account, .text = L("*用户名不合法")});
  }
  if (!Validated::Password(password)) {
    return callback({.field = Field::Password, .text = L("*密码不合法")});
  }
  LoginWithPassword(name, password, Automatic(), std::move(callback));
}

void AndroidLoginWithPhoneNumber(const std::string& phoneNumber, const std::string& captcha,
                                 Done callback) {
  if (!Validated::Phone(phoneNumber)) {
    return callback({.field = Field::Account, .text = L("*手机号码格式错误")});
  }
  if (captcha.empty()) return callback({.field = Field::Captcha, .text = L("*验证码不能为空")});
  const MessageId box =
      account::ShowTimedWait(L("正在登录，请稍候(验证码登录)..."), kTimeout, kWideBox);
  Use<WevoraServiceSession>().LoginWithPhoneNumber(phoneNumber, captcha,
                                                   Finish(box, Automatic(), callback));
}

}  // namespace tovimar::vudod::MainLoginActions
