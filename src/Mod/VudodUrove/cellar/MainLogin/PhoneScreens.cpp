#include "Mod/VudodUrove/cellar/Common/Account/CodeButton.h"
#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/cellar/MainLogin/Screens.h"

// MainLogin's variant for Android and iOS.

namespace tovimar::vudod {
namespace {

using account::CloseThen;
using MainLoginActions::Outcome;

void ShowOutcome(host::Page& page, const Outcome& outcome) {
  if (outcome.succeeded) return Use<MainLogin>().Next();
  const bool second =
      outcome.field == Outcome::Field::Password || outcome.field == Outcome::Field::Captcha;
  const auto [name, secret] = page.GetText("m_mode") == "account"
                                  ? std::pair{"name_error", "secret_error"}
                                  : std::pair{"phonenumber_error", "phonecaptcha_error"};
  page.SetValues({{name, second ? "" : outcome.text}, {secret, second ? outcome.text : ""}});
}

void SignIn(host::Page& page) {
  const auto done =
      page.WhileOpen().Bind([&page](const Outcome& outcome) { ShowOutcome(page, outcome); });
  if (page.GetText("m_mode") == "account") {
    MainLoginActions::AndroidLoginAction(page.GetText("account"), page.GetText("password"), done);
  } else {
    MainLoginActions::AndroidLoginWithPhoneNumber(page.GetText("phonenumber"),
                                                  page.GetText("phonecaptcha"), done);
  }
}

}  // namespace

void MainLogin::ShowAndroid() {
  screens::Open("MainLoginAndroid.html", kPageName);
  ShowAndroidLogin();
}

void MainLogin::ShowAndroidLogin() {
  host::Page& page = screens::Open("MainLoginAndroidLogin.html",
                                   "Mod.VudodUrove.cellar.MainLogin.MainAndroidLogin");
  page.SetValue("m_mode", "account");
  page.SetDefaultButton("login_button");
  page.On("login", [&page] { SignIn(page); });
  page.On("register", CloseThen(page, [this] { ShowAndroidRegister(); }));
  account::OfferCode(page, "send_code", "phonenumber");
}

void MainLogin::ShowAndroidRegister() {
  host::Page& page = screens::Open("MainLoginAndroidRegister.html",
                                   "Mod.VudodUrove.cellar.MainLogin.MainAndroidRegister");
  page.SetDefaultButton("proceed");
  account::FollowCorrections(page);
  page.On("back", CloseThen(page, [this] { ShowAndroidLogin(); }));
  page.On("proceed", [this, &page] {
    if (!account::CheckPhoneAndCode(page)) return;
    page.CloseWindow();
    ShowAndroidSetUser(page.GetText("phonenumber"), page.GetText("phonecaptcha"));
  });
  account::OfferCode(page, "send_code", "phonenumber");
  account::OfferTerms(page);
}

void MainLogin::ShowAndroidSetUser(const std::string& phoneNumber, const std::string& captcha) {
  host::Page& page = screens::Open("MainLoginAndroidSetUser.html",
                                   "Mod.VudodUrove.cellar.MainLogin.MainAndroidSetUser");
  page.SetDefaultButton("register");
  account::FollowCorrections(page);
  page.On("back", CloseThen(page, [this] { ShowAndroidRegister(); }));

  const Callback<bool> leave = page.WhileOpen().Bind([this, &page](bool signedIn) {
    page.CloseWindow();
    signedIn ? Next() : ShowAndroidLogin();
  });
  page.On("register", [&page, phoneNumber, captcha, leave] {
    if (!account::CheckNewAccount(page)) return;
    const MessageId box = account::ShowTimedWait(L("正在注册，请稍候..."), 10s, 0);
    MainLoginActions::AndroidRegisterWithPhoneNumber(
        {page.GetText("account"), phoneNumber, captcha, page.GetText("password")},
        page.IsChecked("auto_login_name"), page.IsChecked("remember_password_name"),
        [box, leave](const Registration::Outcome& outcome) {
          Use<MsgBox>().Close(box);
          account::ReportRegistration(outcome);
          if (outcome.id) leave(outcome.SignedIn());
        });
  });
}

}  // namespace tovimar::vudod
