/*
 * Drives the screens shown when the app starts: sign-in, registration, password reset, offline
 * entry, and the variants for schools and phones. Restarting the app inside a test shows what was
 * stored on disk and how the next start uses it. The platform is steered alongside, by expiring
 * tokens, taking it down or signing the same user in elsewhere. Waiting is done in simulated steps
 * through Elapse and Advance, so long delays can be checked exactly.
 */
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLoginActions.h"
#include "Mod/VudodUrove/cellar/MySchool/MySchool.h"
#include "host/entities/PlayerController.h"
#include "host/world/Game.h"
#include "tests/journeys/accounts/AccountJourney.h"

namespace tovimar::test {
namespace {

using namespace vudod;
using testing::HasSubstr;

TEST_F(AccountJourney, AUserSignsInAndIsRememberedWithoutSecretsInTheClear) {
  App& app = StartOnline({{"http_env", "LOCAL"}});
  app.Shot("start");
  SubmitSignIn(app, {.username = "a", .password = "b"});
  EXPECT_TRUE(app.Shows("*账号不合法") && app.Shows("*密码不合法"));
  // Input of the wrong form is turned down by the page, so no sign-in request may have been sent.
  EXPECT_EQ(platform_.Count("POST", "/users/login"), 0);
  SubmitSignIn(app, {.username = "alice", .password = "wrong"});
  app.Until("(2)");
  app.Shot("start-refused");

  // Forgets the refused attempt, so that the count of one further down covers the successful
  // sign-in alone.
  platform_->ClearRequests();
  app.Click("remember_password_name");
  app.Click("auto_login_name");
  SubmitSignIn(app, alice_);
  app.Until("你好，alice");
  // Sign-in also fetches the user's school and organisations. The filter "ser" is a common part of
  // all three paths.
  EXPECT_THAT(platform_.RequestLines({.target = "ser"}),
              testing::IsSupersetOf({HasSubstr("/users/login"), HasSubstr("/users/school"),
                                     HasSubstr("/org/userOrg")}));
  app.Until([&] { return !platform_->SocketEvents().empty(); });
  EXPECT_EQ(platform_->SocketEvents().front().name, "app/login");
  EXPECT_EQ(host::ApplyFilters("is_signed_in"), true);

  app.Restart();
  app.Until("已登录");
  app.Shot("start-signed-in");
  app.Key("enter");
  app.UntilPage(kMainPage);
  EXPECT_EQ(Use<host::Options>().loginmode, host::LoginMode::Online);
  // Still one after the restart: the app came back with its stored token and did not send the
  // password again.
  EXPECT_EQ(platform_.Count("POST", "/users/login"), 1);
  EXPECT_EQ(Remembered().loginServer, "LOCAL");

  // Gathers the log and every regular file under the app's and the platform's folders, so that one
  // search covers whatever either of them wrote.
  std::string everything = log_.Text();
  for (const auto& folder : {app.data.Path(), platform_.Folder()}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) everything += ReadFile(entry.path());
    }
  }
  EXPECT_FALSE(text::Contains(everything, alice_.password));
  EXPECT_FALSE(text::Contains(everything, Remembered().token.value()));

  // With the token refused, the saved password is the next resort. It is offered rather than used:
  // the user stays signed out until the button is pressed.
  platform_->ExpireTokens();
  app.Restart();
  app.Until("使用已保存的密码登录");
  app.Shot("start-saved-password-offered");
  EXPECT_TRUE(
      host::FindPage(MainLoginActions::kLoginPageName)->IsChecked("remember_password_name"));
  app.Click("use_saved_password");
  app.Shot("start-saved-password");
  EXPECT_FALSE(IsSignedIn());
  app.Click("remember_login_button");
  app.Until("你好，alice");
}

TEST_F(AccountJourney, ANewUserRegistersBindsAndResetsThePassword) {
  // Gives the existing user this address, so that binding it to the new account below collides.
  platform_->Sql("UPDATE users SET email = 'taken@example.com'");
  App& app = StartOnline();
  app.Click("register");
  app.Click("phone_tab");
  app.Type("account", "9lives");
  app.Click("register");
  // The account begins with a digit and the phone number is empty; both errors must show after one
  // click, not one after the other.
  EXPECT_TRUE(app.Shows("以字母开头") && app.Shows("*手机号码格式错误"));
  app.Shot("register-refused");
  for (const auto& [link, text] :
       {std::pair{"parents", "陪孩子"}, {"agreement", "行为规范"}, {"privacy", "信息的用途"}}) {
    app.Click(link);
    app.Until(text);
    app.Shot(link);
    app.Click("done");
  }
  app.Type("account", "carol");
  app.Type("password", "first");
  app.Type("phonenumber", kPhone);
  EnterCode(app, "phonecaptcha", kPhone);
  app.Until("秒后重发");
  app.Click("register");
  app.Until("已登录");
  EXPECT_THAT(host::PlayerController::GetMainPlayerAssetName().value(), HasSubstr("boy01"));

  app.Click("binding");
  app.Shot("binding");
  app.Click("bindemail_tab");
  app.Type("email", "taken@example.com");
  // The collision is reported although this code was never sent.
  app.Type("emailcaptcha", "1234");
  app.Click("bind");
  UntilNotice(app, "邮箱已被绑定");
  // The address is accepted with blanks around it, as it is pasted.
  const std::string email = "carol@example.com";
  app.Type("email", fmt::format(" {} ", email));
  // The code is looked up under the address without blanks, so this step works only if the page
  // trimmed it before sending.
  EnterCode(app, "emailcaptcha", email, "send_email");
  app.Click("bind");
  UntilNotice(app, "绑定成功");

  app.Click("change_button");
  app.Click("forget");
  // Going to the reset page from the signed-in state must sign the user out first.
  EXPECT_FALSE(IsSignedIn());
  app.Type("key", fmt::format(" {} ", email));
  app.Type("password", "second");
  app.Click("reset");
  // The reset is tried without a code on purpose; the fields stay filled, so adding the code is
  // all the second attempt needs.
  UntilNotice(app, "验证码不能为空");
  EnterCode(app, "captcha", email);
  app.Shot("forget");
  app.Click("reset");
  app.UntilClosed("ForgetPassword");
  SubmitSignIn(app, {.username = "carol", .password = "second"});
  app.Until("你好，carol");
}

TEST_F(AccountJourney, WithThePlatformDownThePagesSaySoAndOfflineWorks) {
  const auto saysSo = [](App& app, std::string_view button) {
    // Old notices are dropped first, since the same "(0)" from an earlier button would otherwise
    // satisfy the check.
    app.notices.clear();
    app.Click(button);
    WaitForNetwork();
    // Lets simulated time pass so that attempts which do not fail at once can run out.
    Elapse(7s);
    EXPECT_THAT(app.notices, testing::Contains(HasSubstr("(0)"))) << button;
  };
  // The platform goes down before the app starts, so no page has earlier data to fall back on.
  platform_.GoDown();
  App& app = StartOnline();
  SubmitSignIn(app, alice_);
  Elapse(7s);
  app.Until("*网络异常或超时，请检查网络(0)");

  app.Click("forget");
  app.Type("key", kPhone);
  saysSo(app, "send_code");
  app.Type("captcha", "1234");
  app.Type("password", "second");
  saysSo(app, "reset");
  app.Click("cancel");

  app.Click("register");
  app.Type("account", "carol");
  app.Type("password", "first");
  saysSo(app, "register");
  app.Click("back");
  app.Click("offline");
  app.UntilPage(kMainPage);
  EXPECT_EQ(Use<host::Options>().loginmode, host::LoginMode::Offline);

  MySchool::ShowJoinSchool();
  Elapse(9s);
  app.Until("网络异常或超时");
}

TEST_F(AccountJourney, TheCommandLinesWorldFollowsTheStartScreens) {
  App& app = StartOnline();
  app.environment.settings["world"] = CreateWorld("house");
  // The world is a start setting, so it takes effect with the restart.
  app.Restart();
  app.Click("offline");
  // The start screen stays until the game has begun. Afterwards neither it nor a message box may
  // be left over the world.
  EXPECT_TRUE(host::FindPage(MainLogin::kPageName));
  app.Until([] { return Use<host::Game>().IsStarted(); });
  EXPECT_FALSE(host::FindPage(MainLogin::kPageName) || host::FindPage(MsgBox::kPageName));
}

TEST_F(AccountJourney, TheSchoolVariantAsksForThePlaceAndKeepsNoPassword) {
  App& app = StartOnline({{"localVersion", "SCHOOL"}});
  app.Shot("select-mode");
  app.Click("HOME");
  app.Shot("at-home");
  app.Click("back");
  app.Click("SCHOOL");
  app.Shot("at-school");
  app.Click("register");
  app.Type("account", "carol");
  app.Type("password", "first");
  app.Click("register");
  // In this variant, registration leads on to choosing a school before the user gets in.
  app.UntilPage(MySchool::kJoinAfterRegisterPageName);
  WaitForNetwork();
  Choose(app, "province", "广东省");
  app.Click("kind");
  app.Shot("join-after-register");
  app.Click("综合");
  app.Click("join_5");
  app.UntilClosed("Mod.VudodUrove.JoinSchoolResult");
  EXPECT_EQ(Remembered().where, "SCHOOL");
  // An empty optional means that no password was stored at all, which differs from an empty text.
  EXPECT_EQ(Remembered().password, std::nullopt);

  // A screen that asks nothing leaves what was remembered as it was.
  app.Click("switch_account");
  app.Click("LOCAL");
  SessionsData::SaveSession(
      {.account = "alice", .loginServer = "ONLINE", .password = "kept", .rememberMe = true});
  SubmitSignIn(app, alice_);
  app.Until("你好，alice");
  EXPECT_EQ(Remembered().password, "kept");

  // At the local place the token is enough, and a refused one leads back to the choice.
  Use<MainLogin>().Init();
  WaitForNetwork();
  // The stored token signs the user in, so Init goes straight to the main page without leaving the
  // start screen open.
  EXPECT_TRUE(host::FindPage(kMainPage));
  EXPECT_FALSE(host::FindPage(MainLogin::kPageName));
  platform_->ExpireTokens();
  // Closes the main page from the run before, so that the text awaited next comes from the new
  // Init.
  Use<host::PageManager>().CloseAll();
  Use<MainLogin>().Init();
  app.Until("你在哪里使用");
  // A refused token is removed, so later starts do not try it again.
  EXPECT_FALSE(Use<Store>().Get(keys::kToken));

  std::optional<Place> where;
  Use<MainLogin>().ShowWhere([&](Place place) { where = place; });
  app.Shot("where");
  app.Click("HOME");
  EXPECT_EQ(where, Place::Home);
}

TEST_F(AccountJourney, ThePhoneVariantRegistersAndSignsInByCodeOrPassword) {
  App& app = StartOnline({{"platform", "android"}, {"localVersion", "SCHOOL"}});
  app.Click("register");
  app.Type("phonenumber", kPhone);
  EnterCode(app, "phonecaptcha", kPhone);
  app.Shot("phone-register");
  app.Click("proceed");
  app.Type("account", "carol");
  app.Type("password", "first");
  app.Shot("phone-set-user");
  app.Click("register");
  app.Until("你好，carol");

  // The restart leads back to the sign-in screen, where the phone number bound during registration
  // is enough to find the account.
  app.Restart();
  app.Click("phone_tab");
  app.Type("phonenumber", kPhone);
  app.Click("login_button");
  app.Until("*验证码不能为空");
  app.Shot("phone-login");
  EnterCode(app, "phonecaptcha", kPhone);
  app.Click("login_button");
  app.Until("你好，carol");

  app.Restart();
  SubmitSignIn(app, alice_);
  app.Until("你好，alice");
  EXPECT_EQ(Remembered().autoLogin, true);
  // Automatic sign-in is on without a stored password, so the next start has to rely on the token.
  EXPECT_EQ(Remembered().password, std::nullopt);
}

TEST_F(AccountJourney, ASecondSignInKicksTheFirstOutInEveryRun) {
  App& first = StartSignedIn(alice_);
  // Counts sign-in events over the whole test. Each round adds two, one for each app, so the first
  // app's own arrives as number 1 in round 0 and number 3 in round 1.
  const auto logins = [&] {
    return std::ranges::count_if(platform_->SocketEvents(),
                                 [](const auto& event) { return event.name == "app/login"; });
  };
  List signedOut;
  const auto listening = Use<host::Filters>().AddFilter("OnWeVoraLogout", [&](Args args) {
    signedOut.push_back(args[0]);
    // Hands the value on, so that listening does not change what later filters and the caller
    // receive.
    return args[0];
  });

  for (int round = 0; round < 2; ++round) {
    first.Until([&] { return logins() == 2 * round + 1; });
    App& second = StartSignedIn(alice_);
    first.Until("您的账号已经在其他地方登录，正在登出...");
    // The notice comes before the sign-out: in round 0 the list is still empty here, and it grows
    // during the two seconds that follow.
    EXPECT_EQ(signedOut.size(), round);
    first.Advance(2s);
    first.Until("另一台设备");
    first.Shot("kicked-out");
    EXPECT_FALSE(IsSignedIn());
    // The second app is stopped before the first signs in again, so each round begins with one app
    // running.
    second.Stop();
    first.Click("restart");
    // This sign-in is the one the next round waits for. A second round shows that the kick-out
    // still works, and is handled once, after a restart.
    SubmitSignIn(first, alice_);
  }
  EXPECT_EQ(signedOut, (List{true, true}));
  // The kicked-out app must leave without a logout request of its own.
  EXPECT_EQ(platform_.Count("POST", "/users/logout"), 0);
}

TEST_F(AccountJourney, TheReminderToRestCountsFromTheSignIn) {
  App& app = StartOnline();
  // Time on the start screen must not count. After 5 and 39 minutes the app has run for 44, but
  // only 39 since the sign-in, so no reminder is due; 61 seconds more pass the 40-minute mark.
  Elapse(5min);
  SubmitSignIn(app, alice_);
  Elapse(39min);
  const auto reminded = testing::Contains(HasSubstr("连续使用了40分钟"));
  EXPECT_THAT(app.notices, testing::Not(reminded));
  Elapse(61s);
  EXPECT_THAT(app.notices, reminded);
}

}  // namespace
}  // namespace tovimar::test
