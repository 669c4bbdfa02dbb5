#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Areas/ChooseOperationMode.h"
#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/cellar/GUI/Branch/Branch.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonSettlement.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/ui/Desktop.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The in-world menu and what it leads to: help, the account and its password, the operation
// mode of a phone, and the question before the application ends.

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900002611";
constexpr char kPassword[] = "secret-2611";

class LumikoSettings : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterWorld() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    SignInBySession(app, lumiko_, kMobile, kPassword, "小澜");
    StartWorld(app, "settings");
    return app;
  }
  static void StartWorld(App& app, const std::string& name) {
    const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = name});
    Use<host::Game>().Start(folder);
    app.Until([] { return Use<host::Game>().IsStarted(); });
  }
  static void SignIn(App& app) {
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
    for (const char* page : {"MainLogin", "LoginBGPage"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
  }
  static bool PadShown() {
    return Use<lumiko::DirectionKeyboard>().getContainer()->IsVisible() &&
           !Use<lumiko::DirectionRocker>().getContainer()->IsVisible();
  }
  static void Menu(App& app, const char* entry) {
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click(entry);
    app.UntilClosed("EscFramePage");
  }
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().name));
  }
  /// From the account page, the password page by the old password, filled in to change it.
  static void FillInThePasswordByTheOld(App& app, std::string_view old, std::string_view chosen) {
    app.Click("setpassword");
    app.UntilPage("PasswordMode");
    FillInByTheOld(app, old, chosen);
  }
  /// From the choice of how to set it, the password page by the old password, filled in.
  static void FillInByTheOld(App& app, std::string_view old, std::string_view chosen) {
    app.Click("by_old");
    app.UntilPage("PasswordSettingPage");
    app.Type("password_old", old);
    app.Type("password", chosen);
    app.Type("password_confirm", chosen);
  }
  /// The account as one that signed in by code and never set a password.
  void WithoutPassword() {
    lumiko_->Sql("UPDATE users SET passwordHash = NULL WHERE mobile = ?", {kMobile});
    Value info = Use<lumiko::Store>().Get(lumiko::keys::kUserInfo);
    info.Set("password_setted", false);
    Use<lumiko::Store>().Set(lumiko::keys::kUserInfo, info);
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoSettings, TheMenuLeadsToHelpTheAccountTheOperationModeAndTheExit) {
  App& app = EnterWorld();

  // The HUD's settings button opens the menu that ESC does.
  app.Click("ClickSetting");
  app.UntilPage("EscFramePage");
  EXPECT_EQ(app.Shows("切换操作方式"), GetParam().touch) << "only a phone changes its controls";
  Shot(app, "esc-menu");
  app.Click("close_menu");
  app.UntilClosed("EscFramePage");

  Menu(app, "help");
  app.UntilPage("Help");
  Shot(app, "help");
  app.Click("help_close");
  app.UntilClosed("Help");

  // Each server-line page stands on its own shade: the chooser, opened from the menu or from the
  // HUD's button, and the older pages. Esc takes it away alone; the next Esc opens the menu.
  const struct {
    const char* from;
    std::function<void()> open;
    const char* shows;
  } kChoosers[] = {
      {"menu", [&] { Menu(app, "changeBranch"); }, "当前世界:"},
      {"hud", [] { host::ApplyFilters("Mod.Lumiko.HUD.ClickChangeBranch"); }, "当前世界:"},
      {"older-page", [] { Use<lumiko::branch::Branch>().Toggle(); }, "服务器分线"},
      {"older-chooser", [] { Use<lumiko::branch::ChooseBranch>().ShowPage(); }, "当前世界:"},
  };
  for (const auto& [from, open, shows] : kChoosers) {
    SCOPED_TRACE(from);
    open();
    app.Until(shows);
    app.Advance(300ms);
    EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
    app.Key("Escape");
    app.Until([&] { return !app.Shows(shows); });
    app.Advance(500ms);
    EXPECT_FALSE(host::FindPage("EscFramePage")) << "the menu opened behind the chooser";
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("close_menu");
    app.UntilClosed("EscFramePage");
  }

  // The account has a password: first the way to prove it.
  Menu(app, "accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Until("139****2611");
  Shot(app, "account-setting");
  // The deletion stands beside the password, so that the row below it stays within the card.
  EXPECT_EQ(app.GetDriver().Find("unregister")->rect.y,
            app.GetDriver().Find("setpassword")->rect.y);
  app.Click("setpassword");
  app.UntilPage("PasswordMode");
  Shot(app, "password-mode");
  app.Click("forgot");
  app.UntilPage("PasswordTips");
  Shot(app, "password-tips");
  app.Click("back");
  app.UntilPage("PasswordMode");
  FillInByTheOld(app, kPassword, kPassword);
  app.Click("update_password");
  app.Until("新密码和旧密码一致，请重试");
  Shot(app, "password-old");
  app.Click("password_close");
  app.UntilClosed("PasswordSettingPage");

  // Without a bound phone no code can come.
  Value info = Use<lumiko::Store>().Get(lumiko::keys::kUserInfo);
  info.Set("mobile", Value());
  Use<lumiko::Store>().Set(lumiko::keys::kUserInfo, info);
  app.Click("setpassword");
  app.UntilPage("PasswordMode");
  app.Click("by_code");
  app.UntilPage("BindingTips");
  Shot(app, "binding-tips");
  app.Click("binding_ok");
  app.UntilClosed("BindingTips");
  app.Click("account_close");
  app.UntilClosed("AccountSettingPage");

  Menu(app, "logout");
  app.UntilPage("ExitPage");
  Shot(app, "exit");
  app.Click("exit_cancel");
  app.UntilClosed("ExitPage");
  EXPECT_FALSE(Use<host::Desktop>().isExiting);
  EXPECT_TRUE(Use<host::Game>().IsStarted());

  // Esc answers the question as 再玩一会 does, rather than opening the menu behind it, and the way
  // out asks it again.
  Menu(app, "logout");
  app.UntilPage("ExitPage");
  app.Key("Escape");
  app.UntilClosed("ExitPage");
  app.Advance(500ms);
  EXPECT_FALSE(host::FindPage("EscFramePage")) << "the menu opened behind the question";
  EXPECT_FALSE(Use<host::Desktop>().isExiting);
  Menu(app, "logout");
  app.UntilPage("ExitPage");
  app.Click("exit_cancel");
  app.UntilClosed("ExitPage");
  EXPECT_TRUE(Use<host::Game>().IsStarted());
}

// The operation mode is a phone's.
using LumikoPhoneSettings = LumikoSettings;

TEST_P(LumikoPhoneSettings, APhoneKeepsThePadItChoseAcrossARestart) {
  App& app = EnterWorld();
  app.Until([] { return Use<lumiko::DirectionRocker>().getContainer()->IsVisible(); });
  EXPECT_FALSE(PadShown()) << "the joystick until the pad is chosen";
  Use<host::CameraController>().maxObjectDistance = lumiko::ChooseOperationMode::kThirdPerson;

  // Esc leaves the page without a choice, rather than opening the menu behind it.
  Menu(app, "changeMethod");
  app.UntilPage("ChooseOperationMode");
  app.Key("Escape");
  app.UntilClosed("ChooseOperationMode");
  app.Advance(500ms);
  EXPECT_FALSE(host::FindPage("EscFramePage")) << "the menu opened behind the page";
  EXPECT_FALSE(PadShown());

  Menu(app, "changeMethod");
  app.UntilPage("ChooseOperationMode");
  app.Click("mode_pad");
  app.Click("camera_first");
  Shot(app, "operation-mode");
  app.Click("confirm_mode");
  app.UntilClosed("ChooseOperationMode");
  EXPECT_TRUE(PadShown()) << "at once";
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("isDirectionKeyboard"), Value(true));
  EXPECT_EQ(Use<host::CameraController>().maxObjectDistance,
            lumiko::ChooseOperationMode::kFirstPerson);
  Shot(app, "pad");

  app.Restart();
  app.Activate();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  SignIn(app);
  StartWorld(app, "again");
  app.Until(PadShown);
}

// Over a page that is open, such as a lesson's results or the mail, the menu stands above it:
// its entries take the clicks, and the page is still there when the menu has closed.
TEST_P(LumikoSettings, TheMenuOpensAboveAnOpenPage) {
  App& app = EnterWorld();
  const struct {
    const char* page;
    std::function<void()> open;
  } kPages[] = {
      {"LiveLessonStudentSettlement",
       [] { lumiko::LiveLessonSettlement::ShowStudentSettlementPage(); }},
      {"Mail", [] { host::ApplyFilters("Mod.Lumiko.HUD.ClickEmail"); }},
      // A pop-up under the root UI object, above every page of the viewport.
      {"TitlePage", [] { lumiko::Title::ShowPage(); }},
  };
  for (const auto& [page, open] : kPages) {
    SCOPED_TRACE(page);
    open();
    app.UntilPage(page);
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    Shot(app, fmt::format("esc-over-{}", page));
    app.Click("help");
    app.UntilPage("Help");
    app.Click("help_close");
    app.UntilClosed("Help");
    // So does the server-line chooser, a page of the UI framework's own.
    Menu(app, "changeBranch");
    app.Until("当前世界:");
    app.Click("branch_close");
    app.Until([&] { return !app.Shows("当前世界:"); });
    // What the menu opens stands above the page too, and so do the pages that it opens in turn.
    Menu(app, "accountSetting");
    app.UntilPage("AccountSettingPage");
    Shot(app, fmt::format("account-over-{}", page));
    app.Click("setpassword");
    app.UntilPage("PasswordMode");
    app.Click("forgot");
    app.UntilPage("PasswordTips");
    app.Click("back");
    app.UntilPage("PasswordMode");
    app.Click("by_old");
    app.UntilPage("PasswordSettingPage");
    app.Click("password_close");
    app.UntilClosed("PasswordSettingPage");
    app.Click("account_close");
    app.UntilClosed("AccountSettingPage");
    // The exit question, a dialog, stands above it as well.
    Menu(app, "logout");
    app.UntilPage("ExitPage");
    Shot(app, fmt::format("exit-over-{}", page));
    app.Click("exit_cancel");
    app.UntilClosed("ExitPage");
    EXPECT_TRUE(host::FindPage(page));
    host::ClosePage(page);
  }
}

// Esc acts on what stands in front: a dialog over the item bar's page holds it as it holds the
// presses, and the page under its shade stays open for when the dialog has gone.
TEST_P(LumikoSettings, EscLeavesNoWindowThatADialogCovers) {
  App& app = EnterWorld();
  app.Command("/mode game");
  // The item bar's shade holds the HUD, and Esc over the bar closes the bar: what opens over it
  // comes by the operations that the HUD's buttons call.
  const struct {
    std::function<void()> open;
    const char* page;
    const char* title;
  } kDialogs[] = {
      // The menu, which Esc closes as it opened it.
      {[] { Use<lumiko::LumikoEscFramePage>().ShowPage(); }, "EscFramePage", "菜单"},
      // A page without a way out by Esc: Esc opens the menu over it.
      {[] { host::ApplyFilters("Mod.Lumiko.HUD.ClickSamllMap"); }, "SmallMap", "澜苔乡地图"},
  };
  for (const auto& [open, page, title] : kDialogs) {
    SCOPED_TRACE(page);
    if (!host::FindPage(host::InventoryPage::kPageName)) app.Key("e");
    app.UntilPage(host::InventoryPage::kPageName);
    open();
    app.UntilPage(page);
    // Touched on its title, as a child does who reads it.
    for (const gui::Control& shown : Use<gui::Screen>().Root().ListControls()) {
      if (shown.kind == gui::Control::Kind::Text && shown.label == title) {
        Use<gui::Screen>().Click(shown.rect.Center());
        break;
      }
    }
    Shot(app, fmt::format("esc-over-inventory-{}", page));
    app.Key("Escape");
    if (host::FindPage("EscFramePage")) {
      app.UntilPage("EscFramePage");
      app.Click("close_menu");
    }
    app.UntilClosed("EscFramePage");
    EXPECT_TRUE(host::FindPage(host::InventoryPage::kPageName)) << "closed under the dialog";
    host::ClosePage(page);
  }
}

// Before the first world the menu offers only what it can act on: at the sign-in no account and
// no world; on the role page the way back to the sign-in, but no hall to enter past the role. The
// age question, a dialog that waits for its answer, opens no menu beneath it.
TEST_P(LumikoSettings, BeforeTheFirstWorldTheMenuOffersOnlyWhatItCanActOn) {
  App& app = Start(ClientSettings(lumiko_, GetParam().touch));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  const auto offers = [&](std::initializer_list<const char*> shown,
                          std::initializer_list<const char*> hidden) {
    app.UntilPage("EscFramePage");
    app.Until("继续游戏");
    for (const char* entry : shown) EXPECT_TRUE(app.GetDriver().Find(entry)) << entry;
    for (const char* entry : hidden) EXPECT_FALSE(app.GetDriver().Find(entry)) << entry;
  };
  app.UntilPage("AlertWindow");
  app.Key("Escape");
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("EscFramePage"));
  PassAgeQuestion(app);

  // The phone field, which has the keyboard from the start, passes Esc on: two presses open and
  // close the menu.
  app.UntilPage("MainLogin");
  app.Key("Escape");
  offers({"help", "systemSetting", "logout"},
         {"changeAccount", "accountSetting", "exitWorld", "changeBranch"});
  Shot(app, "esc-before-sign-in");
  app.Key("Escape");
  app.UntilClosed("EscFramePage");
  // Over an agreement, which stands on the dialogs' layer, Esc opens no menu beneath it.
  app.Click("user_agreement");
  app.UntilPage("UserAgreement");
  app.Key("Escape");
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("EscFramePage")) << "the menu opened under the agreement";
  app.Click("agreement_close");
  app.UntilClosed("UserAgreement");
  app.Click("agree");
  app.Click("login_visitor");
  app.UntilPage("GenAndName");
  app.Key("Escape");
  if (!host::FindPage("EscFramePage")) app.Key("Escape");
  offers({"changeAccount", "accountSetting"}, {"exitWorld", "changeBranch"});
  Shot(app, "esc-over-the-role");
  app.Click("changeAccount");
  app.UntilPage("MainLogin");
  EXPECT_FALSE(host::FindPage("GenAndName"));
  EXPECT_FALSE(Use<host::Game>().IsStarted());
}

// An account whose sign-in could not be renewed (its token gone, and its password refused at the
// renewal's sign-in) is signed out in the world it is in: the menu still leads back to the sign-in,
// while the account's own page, with no account to set, is not offered.
TEST_P(LumikoSettings, InAWorldWhoseAccountWasSignedOutTheMenuLeadsToTheSignIn) {
  App& app = EnterWorld();
  lumiko_->Sql("DELETE FROM tokens WHERE userId = (SELECT id FROM users WHERE mobile = ?)",
               {kMobile});
  lumiko_->AddFault(
      {.on = {"POST", "/users/login"}, .status = 401, .times = local::Fault::kAlways});
  Use<lumiko::LumikoServiceSession>().CheckTokenExpire();
  app.Until([] { return !lumiko::LumikoService::IsSignedIn(); });
  ASSERT_TRUE(Use<host::Game>().IsStarted());
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Until("继续游戏");
  EXPECT_FALSE(app.GetDriver().Find("accountSetting"));
  ASSERT_TRUE(app.GetDriver().Find("changeAccount"));
  Shot(app, "esc-signed-out-in-a-world");
  app.Click("changeAccount");
  app.UntilPage("MainLogin");
  EXPECT_FALSE(Use<host::Game>().IsStarted());
}

// A page that a push or a timer opens while dialogs stand over an open page waits under their
// shade, where nothing of it takes a press meant for them, and is in front once they have closed.
TEST_P(LumikoSettings, APagePushedUnderTheDialogsInFrontWaitsForThemToClose) {
  App& app = EnterWorld();
  host::ApplyFilters("Mod.Lumiko.HUD.ClickEmail");
  app.UntilPage("Mail");
  Menu(app, "accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Click("setpassword");
  app.UntilPage("PasswordMode");
  // As the teacher's settlement reaches a pupil: from no page's handler.
  lumiko::LiveLessonSettlement::ShowStudentSettlementPage();
  app.UntilPage("LiveLessonStudentSettlement");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  EXPECT_FALSE(app.GetDriver().Find("student_settlement_close").has_value()) << "under the shade";
  Shot(app, "pushed-under-dialogs");
  app.Click("mode_close");
  app.UntilClosed("PasswordMode");
  app.Click("account_close");
  app.UntilClosed("AccountSettingPage");
  app.Click("student_settlement_close");
  app.UntilClosed("LiveLessonStudentSettlement");
  EXPECT_TRUE(host::FindPage("Mail"));
}

// In a world that no server links, the line chooser says that its lines cannot come, rather than
// waiting for them for ever.
TEST_P(LumikoSettings, TheLineChooserSaysSoWhereNoServerCanGiveItsLines) {
  App& app = EnterWorld();
  Menu(app, "changeBranch");
  app.Until("分线暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("正在获取分线..."));
  Shot(app, "line-chooser-unlinked");
  app.Click("branch_close");
  app.Until([&] { return !app.Shows("切换分线"); });
}

// A password that the service set but whose answer was lost is not told as refused when the
// request is tried again, which no longer matches what the service holds: the pupil is told that
// it was set, and signs in with it. So for a first password as for a change by the old one.
TEST_P(LumikoSettings, APasswordWhoseAnswerWasLostIsToldAsSet) {
  struct Case {
    const char* what;
    bool hadOne;
  };
  for (const Case& step : {Case{"change", true}, Case{"first", false}}) {
    SCOPED_TRACE(step.what);
    App& app = EnterWorld();
    if (!step.hadOne) WithoutPassword();
    Menu(app, "accountSetting");
    app.UntilPage("AccountSettingPage");
    app.Click("setpassword");
    if (step.hadOne) {
      app.UntilPage("PasswordMode");
      app.Click("by_old");
    }
    app.UntilPage("PasswordSettingPage");
    if (step.hadOne) app.Type("password_old", kPassword);
    const std::string chosen = fmt::format("lost-{}-2611", step.what);
    app.Type("password", chosen);
    app.Type("password_confirm", chosen);
    lumiko_->AddFault(
        {.on = {"PUT", "/users/set-password"}, .kind = local::Fault::Kind::LoseAnswer});
    app.notices.clear();
    app.Click("update_password");
    app.Until([&] {
      app.Advance(1s);
      return !host::FindPage("PasswordSettingPage") || !app.notices.empty();
    });
    // A page left open takes the press tried again.
    app.Advance(3s);
    if (host::FindPage("PasswordSettingPage")) app.Click("update_password");
    app.Until([&] {
      app.Advance(1s);
      return std::ranges::count(app.notices, std::string("设置成功")) > 0;
    });
    app.UntilClosed("PasswordSettingPage");
    for (const char* refusal : {"原密码错误", "设置失败", "验证码错误"}) {
      EXPECT_THAT(app.notices, testing::Not(testing::Contains(refusal)));
    }
    EXPECT_TRUE(app.Shows("点击修改密码"));
    EXPECT_TRUE(LogIn(app, kMobile, chosen));
    // The next case is another pupil's machine, with the account as it was.
    app.Stop();
    lumiko_->Sql("DELETE FROM users WHERE mobile = ?", {kMobile});
  }
}

// A password set whose answer was lost, and whose proof then finds the service away: the pupil,
// who typed his old password right, is not told that it was wrong, and the next press, once the
// service answers, tells him that the new one is set.
TEST_P(LumikoSettings, APasswordWhoseProofFoundNoServiceIsNotToldAsWrong) {
  App& app = EnterWorld();
  Menu(app, "accountSetting");
  app.UntilPage("AccountSettingPage");
  const std::string chosen = "proof-2611";
  FillInThePasswordByTheOld(app, kPassword, chosen);
  const local::RequestFilter set{"PUT", "/users/set-password"};
  // The first try sets it and loses its answer; the try after it is refused, as it no longer
  // matches; every proof after that finds no service.
  lumiko_->AddFault({.on = set, .kind = local::Fault::Kind::LoseAnswer});
  lumiko_->AddFault(
      {.on = set, .kind = local::Fault::Kind::Drop, .skip = 1, .times = local::Fault::kAlways});
  app.notices.clear();
  app.Click("update_password");
  app.Until([&] {
    app.Advance(1s);
    return lumiko_->Requests(set).size() >= 3 && !app.notices.empty();
  });
  for (int second = 0; second < 20; ++second) app.Advance(1s);
  EXPECT_THAT(app.notices, testing::Not(testing::Contains("原密码错误")));
  EXPECT_TRUE(host::FindPage("PasswordSettingPage"));

  lumiko_->ClearFaults();
  app.Click("update_password");
  app.Until("设置成功");
  app.UntilClosed("PasswordSettingPage");
  EXPECT_THAT(app.notices, testing::Not(testing::Contains("原密码错误")));
  EXPECT_TRUE(LogIn(app, kMobile, chosen));
}

// A pupil's password change is answered only once another child has signed in on the same machine:
// whether it was set or refused, she is not told of it, as it is none of hers.
TEST_P(LumikoSettings, APasswordAnsweredAfterAChangeOfAccountIsNotToldToTheNextChild) {
  App& app = EnterWorld();
  constexpr char kOther[] = "13900002612";
  lumiko_.SignUp(kOther, kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小雨' WHERE mobile = ?", {kOther});
  const local::RequestFilter set{"PUT", "/users/set-password"};
  const struct {
    const char* road;
    const char* old;
    const char* told;
  } kCases[] = {{"refused", "not-the-old-one", "原密码错误"}, {"set", kPassword, "设置成功"}};
  for (const auto& [road, old, told] : kCases) {
    SCOPED_TRACE(road);
    if (!Use<host::Game>().IsStarted()) {
      SignIn(app);
      StartWorld(app, std::string("settings-") + road);
    }
    Menu(app, "accountSetting");
    app.UntilPage("AccountSettingPage");
    FillInThePasswordByTheOld(app, old, "changed-2611");
    lumiko_->AddFault({.on = set, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    app.Click("update_password");
    app.Until([&] { return !lumiko_->Requests(set).empty(); });
    for (const char* page : {"PasswordSettingPage", "PasswordMode", "AccountSettingPage"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
    Menu(app, "changeAccount");
    app.UntilPage("MainLogin");
    app.Click("password_page");
    app.UntilPage("MainLogin");
    app.Type("account", kOther);
    app.Type("password", kPassword);
    if (!host::FindPage("MainLogin")->IsChecked("agree")) app.Click("agree");
    app.Click("login_password");
    app.UntilPage("StartLearning");
    app.notices.clear();
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    app.Until([&] { return net::PendingRequestCount() == 0; });
    app.Advance(1s);
    EXPECT_THAT(app.notices, testing::Not(testing::Contains(told))) << "told of his password";
    Shot(app, std::string("password-after-a-change-of-account-") + road);
    app.Click("logout");
    app.UntilPage("MainLogin");
  }
  EXPECT_TRUE(LogIn(app, kMobile, "changed-2611")) << "his password not set";
}

// A first password is a password from then on: the account page, still open under the page that
// set it, offers to change it, and the change asks for it as the old one, instead of sending the
// pupil to set a first one again, which the service refuses for want of a code.
TEST_P(LumikoSettings, AFirstPasswordIsChangedNextByTheOldOne) {
  App& app = EnterWorld();
  WithoutPassword();
  Menu(app, "accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Until("点击设置密码");
  app.Click("setpassword");
  app.UntilPage("PasswordSettingPage");
  const std::string first = "first-2611";
  app.Type("password", first);
  app.Type("password_confirm", first);
  app.Click("update_password");
  app.Until("设置成功");
  app.UntilClosed("PasswordSettingPage");
  app.Until("点击修改密码");
  Shot(app, "password-first-set");

  const std::string next = "next-2611";
  FillInThePasswordByTheOld(app, first, next);
  app.notices.clear();
  app.Click("update_password");
  app.Until("设置成功");
  app.UntilClosed("PasswordSettingPage");
  EXPECT_THAT(app.notices, testing::Not(testing::Contains("验证码已失效，请重新获取")));
  EXPECT_TRUE(LogIn(app, kMobile, next));
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoSettings, kEveryProfile, ProfileName);
INSTANTIATE_TEST_SUITE_P(Profiles, LumikoPhoneSettings, kTouchProfiles, ProfileName);

}  // namespace
}  // namespace tovimar::test
