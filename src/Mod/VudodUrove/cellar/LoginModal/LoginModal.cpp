/*
 * Runs the sign-in dialog and reports its end to the caller that waits for it. CheckSignedIn and
 * Init keep the callback in the store and open the page; Close shuts the page and runs that
 * callback with the result. A password sign-in goes from LoginAction through the session and comes
 * back to Close when it succeeds. The class has no fields: its methods find the page by name at
 * each call and do nothing once it is closed.
 */
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"

#include "Mod/VudodUrove/cellar/Common/Account/SignIn.h"
#include "Mod/VudodUrove/cellar/ForgetPassword/ForgetPassword.h"
#include "Mod/VudodUrove/cellar/LoginModal/ThirdPartyLogin.h"
#include "Mod/VudodUrove/cellar/RegisterModal/RegisterModal.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Options.h"

namespace tovimar::vudod {
namespace {

constexpr StoreKey<std::string> kLoginText{"user/loginText"};
constexpr account::Dialog kDialog{"Theme/LoginModal/LoginModal.html", LoginModal::kPageName, 320,
                                  430, 12};

// Asked in CheckSignedIn, Init and ShowPage before a callback is kept or a page is opened.
bool IsForcedOffline() { return Use<host::Options>().isForceOffline; }

void AddHandlers(host::Page& page, LoginModal& dialog) {
  page.On("close", [&dialog] { dialog.Close(); });
  page.On("login", [&dialog] { dialog.LoginAction(); });
  page.On("set_auto_login", [&dialog] { dialog.SetAutoLogin(); });
  page.On("set_remember_me", [&dialog] { dialog.SetRememberMe(); });
  page.On("register", [&dialog] {
    // The waiting callback hears Register and leaves the store before the registration page opens.
    dialog.Close(SignInResult::Register);
    RegisterModal::ShowPage();
  });
  page.On("forget", [&dialog] {
    dialog.Close(SignInResult::Forget);
    ForgetPassword::ShowPage();
  });
  page.On("third_party", [&dialog](Args args) {
    // Close is an argument, so it runs before Init does: this dialog is shut first, and what its
    // caller wants run later is passed on to the third-party sign-in.
    Use<ThirdPartyLogin>().Init(args[0].TextOr(), dialog.Close(SignInResult::Third));
  });
  account::OfferAccounts(
      page, [&dialog](const std::string& name) { dialog.SelectAccount(name); },
      [&dialog](const std::string& name) { dialog.RemoveAccount(name); });
}

/// When `source` has the state `when`, `target` gets it too.
bool Imply(std::string_view source, std::string_view target, bool when) {
  const auto page = host::FindPage(LoginModal::kPageName);
  if (page && page->IsChecked(source) == when) page->SetValue(target, when);
  // Tells whether the dialog is open, not whether `target` was changed.
  return page != nullptr;
}

void Fill(host::Page& page, const Session& session) {
  // Missing values become empty text or false, so an empty Session clears the form.
  page.SetValues({{"account", session.account.value_or("")},
                  {"password", session.password.value_or("")},
                  {"autoLogin", session.autoLogin.value_or(false)},
                  {"rememberMe", session.rememberMe.value_or(false)}});
}

std::string ShownAccount() {
  const auto page = host::FindPage(LoginModal::kPageName);
  // In lower case, for the comparison with account names in RemoveAccount.
  return page ? text::ToLower(page->GetText("account")) : "";
}

}  // namespace

bool LoginModal::CheckSignedIn(std::optional<std::string> desc, const AfterLogin& callback) {
  if (IsForcedOffline()) return false;
  if (Use<WevoraServiceSession>().IsSignedIn()) {
    // With a user signed in, the callback runs at once and never passes through the store.
    callback(SignInResult::SignedIn);
    return true;
  }
  // Stored before Init, because ShowPage reads it as the reason. Without a `desc` the text of an
  // earlier call is removed.
  Use<Store>().SetOrRemove(kLoginText, desc);
  Init(callback);
  return false;
}

void LoginModal::Init(const AfterLogin& callback) {
  if (IsForcedOffline()) return;
  // Kept before the page opens, so that it is in place when a button calls Close.
  callback.Keep();
  ShowPage();
}

bool LoginModal::ShowPage() {
  if (IsForcedOffline()) return false;
  host::ClosePage(RegisterModal::kPageName);
  const auto& session = Use<WevoraServiceSession>();
  if (session.GetCurrentUserToken()) return false;

  host::Page& page = account::Open(kDialog);
  // Without saved sign-in details this is empty and the cursor goes to the account; otherwise the
  // account is filled in and the cursor goes to the password.
  const std::string remembered = session.LoadSigninInfo().value_or(Session()).account.value_or("");
  page.SetValues({{"reason", Use<Store>().Get(kLoginText)}, {"account", remembered}});
  page.Focus(remembered.empty() ? "account" : "password");
  page.SetDefaultButton("login");
  AddHandlers(page, *this);
  return true;
}

bool LoginModal::ClosePage() {
  if (!host::ClosePage(kPageName)) return false;
  // The reason belongs to this one opening and must not show up in the next.
  Use<Store>().Remove(kLoginText);
  return true;
}

Callback<> LoginModal::Close(SignInResult result) {
  // Closed first, so that a caller who is told may open the dialog again.
  ClosePage();
  return AfterLogin::RunPending(result);
}

void LoginModal::Refresh(Duration delay) {
  if (const auto page = host::FindPage(kPageName)) page->Refresh(delay);
}

bool LoginModal::LoginAction() {
  const auto page = host::FindPage(kPageName);
  if (!page) return false;
  const std::string name = page->GetText("account");
  const std::string password = page->GetText("password");
  if (name.empty()) return account::ShowFailure(L("账号不能为空"));
  if (password.empty()) return account::ShowFailure(L("密码不能为空"));

  // One level above the dialog, so that the wait box is not covered by it.
  const MessageId box = account::ShowPasswordSignInWait(kDialog.zOrder + 1);
  // Read now, because the answer comes later, when the form may have changed or closed.
  const SigninChoices choices{.password = password,
                              .autoLogin = page->IsChecked("autoLogin"),
                              .rememberMe = page->IsChecked("rememberMe")};
  Use<WevoraServiceSession>().Login(
      name, password, account::FinishSignIn(box, choices, account::ShowSignInFailure, [this] {
        Close(SignInResult::SignedIn);
      }));
  // Means that the request was sent, not that it succeeded; success is reported through Close.
  return true;
}

// Checking automatic sign-in also checks remembering; unchecking it leaves remembering as it was.
bool LoginModal::SetAutoLogin() { return Imply("autoLogin", "rememberMe", true); }

// Unchecking remembering also unchecks automatic sign-in; checking it changes nothing else.
bool LoginModal::SetRememberMe() { return Imply("rememberMe", "autoLogin", false); }

bool LoginModal::RemoveAccount(std::string_view username) {
  const auto page = host::FindPage(kPageName);
  if (!page) return false;
  SessionsData::RemoveSession(username);
  // Clears the form only if it shows the removed account, so that input for another one is kept.
  if (username == ShownAccount()) Fill(*page, {});
  Refresh();
  return true;
}

bool LoginModal::SelectAccount(std::string_view username) {
  const auto page = host::FindPage(kPageName);
  const auto session = SessionsData::GetSessionByUsername(username);
  if (!page || !session) return false;
  Fill(*page, *session);
  Refresh();
  return true;
}

List LoginModal::GetHistoryUsers() const { return account::GetHistoryUsers(ShownAccount()); }

}  // namespace tovimar::vudod
