#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"
#include "Mod/VudodUrove/cellar/LoginModal/ThirdPartyLogin.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/cellar/MainLogin/Screens.h"
#include "Mod/VudodUrove/cellar/MySchool/MySchool.h"
#include "Mod/VudodUrove/cellar/RegisterModal/RegisterModal.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserInfo.h"
#include "Mod/VudodUrove/service/WevoraService/Device.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"

// MainLogin's standard desktop variant.

namespace tovimar::vudod {
namespace {

using account::CloseThen;
using MainLoginActions::kLoginPageName;

constexpr char kStartButton[] = "start_button_focus";

Session Remembered() { return Use<WevoraServiceSession>().LoadSigninInfo().value_or(Session()); }

bool HasSavedPassword(const Session& session) {
  return session.rememberMe == true && session.password;
}

/// Shows the user's name and `group` in place of the form, or the form again.
void SwapForm(host::Page& page, std::string_view group, bool swapped) {
  for (const char* part : {"account_mode", "title_login"}) {
    page.SetVisible(part, !swapped);
  }
  page.SetVisible("title_username", swapped);
  page.SetVisible(group, swapped);
}

/// Leaves the keyboard to any window that has opened since.
void KeepFocusOnStart(host::Page& page, Instant until) {
  if (Use<host::PageManager>().Pages().back().get() == &page) page.Focus(kStartButton);
  if (Now() >= until) return;
  Timer::After(100ms, page.WhileOpen().Bind([&page, until] {
    KeepFocusOnStart(page, until);
  })).Detach();
}

void ShowSignedIn(host::Page& page) {
  SwapForm(page, "auto_login_mode", true);
  page.SetVisible("change_button", Use<UserInfo>().CanSwitchUser());
  page.SetValue("auto_username", Use<UserInfo>().GetUserName());
  page.SetDefaultButton(kStartButton);
  KeepFocusOnStart(page, Now() + 10s);
}

void ChangeAccount(host::Page& page) {
  const MessageId box = account::ShowTimedWait(L("请稍候..."), kDefaultMessageTimeout, 0);
  page.WhileOpen().Keep(Use<host::Filters>().AddFilter("OnWeVoraLogout", [box](Args args) {
    Use<MsgBox>().Close(box);
    Use<MainLogin>().ShowLogin1();
    return args[0];
  }));
  Use<UserInfo>().Logout();
}

host::Page& OpenSignInScreen(MainLogin& login, std::string_view file) {
  host::Page& page = screens::Open(file, kLoginPageName);
  screens::OfferSignIn(page, MainLoginActions::LoginAction, [&login] { login.Next(); });
  page.SetValue("can_third_party", Device::IsDesktop());
  page.On("register", CloseThen(page, [&login] { login.ShowRegister(); }));
  page.On("third_party", [&login, &page](Args args) {
    Use<ThirdPartyLogin>().Init(args[0].TextOr(),
                                page.WhileOpen().Bind([&login] { login.Next(); }));
  });
  return page;
}

}  // namespace

void MainLogin::ShowLogin1() {
  host::Page& page = OpenSignInScreen(*this, "MainLoginLogin1.html");
  const Session remembered = Remembered();
  // The box says what was chosen when the password was kept.
  page.SetValues({{"has_saved_password", HasSavedPassword(remembered)},
                  {"remember_password_name", HasSavedPassword(remembered)}});
  page.On("use_saved_password", [this] { ShowLogin(); });
  page.On("start", [this] { Next(); });
  page.On("change", [&page] { ChangeAccount(page); });
  page.On("binding", RegisterModal::ShowBindingPage);
  page.On("school", [] { MySchool::Show(); });

  if (Use<WevoraServiceSession>().IsSignedIn()) return ShowSignedIn(page);
  if (remembered.autoLogin != true) return;
  MainLoginActions::LoginWithToken(
      remembered.token.value_or(""),
      page.WhileOpen().Bind([&page](const MainLoginActions::Outcome& outcome) {
        if (!outcome.succeeded) return;
        page.SetValue("auto_login_name", true);
        ShowSignedIn(page);
      }));
}

void MainLogin::ShowLogin() {
  host::Page& page = OpenSignInScreen(*this, "MainLoginLogin.html");
  page.On("change", [&page] {
    SwapForm(page, "remember_mode", false);
    page.SetValue("password", "");
    page.SetDefaultButton("login_button");
    page.Focus("account");
  });

  const Session remembered = Remembered();
  if (!HasSavedPassword(remembered)) return;
  page.SetValues({{"password", remembered.password},
                  {"remember_username", remembered.account},
                  {"remember_password_name", true}});
  SwapForm(page, "remember_mode", true);
  page.SetDefaultButton("remember_login_button");
}

void MainLogin::ShowRegister() {
  host::Page& page = screens::Open("MainLoginRegister.html", screens::kRegister);
  // It greets the new user, or offers the form if the account could not be signed in.
  const Callback<> back = CloseThen(page, [this] { ShowLogin1(); });
  account::OfferRegistration(page, back);
  page.On("back", back);
  page.On("parents", [this] { ShowParent(); });
}

void MainLogin::ShowParent() { screens::Open("MainLoginParent.html", screens::kParent); }

}  // namespace tovimar::vudod
