#include "Mod/VudodUrove/cellar/MainLogin/Screens.h"

#include "Mod/VudodUrove/cellar/Common/Account/SignIn.h"
#include "Mod/VudodUrove/cellar/ForgetPassword/ForgetPassword.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"

namespace tovimar::vudod::screens {

host::Page& Open(std::string_view file, std::string_view name) {
  host::Page& page = account::OpenFullScreen(fmt::format("MainLogin/Theme/{}", file), name, -1);
  page.On("offline", [] { Use<MainLogin>().Next(true); });
  page.On("forget", ForgetPassword::ShowPage);
  return page;
}

void OfferSignIn(host::Page& page, bool (*action)(MainLoginActions::Done), Callback<> signedIn) {
  const auto remembered = Use<WevoraServiceSession>().LoadSigninInfo();
  if (remembered) page.SetValue("account", remembered->account.value_or(""));
  page.Focus(remembered ? "password" : "account");
  page.SetDefaultButton("login_button");
  page.On("login", [action, signedIn = Callback<>(page.WhileOpen().Bind(std::move(signedIn)))] {
    action([signedIn](const MainLoginActions::Outcome& outcome) {
      if (outcome.succeeded) signedIn();
    });
  });

  const auto select = [&page](const std::string& name) {
    const auto password = SessionsData::GetSessionByUsername(name).value_or(Session()).password;
    page.SetValues({{"account", name},
                    {"password", password.value_or("")},
                    {"remember_password_name", password.has_value()}});
  };
  account::OfferAccounts(page, select, [&page, select](const std::string& name) {
    SessionsData::RemoveSession(name);
    if (text::EqualsIgnoringCase(name, page.GetText("account"))) select("");
  });
}

}  // namespace tovimar::vudod::screens
