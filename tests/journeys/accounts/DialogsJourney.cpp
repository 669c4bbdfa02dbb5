/*
 * Drives the account dialogs that open over a running app: sign-in, third-party sign-in,
 * registration, school choice, avatar and real-name certification. The tests click and type by
 * control name, let the network or the clock run, and then check pages, notices, stored sessions
 * and the answers given to filter callers. Sign-in through a provider has a fixture of its own,
 * which plays the browser by fetching the app's local callback address. Many steps depend on the
 * state left by the step before, so their order within a test matters.
 */
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/LoginModal/ThirdPartyLogin.h"
#include "Mod/VudodUrove/cellar/MySchool/MySchool.h"
#include "Mod/VudodUrove/cellar/RegisterModal/RegisterModal.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserInfo.h"
#include "engine/data/Url.h"
#include "engine/gui/Clipboard.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/core/Shell.h"
#include "host/entities/PlayerController.h"
#include "tests/journeys/accounts/AccountJourney.h"

namespace tovimar::test {
namespace {

using namespace vudod;
using testing::HasSubstr;

/// A function for a filter, which notes its first argument.
Value Noting(List& calls) {
  // The list is captured by reference, so it must outlive every call of the returned function.
  return MakeFunction([&calls](Args args) { calls.push_back(args[0]); });
}

class OutsideSignIn : public AccountJourney {
 protected:
  App& StartOn(const std::string& platform) {
    // The reserved port goes into the settings so that BringCode can reach the app's callback at a
    // port known in advance.
    return StartOffline({{"platform", platform}, {"web_server_port", port_.Text()}});
  }

  /// Opens the provider's window from the dialog, and gives the state that it issued.
  std::string Ask(App& app, std::string_view button) {
    // Each call registers a fresh continuation, and continued_ counts how many of them ran.
    Use<LoginModal>().Init(AfterLogin::WhenSignedIn([this] { ++continued_; }));
    app.Click(button);
    Elapse(3s);
    app.UntilPage(ThirdPartyLogin::kPageName);
    // The state travels in the query of the address handed to the browser; the newest address is
    // the last one in the list.
    return url::ParseQuery(url::Parse(app.opened.back())->query)["state"].TextOr();
  }

  /// As the browser does at the end of the provider's pages.
  int BringCode(std::string_view provider, const std::string& state) {
    const std::string address =
        url::WithQuery(fmt::format("http://127.0.0.1:{}/third-login", port_.Text()),
                       {{"code", platform_.OutsideCode(provider, "someone")}, {"state", state}});
    // The HTTP status is the callback's verdict: the tests expect 200 for an accepted state and
    // 403 for a refused one.
    return Await<net::HttpResponse>([&](auto done) { net::Fetch({.url = address}, done); }).status;
  }

  ReservedPort port_;
  int continued_ = 0;
};

TEST_F(OutsideSignIn, WeChatIsBoundOnceAndThenSignsInDirectly) {
  App& app = StartOn("win32");
  const std::string state = Ask(app, "wechat");
  app.Shot("third-party");
  // The state starts with the provider, the platform in capitals and the callback port, joined by
  // bars. What follows the last bar differs from request to request, so a right prefix alone is
  // not enough.
  const std::string prefix = fmt::format("WECHAT|WIN32|{}|", port_.Text());
  EXPECT_THAT(state, testing::StartsWith(prefix));
  // While one request is pending, a second start is expected to be turned down.
  EXPECT_FALSE(Use<ThirdPartyLogin>().Init("WECHAT"));
  EXPECT_EQ(BringCode("weixin", prefix + "forged"), 403);
  // The forged state must be stopped in the app itself: no request to bind or look up the user may
  // have reached the platform.
  EXPECT_EQ(platform_.Count("POST", "/oauth_users"), 0);

  platform_->AddFault({.on = {"POST", "/oauth_users"}, .status = 400});
  EXPECT_EQ(BringCode("weixin", state), 200);
  WaitForNetwork();
  platform_->ClearFaults();
  // The state is spent by its first use, even though the platform refused that attempt. Bringing
  // it again is refused after the fault is gone, so a retry needs a new state.
  EXPECT_EQ(BringCode("weixin", state), 403);

  app.Click("close");
  // Closing the window and asking again issues a new state, which is accepted.
  EXPECT_EQ(BringCode("weixin", Ask(app, "wechat")), 200);
  app.Until("补充账号信息");
  app.Shot("third-party-unbound");
  app.Click("绑定到已有账号");
  app.Type("account", alice_.username);
  app.Type("password", alice_.password);
  app.Shot("third-party-bind");
  app.Click("confirm");
  UntilNotice(app, "登录成功，绑定第三方账号成功");
  // Ask has run twice by now, yet the count is one: the continuation of the closed first attempt
  // must not run as well.
  EXPECT_EQ(continued_, 1);

  Use<UserInfo>().Logout();
  WaitForNetwork();
  BringCode("weixin", Ask(app, "wechat"));
  // The account is bound now, so the same round trip signs in without the binding pages and brings
  // the count from 1 to 2.
  app.Until([&] { return continued_ == 2; });
  EXPECT_EQ(Use<UserInfo>().GetUserName(), "alice");
}

TEST_F(OutsideSignIn, ABrowserThatCannotStartLeavesTheWholeAddressToCopy) {
  App& app = StartOn("win32");
  // The subscription is kept in a local so that the handler stays connected until the end of the
  // test. It reports a failure for every address the app wants opened.
  const Subscription failing = Use<host::Shell>().openRequested.Connect(
      [](const std::string&) { Use<host::Shell>().ReportFailure("无法启动 xdg-open"); });
  Ask(app, "qq");
  app.Until("无法打开系统浏览器");
  app.Shot("third-party-no-browser");
  EXPECT_FALSE(app.Shows("授权页面已在系统浏览器中打开"));
  // The shell's own message must not surface as a notice, since the page already explains the
  // failure in its own words.
  EXPECT_THAT(app.notices, testing::Not(testing::Contains(HasSubstr("无法启动"))));
  const std::string address =
      host::FindPage(ThirdPartyLogin::kPageName)->GetText("thridpartylogin");
  app.Click("copy");
  // Comparing with the page's text shows that the copy holds the entire address and not a
  // shortened one.
  EXPECT_EQ(Use<gui::Clipboard>().GetText(), address);
  EXPECT_THAT(address, testing::StartsWith("http"));
}

TEST_F(OutsideSignIn, QqOnAMacMakesANewAccount) {
  App& app = StartOn("mac");
  BringCode("qq", Ask(app, "qq"));
  app.Click("新建账号并绑定");
  app.Type("account", "carol");
  app.Type("password", "first");
  app.Click("confirm");
  app.Until("你好，carol");
  EXPECT_EQ(continued_, 1);
}

TEST_F(AccountJourney, TheSignInCheckAnswersItsCallerOnce) {
  App& app = StartOffline({{"platform", "linux"}});
  List calls;
  const auto check = [&] {
    host::ApplyFilters("check_signed_in", {"分享前请登录", Noting(calls)});
  };
  // Each round leaves the sign-in dialog by another button and then dismisses what opened. The
  // caller is answered with the way taken, for example "qq" gives "THIRD", while closing the
  // dialog itself gives false.
  for (const auto& [leave, dismiss] :
       {std::pair{"qq", "OK"}, {"forget", "close"}, {"register", "close"}}) {
    check();
    app.Click(leave);
    app.Shot(fmt::format("dialog-to-{}", leave));
    app.Click(dismiss);
  }
  check();
  app.Click("close");
  EXPECT_EQ(calls, (List{"THIRD", "FORGET", "REGISTER", false}));

  calls.clear();
  Use<host::Options>().isForceOffline = true;
  check();
  // With offline mode forced, the check must not open a dialog.
  EXPECT_FALSE(host::FindPage(LoginModal::kPageName));
  Use<host::Options>().isForceOffline = false;
  check();
  app.Until("分享前请登录");
  app.Shot("dialog-login");
  app.Type("account", "alice");
  app.Click("login");
  // An empty password is refused before the wrong one is tried, so the two failures show different
  // notices and leave the dialog open for the next attempt.
  UntilNotice(app, "密码不能为空");
  app.Type("password", "wrong");
  app.Click("login");
  UntilNotice(app, "登录失败了, 错误信息：");
  app.Type("password", alice_.password);
  app.Key("enter");
  app.UntilClosed(LoginModal::kPageName);
  check();
  // Three checks were made since the list was cleared, and two answers are expected, both true.
  // The last check finds the user signed in and needs no dialog.
  EXPECT_EQ(calls, (List{true, true}));
}

TEST_F(AccountJourney, TheDialogListsFillsAndForgetsRememberedAccounts) {
  App& app = StartOffline();
  for (const char* name : {"alice", "bobby"}) {
    SessionsData::SaveSession(
        {.account = name, .loginServer = "ONLINE", .password = "saved", .rememberMe = true});
  }
  SessionsData::SetAnyonymousInfo("lastSchoolId", 1);
  app.Click("sign_in");
  const auto page = host::FindPage(LoginModal::kPageName);
  EXPECT_EQ(Use<LoginModal>().GetHistoryUsers().size(), 2);

  // The two boxes are tied: signing in automatically needs a remembered account, so ticking
  // autoLogin ticks rememberMe, and clearing rememberMe clears autoLogin.
  app.Click("autoLogin");
  EXPECT_TRUE(page->IsChecked("rememberMe"));
  app.Click("rememberMe");
  EXPECT_FALSE(page->IsChecked("autoLogin"));

  app.Click("history");
  app.Shot("dialog-history");
  app.Click("select_alice");
  EXPECT_EQ(page->GetText("password"), "saved");
  app.Click("history");
  app.Click("remove_alice");
  // The joined text is empty only if both fields are, so one comparison covers the pair.
  EXPECT_EQ(page->GetText("password") + page->GetText("account"), "");
  // Removing an entry from the history must delete the stored session too, not just the row on the
  // page.
  EXPECT_FALSE(SessionsData::GetSessionByUsername("alice"));
}

TEST_F(AccountJourney, TheRegistrationDialogSaysWhenOnlyTheSignInFailed) {
  App& app = StartOffline();
  bool created = false;
  RegisterModal::ShowPage([&] { created = true; });
  // The fault hits the sign-in request alone, so the registration before it succeeds and the
  // dialog has to report the two results apart.
  platform_->AddFault({.on = {"POST", "/users/login"}, .status = 400});
  app.Click("phone_tab");
  app.Shot("dialog-register-phone");
  app.Click("account_tab");
  app.Type("account", "carol");
  app.Type("password", "first");
  app.Click("register");
  UntilNotice(app, "错误信息：注册成功，登录失败(9)");
  // The callback stands for the created account, so it runs although the sign-in after it failed.
  EXPECT_TRUE(created);
}

TEST_F(AccountJourney, ARegistrationErrorGoesWhenItsFieldIsPutRight) {
  App& app = StartOffline();
  RegisterModal::ShowPage([] {});
  const auto page = host::FindPage(RegisterModal::kPageName);
  ASSERT_TRUE(page);
  // Submitting with both fields empty raises both errors, which the next steps clear one at a
  // time.
  app.Click("register");
  app.Until("*账号为4-20位字母或数字，以字母开头");
  app.Shot("register-errors");
  app.Type("account", "carol");
  EXPECT_EQ(page->GetText("account_error"), "");
  // Correcting the account must leave the password's error standing, because that field is still
  // wrong.
  EXPECT_EQ(page->GetText("password_error"), "*密码为4-24位");
  app.Type("password", "pass1234");
  EXPECT_EQ(page->GetText("password_error"), "");
  app.Shot("register-corrected");
}

TEST_F(AccountJourney, ARefusedTokenIsDroppedOrReplacedByThePassword) {
  App& app = StartOffline();
  UserInfo& user = Use<UserInfo>();
  // Nothing is stored yet, so neither way of signing in has anything to start from; the
  // expectation fails if either returns true.
  EXPECT_FALSE(user.LoginWithToken() || user.CheckDoAutoSignin());
  Use<Store>().Set(keys::kToken, "stale");
  // A stored token holds the dialog back. Once the platform has refused the token, the same call
  // below opens the dialog.
  EXPECT_FALSE(Use<LoginModal>().ShowPage());
  user.LoginWithToken();
  UntilNotice(app, "自动登录失败了， 错误码：401");
  EXPECT_TRUE(Use<LoginModal>().ShowPage());

  int waited = 0;
  // Keep lets the waiting function outlive this statement. It has to stay through the failed round
  // and run once, in the round that succeeds.
  AfterLogin::WhenSignedIn([&] { ++waited; }).Keep();
  // Both rounds start with a stale token and fall back on the saved password. With "changed" the
  // user stays signed out and autoLogin is switched off; with the right password both are true.
  // The session is saved anew each round, because the failed one altered it.
  for (const bool valid : {false, true}) {
    SessionsData::SaveSession({.account = "alice",
                               .loginServer = "ONLINE",
                               .password = valid ? alice_.password : "changed",
                               .autoLogin = true,
                               .token = "stale"});
    EXPECT_TRUE(user.CheckDoAutoSignin());
    WaitForNetwork();
    EXPECT_EQ(IsSignedIn(), valid);
    EXPECT_EQ(Remembered().autoLogin, valid);
  }
  // The refused token must have been replaced by the one from the password sign-in.
  EXPECT_NE(Remembered().token, "stale");
  EXPECT_EQ(waited, 1);
}

TEST_F(AccountJourney, AvatarsAreSteppedThroughInACircle) {
  StartOffline();
  // An empty page under the console's name is enough here, as the avatar code is checked through
  // the page's "MyPlayer" text.
  const auto console =
      host::ShowPage({.markup = "<template/>", .name = UserInfo::kConsolePageName});
  UserInfo& user = Use<UserInfo>();
  user.OnChangeAvatar();
  EXPECT_THAT(console->GetText("MyPlayer"), testing::EndsWith("boy01.x"));
  // From boy01, "pre" goes back to default, the first "next" returns to boy01 and the second
  // reaches girl01.
  for (const auto& [button, shown] :
       {std::pair{"pre", "default"}, {"next", "boy01"}, {"next", "girl01"}}) {
    user.OnChangeAvatar(button);
    EXPECT_EQ(console->GetText("MyPlayer"), shown);
  }
  EXPECT_THAT(host::PlayerController::GetMainPlayerAssetName().value(), HasSubstr("girl01"));
}

TEST_F(AccountJourney, ASchoolIsFoundByRegionJoinedAndListed) {
  platform_.AddOrganisation(alice_, "编程社", 1);
  App& app = StartSignedIn(alice_);
  List joined;
  // The filter opens the choice of a school and passes its result to the function once a school is
  // joined.
  host::ApplyFilters("cellar.my_school.select_school", {Noting(joined)});
  Use<gui::Screen>().sizeChanged.Emit();
  WaitForNetwork();
  app.Type("search_text", "示例小学");
  app.Click("search");
  app.Until("3 示例小学（北京市北京市海淀区）");
  Choose(app, "province", "广东省");
  Choose(app, "kind", "综合");
  EXPECT_TRUE(app.Shows("5 示例实验学校"));
  Choose(app, "city", "深圳市");
  Choose(app, "kind", "中学");
  // The choices narrow the list together: with Shenzhen and middle schools selected, the Beijing
  // primary school found earlier must be gone.
  EXPECT_FALSE(app.Shows("1 示例小学"));
  app.Click("area");
  app.Shot("join-school");
  app.Click("南山区");
  WaitForNetwork();
  // Button names end in the school's number, so this joins school 2, which "my school" shows
  // below.
  app.Click("join_2");
  app.UntilClosed(MySchool::kJoinPageName);
  EXPECT_EQ(joined.size(), 1);

  // The next sign-in brings the school's region along, and the join page starts from it.
  SignIn(alice_);
  host::ApplyFilters("cellar.my_school.after_selected_school");
  app.Until("2 示例中学");
  app.Shot("my-school");
  // The statement has no condition, so it raises the level of all users in the test's platform
  // before the teaching page is opened.
  platform_->Sql("UPDATE users SET tLevel = 1");
  app.Click("教案中心");
  WaitForNetwork();
  // The target path sits percent-encoded inside the opened address, so the slash is looked for as
  // %2F.
  EXPECT_THAT(app.opened, testing::ElementsAre(HasSubstr("teacher%2Fteach")));
  app.Click("join_school");
  app.Until("深圳市");
  EXPECT_EQ(host::FindPage(MySchool::kJoinPageName)->GetText("search_text"), "2");

  app.Click("record");
  Choose(app, "province", "浙江省");
  Choose(app, "kind", "大学");
  app.Type("school_name", "新大学");
  app.Shot("record-school");
  app.Click("submit");
  app.UntilClosed(MySchool::kJoinPageName);
  // A school that was missing from the list can be recorded by name and then appears as the user's
  // school.
  app.Until("新大学");
}

TEST_F(AccountJourney, CertificationAtSchoolInvitesAndAtHomeCertifies) {
  App& app = StartOffline();
  List results;
  const auto begin = [&] { host::ApplyFilters("show_certificate", {Noting(results)}); };
  begin();
  EXPECT_FALSE(app.Shows("实名认证"));
  SignIn(alice_);
  begin();
  app.Click("doNotNoticeVerify");
  app.Click("later");
  EXPECT_EQ(Remembered().doNotNoticeVerify, true);

  // The remembered wish not to be reminded must not block an explicit request, so the same filter
  // opens the pages again.
  begin();
  for (const char* step : {"certify", "CertificateNow", "SelSchool"}) {
    app.Shot(fmt::format("certificate-{}", step));
    app.Click(step);
  }
  app.Type("realname", "小爱");
  app.Type("cellphone", kPhone);
  app.Shot("certificate-school");
  // The first text message fails and the page keeps its input, so a second Confirm is enough after
  // the fault is cleared.
  platform_->AddFault({.on = {"POST", "InviteRealname"}, .status = 400});
  app.Click("Confirm");
  UntilNotice(app, "短信发送失败");
  platform_->ClearFaults();
  app.Click("Confirm");
  app.Until("邀请短信已发出");
  app.Shot("certificate-sms");
  app.Click("Confirm");
  app.Until("认证申请已提交");
  app.Click("Confirm");

  begin();
  for (const char* step : {"certify", "CertificateNow", "SelMyHome", "bindphone"}) app.Click(step);
  app.Type("phonenumber", kPhone);
  EnterCode(app, "phonecaptcha", kPhone);
  app.Shot("certificate-home");
  app.Click("Confirm");
  app.UntilPage("Mod.VudodUrove.Certificate.Success");
  app.Shot("certificate-success");
  app.Click("Confirm");
  // Four requests give three answers. The last is true, since certification at home by a phone
  // code finishes at once, while the school way ends with a submitted application.
  EXPECT_EQ(results, (List{false, false, true}));
  EXPECT_EQ(Use<Store>().Get(keys::kIsBind), true);
}

}  // namespace
}  // namespace tovimar::test
