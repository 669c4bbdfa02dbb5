#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Answers.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::test {
namespace {

/// Through the menu's account page, asks to set a password, which a visitor is told to upgrade
/// for first.
void AskForAPassword(App& app) {
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Click("setpassword");
  app.UntilPage("SettingTips");
}

using testing::Contains;
using testing::HasSubstr;

constexpr char kMobile[] = "13900000202";
constexpr char kPassword[] = "visitor-202";

class LumikoVisitor : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  /// After the notices of the last steps have gone.
  void Shot(App& app, std::string_view name) {
    app.Advance(4s);
    if (app.Shows("无法链接到这个服务器")) app.Click("OK");
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  /// From StartLearning into her first world, and by the HUD's upgrade button to the upgrade page,
  /// with `mobile` typed.
  static void FromStartLearningToTheUpgradeOf(App& app, const char* mobile) {
    app.Click("start_learning");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    CloseServerNotice(app);
    app.Until([&] { return app.GetDriver().Find("ClickUpBtn").has_value(); });
    app.Click("ClickUpBtn");
    app.UntilPage("AccountUp");
    app.Type("account", mobile);
  }

  /// A new visitor in her first world, on the upgrade page with `mobile` and its code typed.
  App& AtTheUpgrade(const char* mobile, bool publish) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (publish) PublishHall(lumiko_);
    AsAVisitorToStartLearning(app);
    FromStartLearningToTheUpgradeOf(app, mobile);
    app.Click("GetMobileCodeBtn");
    app.Until("验证码获取成功");
    app.Type("verify_code", lumiko_.LastCode(mobile));
    return app;
  }
  static std::string SessionsFile(App& app) {
    return fs::ReadFile(app.data.Path() / "local_data" / "sessions.json").ValueOr("");
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoVisitor, AVisitorUpgradesSetsAPasswordAndSignsInWithIt) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishHall(lumiko_);
  app.UntilPage("MainLogin");
  app.Click("agree");
  app.Click("login_visitor");
  app.UntilPage("GenAndName");
  EXPECT_EQ(host::FindPage("GenAndName")->Params().url,
            "Mod/Lumiko/cellar/GUI/GenAndNameQuickLogin.html");
  Shot(app, "role-visitor");
  app.Click("create_role");
  app.UntilPage("StartLearning");
  EXPECT_TRUE(Use<host::UserRecord>().isVisitor.value_or(false));
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });

  // Asked for a password, a visitor is reminded to upgrade first, and the reminder leads there.
  AskForAPassword(app);
  app.Until("游客账号需要先绑定手机号，升级后就可以设置密码了。");
  Shot(app, "setting-tips");
  app.Click("tip_button_1");
  app.UntilClosed("SettingTips");
  app.UntilPage("AccountUp");
  app.Click("cancel_upgrade");
  app.UntilClosed("AccountUp");
  app.Click("account_close");
  app.UntilClosed("AccountSettingPage");
  // No multiplayer server runs here: its notice comes once, and is out of the way before typing.
  app.Until("无法链接到这个服务器");
  app.Click("OK");

  // The HUD's upgrade button, which only a visitor has.
  app.Until([&] { return app.GetDriver().Find("ClickUpBtn").has_value(); });
  app.Click("ClickUpBtn");
  app.UntilPage("AccountUp");
  app.Click("upgrade");
  app.Until("请先获取验证码");
  app.Type("account", "1390000020");
  app.Click("GetMobileCodeBtn");
  app.Until("手机号码位数不对");
  app.Type("account", kMobile);
  app.Click("GetMobileCodeBtn");
  app.Until("验证码获取成功");
  app.Until("重新发送59s");
  app.Type("verify_code", lumiko_.LastCode(kMobile));
  Shot(app, "account-up");
  app.Click("upgrade");
  app.Until("账号升级成功");
  app.UntilClosed("AccountUp");
  EXPECT_FALSE(Use<host::UserRecord>().isVisitor.value_or(false));
  const Value identity = Use<host::LocalData>().LoadLocalData("UUIDData");
  EXPECT_TRUE(identity["machineID"].IsNil());
  EXPECT_TRUE(identity["softwareUUID"].IsNil());
  EXPECT_TRUE(identity["tovimarDir"].IsNil());
  EXPECT_THAT(SessionsFile(app), HasSubstr(kMobile));
  app.Until([&] { return !app.GetDriver().Find("ClickUpBtn").has_value(); });

  // A password, through the menu's account settings.
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  Shot(app, "esc-menu");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Until("139****0202");
  app.Until("点击设置密码");
  Shot(app, "account-setting");
  app.Click("setpassword");
  app.UntilPage("PasswordSettingPage");
  app.Type("password", "12345");
  app.Type("password_confirm", "12345");
  app.Click("update_password");
  app.Until("密码必须是6~20位");
  app.Type("password", kPassword);
  app.Type("password_confirm", kPassword);
  Shot(app, "password-setting");
  app.Click("update_password");
  app.Until("设置成功");
  app.UntilClosed("PasswordSettingPage");
  app.Click("account_close");

  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("changeAccount");
  app.UntilPage("MainLogin");
  EXPECT_FALSE(Use<host::Game>().IsStarted());
  app.Click("password_page");
  app.UntilPage("MainLogin");
  app.Type("account", kMobile);
  app.Type("password", kPassword);
  if (!host::FindPage("MainLogin")->IsChecked("agree")) app.Click("agree");
  app.Click("login_password");
  app.UntilPage("StartLearning");
  EXPECT_EQ(Use<host::UserRecord>().mobile, kMobile);
}

// An upgrade whose answer was lost, after the service bound the number or before it could: the
// page finds out what the service holds. A number that it bound is the visitor's, upgraded at the
// press she tries again rather than refused as another account's, also when the page finds it
// bound before that press is answered; one that it never bound is bound by that press.
TEST_P(LumikoVisitor, AnUpgradeWhoseAnswerWasLostEndsAsTheServiceHasIt) {
  struct Case {
    const char* what;
    local::Fault::Kind fault;
    const char* mobile;
    /// The answer to the press she tries again comes only once the page has found the number
    /// bound: it refuses the number as bound already, which she is not told.
    bool againAnsweredLate = false;
  };
  bool published = false;
  for (const Case& step : {Case{"answer lost", local::Fault::Kind::LoseAnswer, "13900000203"},
                           Case{"service away", local::Fault::Kind::Drop, "13900000204"},
                           Case{"answer lost, the next one late", local::Fault::Kind::LoseAnswer,
                                "13900000205", true}}) {
    SCOPED_TRACE(step.what);
    App& app = AtTheUpgrade(step.mobile, !std::exchange(published, true));
    const local::RequestFilter upgrade{"PATCH", "/users/mobile"};
    lumiko_->AddFault({.on = upgrade, .kind = step.fault});
    app.notices.clear();
    app.Click("upgrade");
    app.Until([&] { return !app.notices.empty(); });
    app.Advance(1s);
    EXPECT_THAT(app.notices, testing::Not(testing::Contains("该手机号已绑定其他账号")));

    if (step.fault == local::Fault::Kind::Drop) {
      // Nothing was bound: the page finds so once the service answers, and stays for the next
      // press, which binds it.
      app.Advance(6s);
      EXPECT_TRUE(host::FindPage("AccountUp"));
      EXPECT_TRUE(Use<host::UserRecord>().isVisitor.value_or(false));
    }
    // The press a child tries again.
    if (step.againAnsweredLate) {
      lumiko_->AddFault({.on = upgrade, .kind = local::Fault::Kind::Hold});
      const std::size_t pressed = lumiko_->Requests(upgrade).size();
      app.Click("upgrade");
      app.Until([&] { return lumiko_->Requests(upgrade).size() > pressed; });
      // The page finds the number bound by the press whose answer was lost.
      for (int second = 0; second < 6; ++second) app.Advance(1s);
      app.Until([] { return !Use<host::UserRecord>().isVisitor.value_or(false); });
      EXPECT_THAT(app.notices, Contains("账号升级成功"));
      lumiko_->ReleaseHeld();
      UntilAnswered();
      app.Advance(1s);
    } else {
      app.Click("upgrade");
      app.Until("账号升级成功");
    }
    app.UntilClosed("AccountUp");
    EXPECT_FALSE(Use<host::UserRecord>().isVisitor.value_or(false));
    EXPECT_EQ(Use<host::UserRecord>().mobile, step.mobile);
    EXPECT_THAT(SessionsFile(app), HasSubstr(step.mobile));
    app.Until([&] { return !app.GetDriver().Find("ClickUpBtn").has_value(); });
    EXPECT_THAT(app.notices, testing::Not(testing::Contains("该手机号已绑定其他账号")));
    if (!step.againAnsweredLate) {
      Shot(app, fmt::format("account-up-unheard-{}", step.fault == local::Fault::Kind::Drop));
    }
    // The next case is another visitor on a machine of her own.
    app.Stop();
  }
}

// A visitor asks for her code while the service is away and is told; back, she upgrades. The next
// start finds the service away and signs her in once it is back, as the account she upgraded to,
// which the HUD no longer offers to upgrade.
TEST_P(LumikoVisitor, AnUpgradedVisitorIsTheUpgradedAccountAtTheNextStartAlsoWithTheServiceLate) {
  constexpr char kUpgraded[] = "13900000207";
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishHall(lumiko_);
  AsAVisitorToStartLearning(app);
  const std::optional<std::int64_t> visitor = Use<host::UserRecord>().id;
  FromStartLearningToTheUpgradeOf(app, kUpgraded);
  lumiko_.Stop();
  app.notices.clear();
  app.Click("GetMobileCodeBtn");
  // The request layer tries again at its spacing before it gives up.
  app.Until([&] {
    app.Advance(1s);
    return !app.notices.empty();
  });
  EXPECT_THAT(app.notices, testing::Contains("获取验证码失败"));
  Shot(app, "account-up-code-away");
  lumiko_.Restart();
  // The countdown runs whether the code came or not.
  for (int second = 0; second < 61; ++second) app.Advance(1s);
  app.Click("GetMobileCodeBtn");
  app.Until("验证码获取成功");
  app.Type("verify_code", lumiko_.LastCode(kUpgraded));
  app.Click("upgrade");
  app.Until("账号升级成功");
  app.UntilClosed("AccountUp");

  StartAgainWithTheServiceLate(app, lumiko_, {GetParam().width, GetParam().height});
  EXPECT_EQ(Use<host::UserRecord>().id, visitor);
  EXPECT_EQ(Use<host::UserRecord>().mobile, kUpgraded);
  EXPECT_FALSE(Use<host::UserRecord>().isVisitor.value_or(true));
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  CloseServerNotice(app);
  app.Until([&] { return app.GetDriver().Find("ClickAvatar").has_value(); });
  app.Advance(2s);
  EXPECT_FALSE(app.GetDriver().Find("ClickUpBtn").has_value());
  Shot(app, "account-up-next-start");
}

// A press that the service refuses after one that found no service is told its refusal, such as a
// mistyped code, rather than nothing while the page looks for a binding that was never made.
TEST_P(LumikoVisitor, ARefusalAfterAnUpgradeThatFoundNoServiceIsTold) {
  App& app = AtTheUpgrade("13900000205", true);
  const std::string code = lumiko_.LastCode("13900000205");
  lumiko_->AddFault({.on = {"PATCH", "/users/mobile"}, .kind = local::Fault::Kind::Drop});
  app.Click("upgrade");
  app.Until([&] { return !app.notices.empty(); });
  app.Type("verify_code", code == "000000" ? "111111" : "000000");
  app.notices.clear();
  app.Click("upgrade");
  app.Until("验证码错误");
  EXPECT_TRUE(host::FindPage("AccountUp"));
  EXPECT_TRUE(Use<host::UserRecord>().isVisitor.value_or(false));
}

// An upgrade that the service made while its answer was lost, found only once the visitor has
// closed the page and opened another on the same shade: the account is upgraded, and the page
// then open keeps its shade.
TEST_P(LumikoVisitor, AnUpgradeFoundLateLeavesThePageThenOpenAsItIs) {
  App& app = AtTheUpgrade("13900000206", true);
  const local::RequestFilter profile{"GET", "/users/profile"};
  lumiko_->AddFault({.on = {"PATCH", "/users/mobile"}, .kind = local::Fault::Kind::LoseAnswer});
  lumiko_->AddFault(
      {.on = profile, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  app.Click("upgrade");
  app.Until([&] { return !app.notices.empty(); });
  app.Click("cancel_upgrade");
  app.UntilClosed("AccountUp");
  app.Click("ClickFeedback");
  app.UntilPage("SubmitFeedback");
  ASSERT_TRUE(host::FindPage("FeedbackBackdrop"));
  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return !Use<host::UserRecord>().isVisitor.value_or(false);
  });
  app.Until("账号升级成功");
  app.Advance(1s);
  EXPECT_TRUE(host::FindPage("SubmitFeedback"));
  EXPECT_TRUE(host::FindPage("FeedbackBackdrop")) << "the feedback page lost its shade";
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  Shot(app, "account-up-found-late");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoVisitor, kLumikoScreens, ScreenName);

class LumikoVisitorHome : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  /// A new visitor, in her home, building.
  App& BuildingInHerHome() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    EnterHallAsAVisitor(app, lumiko_);
    CloseServerNotice(app);
    EnterHerHome(app);
    app.Click("ClickHome");
    app.Until([] { return Use<host::GameMode>().IsEditor(); });
    return app;
  }

  static void EnterHerHome(App& app) {
    app.Click("ClickSamllMap");
    app.UntilPage("SmallMap");
    app.Click("area_building");
    app.UntilPage("ToWhere");
    app.Click("to_where_go");
    app.Until([] {
      const auto& lumiko = Use<lumiko::SystemLumiko>();
      return lumiko.isHome && !lumiko.isLoadingHome && Use<host::Game>().IsStarted();
    });
    app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  }

  LumikoLocal lumiko_;
};

// A visitor who upgrades her account while she builds in her home has the home's bars again once
// she stops building: the HUD that the upgrade builds anew while she builds leaves them out, and on
// a phone all of it, her way out of building as well.
TEST_P(LumikoVisitorHome, AVisitorWhoUpgradesWhileBuildingHasTheHomesBarsBackOnceSheStops) {
  App& app = BuildingInHerHome();

  AskForAPassword(app);
  app.Click("tip_button_1");
  app.UntilPage("AccountUp");
  app.Type("account", kMobile);
  app.Click("GetMobileCodeBtn");
  app.Until("验证码获取成功");
  app.Type("verify_code", lumiko_.LastCode(kMobile));
  app.Click("upgrade");
  app.Until("账号升级成功");
  app.UntilClosed("AccountUp");
  app.Click("account_close");
  app.UntilClosed("AccountSettingPage");

  // Done building: the save dialog that the home button, or on a phone the edit keys' way out,
  // opens, and its save.
  if (GetParam().touch) {
    const auto keys = std::dynamic_pointer_cast<lumiko::touch::ControlContainer>(
        Use<gui::Screen>().Root().Find("exitEditModecontainer"));
    ASSERT_TRUE(keys);
    const lumiko::touch::ButtonItem* out = keys->FindItem("exitEditModebutton");
    ASSERT_TRUE(out);
    const gui::Point at{keys->ScreenRect().x + out->left + out->width / 2,
                        keys->ScreenRect().y + out->top + out->height / 2};
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Down, 1, at);
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Up, 1, at);
  } else {
    app.Click("ClickHome");
  }
  app.UntilPage(GetParam().touch ? "Homesocial_save_app" : "Homesocial_save");
  app.Click("save_confirm");
  app.Until([] { return !Use<host::GameMode>().IsEditor(); });
  for (const char* control :
       {"ClickHome", "visitor", "attention", "like", "help", "share", "open_homesocial"}) {
    SCOPED_TRACE(control);
    app.Until([&] { return app.GetDriver().Find(control).has_value(); });
  }
  app.Advance(4s);
  app.Shot(fmt::format("lumiko-visitor-upgraded-home-{}", GetParam().name));
}

// A visitor who signs out while she builds, and signs in again, finds the hall's HUD in play, on a
// phone too, where building hides it, and her home with what she built.
TEST_P(LumikoVisitorHome, AVisitorWhoSignsOutWhileBuildingFindsTheHallWhole) {
  App& app = BuildingInHerHome();
  app.Command("/setblock 4 5 4 56");
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("changeAccount");
  app.UntilPage("MainLogin");
  app.Advance(2s);
  app.Shot(fmt::format("lumiko-visitor-signed-out-building-{}", GetParam().name));
  // The agreement stays ticked.
  app.Click("login_visitor");
  app.UntilPage("StartLearning");
  app.Click("start_learning");
  app.Until([] {
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    return !lumiko.isHome && Use<host::Game>().IsStarted();
  });
  CloseServerNotice(app);
  app.Advance(3s);
  app.Shot(fmt::format("lumiko-visitor-signed-in-again-{}", GetParam().name));
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
  EXPECT_TRUE(app.GetDriver().Find("ClickSamllMap").has_value()) << "the hall's HUD";
  EXPECT_FALSE(host::FindPage("LumikoQuickSelectBar"));
  EXPECT_FALSE(host::FindPage("HomeRewardsMain"));
  // Her home holds what she built.
  EnterHerHome(app);
  app.Advance(2s);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId({4, 5, 4}), 56);
  app.Shot(fmt::format("lumiko-visitor-home-again-{}", GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoVisitorHome,
                         testing::Values(Profile{"desktop_1920x1080", false, 1920, 1080},
                                         Profile{"desktop_1024x768", false, 1024, 768},
                                         Profile{"touch_1024x768", true, 1024, 768}),
                         ProfileName);

}  // namespace
}  // namespace tovimar::test
