#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/GUI/Profile/EditName.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"

// From the account page: a pupil opens the older personal centre and walks its tabs and the
// backpack, renames twice (free, then for 5000 coins) while the other pupil in the shared world
// sees each new name over the head, and wears another figure; a visitor's choice is refused, and
// the chooser opens in front of the settings of either centre.

namespace tovimar::test {
namespace {

class LumikoPersonalCentre : public LumikoOnlineScreens {
 protected:
  static void OpenCentre(App& app) {
    app.Activate();
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("accountSetting");
    app.UntilPage("AccountSettingPage");
    app.Click("centre");
    app.UntilPage("UserInfo");
  }

  /// A visitor's first run: into the hall with the role the page offers.
  App& VisitorInTheHall() {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    EnterHallAsAVisitor(app, lumiko_);
    return app;
  }

  /// The older centre's figure chooser, from the settings of the centre open.
  static void OpenTheFigureChooser(App& app) {
    app.Click("setting");
    app.UntilPage("UserSetting");
    app.Click("change_avatar");
    app.UntilPage("SkinPageV1.ShowPage");
    app.Until("新年红");
  }

  /// The older centre's figure chooser, from its settings, with `figure` chosen and confirmed.
  static void ChooseFigure(App& app, std::string_view figure) {
    if (!host::FindPage("SkinPageV1.ShowPage")) {
      app.Click("change_avatar");
      app.UntilPage("SkinPageV1.ShowPage");
    }
    app.Until("新年红");
    app.Click(figure);
    app.Click("ok");
  }

  /// A pupil with four re-sign cards has the first chosen in the centre's backpack; the answer of
  /// its use will be lost on its way back.
  App& UsingAResignCardWhoseAnswerIsLost(const std::string& mobile) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    const std::string password = "secret-" + mobile;
    lumiko_.SignUp(mobile, password);
    lumiko_->Sql("UPDATE users SET nickname = '安安' WHERE mobile = ?", {mobile});
    lumiko_->Sql(
        "INSERT INTO userProps(userId, propId, num) SELECT id, 3, 4 FROM users WHERE mobile = ?",
        {mobile});
    PublishHall(lumiko_);
    EnterHallWithPassword(app, mobile, password);
    CloseServerNotice(app);
    OpenCentre(app);
    app.Until("补签卡");
    app.Click("tab_1");
    app.Click("item_1");
    app.Until("x4");
    lumiko_->AddFault({.on = {"GET", "/user-props/use"}, .kind = local::Fault::Kind::LoseAnswer});
    return app;
  }

  /// In the rename dialog: 安安二, at its price, which the service takes whatever its answer; the
  /// dialog is then closed.
  void RenameToAnAnErThatTheServiceTakes(App& app, const std::string& mobile) {
    app.Type("new_nickname", "安安二");
    app.Click("editname_ok");
    app.Until("每次更改都需要花费5000澜苔币");
    app.Click("confirm");
    app.Until([&] {
      return lumiko_->Sql("SELECT nickname FROM users WHERE mobile = ?", {mobile})[0]["nickname"] ==
             Value("安安二");
    });
    app.Click("editname_close");
    app.UntilClosed("EditName");
  }

  /// A pupil of 11000 coins, renamed before or not, in the hall with the rename dialog open over
  /// the settings; the next rename's answer is lost.
  App& RenamingWithTheAnswerLost(const std::string& mobile, bool renamed) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    lumiko_.SignUp(mobile, "secret-" + mobile);
    lumiko_->Sql("UPDATE users SET nickname = '安安', renamed = ? WHERE mobile = ?",
                 {renamed ? 1 : 0, mobile});
    lumiko_->Sql(
        "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 11000 FROM users WHERE "
        "mobile = ?",
        {mobile});
    PublishHall(lumiko_);
    EnterHallWithPassword(app, mobile, "secret-" + mobile);
    CloseServerNotice(app);
    OpenCentre(app);
    app.Click("setting");
    app.UntilPage("UserSetting");
    app.Click("edit_name");
    app.UntilPage("EditName");
    lumiko_->AddFault({.on = {"PUT", "/users/profile"}, .kind = local::Fault::Kind::LoseAnswer});
    return app;
  }

  /// Renames through the settings popup and the confirmation.
  void Rename(App& app, const std::string& name, std::string_view question, std::string_view shot) {
    app.Click("edit_name");
    app.UntilPage("EditName");
    app.Type("new_nickname", name);
    app.Click("editname_ok");
    app.Until(std::string(question));
    Shot(app, shot);
    app.Click("confirm");
    app.Until("设置新昵称成功");
    app.UntilClosed("EditName");
  }

  /// Whether the other player of that name has it over the head, in the line with the role.
  static bool HeadShows(std::string_view name) {
    const auto other = Other(name);
    if (!other) return false;
    return std::ranges::any_of(Texts(*other), [&](const std::string& line) {
      return line.find(name) != std::string::npos;
    });
  }
};

TEST_P(LumikoPersonalCentre, APupilWalksTheCentreRenamesTwiceAndWearsAnotherFigure) {
  StartServer();
  App& ann = Pupil({.mobile = "13900002411", .nickname = "安安"});
  App& bo = Pupil({.mobile = "13900002412", .nickname = "波波"});
  const Value annId = lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002411'")[0]["id"];
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (?, 1, 6000)", {annId});
  lumiko_->Sql("INSERT INTO userProps(userId, propId, num) VALUES (?, 3, 4), (?, 4, 1)",
               {annId, annId});
  ann.Command("/connectLumiko 1");
  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  PlayUntil(bo, [] { return Other("安安") != nullptr; });

  // The centre: the profile with the wallet, the subjects and the backpack, then dress-up.
  OpenCentre(ann);
  ann.Until("6000");
  ann.Until("编程");
  ann.Until("补签卡");
  Shot(ann, "centre-profile");
  ann.Click("tab_2");
  ann.Until([] { return host::FindPage("UserInfo")->GetValue("tab_name") == Value("DressUp"); });
  Shot(ann, "centre-dressup");
  ann.Click("tab_1");
  ann.Click("item_1");
  ann.Click("use_item");
  ann.UntilPage("BackpackConfirm");
  Shot(ann, "centre-use-prop");
  ann.Click("confirm_use");
  ann.UntilPage("BackpackFinish");
  ann.Until("已使用【补签卡】");
  Shot(ann, "centre-prop-used");
  ann.Until([&] {
    return lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"] == Value(3);
  });
  ann.Click("finish_ok");
  ann.UntilClosed("BackpackFinish");
  ann.Until("x3");

  // The title page opens over the centre.
  ann.Click("change_title");
  ann.UntilPage("TitlePage");
  ann.Until("我的称号");
  Shot(ann, "centre-titles");
  ann.Click("title_close");
  ann.UntilClosed("TitlePage");

  // Two renames: the first is free, the second costs 5000 coins.
  ann.Click("setting");
  ann.UntilPage("UserSetting");
  Shot(ann, "centre-settings");
  Rename(ann, "安安一", "第一次命名免费，之后每次都需要花费澜苔币", "rename-first");
  PlayUntil(bo, [] { return HeadShows("安安一"); });
  bo.Activate();
  Shot(bo, "rename-seen");
  ann.Activate();
  ann.Until("昵称：安安一");
  Rename(ann, "安安二", "每次更改都需要花费5000澜苔币", "rename-paid");
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE userId = ? AND currencyId = 1",
                         {annId})[0]["amount"],
            Value(1000));
  PlayUntil(bo, [] { return HeadShows("安安二"); });
  ann.Activate();
  ann.Until([] { return host::FindPage("UserInfo")->GetValue("user_name") == Value("安安二"); });

  // Another figure, worn at once and seen by the other pupil.
  ann.Click("change_avatar");
  ann.UntilPage("SkinPageV1.ShowPage");
  ann.Until("蓝色浪潮");
  ann.Click("skin_2");
  // The chosen figure shows its own mark, also under the pointer that chose it.
  ann.GetDriver().Pause();
  const gui::Rect chosen = ann.GetDriver().Find("skin_2").value().rect;
  EXPECT_EQ(Use<gui::Screen>().Frame().At(static_cast<int>(chosen.x) + 8,
                                          static_cast<int>(chosen.y + chosen.height / 2)),
            gui::Color::Rgb(0xff8a3d));
  Shot(ann, "avatar-chooser");
  ann.Click("ok");
  ann.Until("【蓝色浪潮】更换成功");
  ann.UntilClosed("SkinPageV1.ShowPage");
  constexpr char kWorn[] = "character/CC/02human/paperman/boy02.x";
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetMainAssetPath(), kWorn);
  ann.Until("形象：蓝色浪潮");
  PlayUntil(bo, [&] { return Other("安安二") && Other("安安二")->GetMainAssetPath() == kWorn; });
}

// The account page under the centre names the pupil as the rename left her, and so does it when
// it opens again.
TEST_P(LumikoPersonalCentre, TheAccountPageShowsTheNameThatARenameGave) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002426", "secret-13900002426");
  lumiko_->Sql("UPDATE users SET nickname = '安安' WHERE mobile = '13900002426'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002426", "secret-13900002426");
  CloseServerNotice(app);
  OpenCentre(app);
  EXPECT_TRUE(app.Shows("昵称：安安"));
  app.Click("setting");
  app.UntilPage("UserSetting");
  Rename(app, "安安二", "第一次命名免费", "centre-rename-from-account");
  host::ClosePage("UserSetting");
  host::ClosePage("UserInfo");
  app.Until("昵称：安安二");
  Shot(app, "account-after-rename");
  app.Click("account_close");
  app.UntilClosed("AccountSettingPage");
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Until("昵称：安安二");
}

// A paid rename whose answer was lost is not told as a failure, and pressed again it is not paid
// twice: the service, which has the new name already, is asked first.
TEST_P(LumikoPersonalCentre, APaidRenameWhoseAnswerWasLostIsPaidOnce) {
  App& app = RenamingWithTheAnswerLost("13900002413", true);
  const auto coins = [&] {
    return lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"];
  };
  app.Type("new_nickname", "安安二");
  app.Click("editname_ok");
  app.Until("每次更改都需要花费5000澜苔币");
  app.Click("confirm");
  app.Until([&] { return coins() == Value(6000); });
  app.Advance(3s);
  // The press again comes once the client has given up on the lost answer, as a child's would.
  app.Until([] { return !Use<lumiko::EditNamePage>().CallingServer; });
  EXPECT_FALSE(app.Shows("失败了哟"));
  Shot(app, "rename-lost-answer");

  app.Click("editname_ok");
  app.Until("设置新昵称成功");
  app.UntilClosed("EditName");
  EXPECT_EQ(coins(), Value(6000));
  EXPECT_EQ(Use<host::UserRecord>().nickName, "安安二");
}

// The dialog of a rename whose answer was lost is closed: once the service answers again, the
// name that it took is the pupil's on every page, as the wallet that paid for it is.
TEST_P(LumikoPersonalCentre, ARenameWhoseAnswerWasLostShowsTheNewNameOnceTheServiceAnswers) {
  App& app = RenamingWithTheAnswerLost("13900002416", true);
  RenameToAnAnErThatTheServiceTakes(app, "13900002416");
  app.Until([&] {
    app.Advance(1s);
    return Use<host::UserRecord>().nickName == "安安二";
  });
  app.Until("安安二");
  // The centre's card shows the wallet that paid for it.
  app.Until([] {
    const auto centre = host::FindPage("UserInfo");
    return centre && centre->GetValue("goldcoin") == Value(6000);
  });
  Shot(app, "rename-lost-answer-taken");
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"],
            Value(6000));
  EXPECT_EQ(lumiko_->Requests({"PUT", "/users/profile"}).size(), 1u) << "sent again";
}

// The same with the service away for longer than a retry after the lost answer: the name that
// it took is the pupil's once it is back.
TEST_P(LumikoPersonalCentre, ARenameWhoseAnswerWasLostShowsTheNewNameAfterALongerOutage) {
  App& app = RenamingWithTheAnswerLost("13900002418", true);
  lumiko_.GoDown();
  RenameToAnAnErThatTheServiceTakes(app, "13900002418");
  app.Advance(25s);
  EXPECT_NE(Use<host::UserRecord>().nickName, "安安二");
  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return Use<host::UserRecord>().nickName == "安安二";
  });
  app.Until([] {
    const auto centre = host::FindPage("UserInfo");
    return centre && centre->GetValue("goldcoin") == Value(6000);
  });
  EXPECT_EQ(lumiko_->Requests({"PUT", "/users/profile"}).size(), 1u) << "sent again";
}

// The first, free rename's answer was lost, and the service made it: the next name typed in the
// same dialog is offered at the price of a second rename, which is what the service takes for it.
TEST_P(LumikoPersonalCentre, AFreeRenameWhoseAnswerWasLostMakesTheNextOneOfferedAtItsPrice) {
  App& app = RenamingWithTheAnswerLost("13900002414", false);
  const auto stored = [&](const char* column) {
    return lumiko_->Sql(
        fmt::format("SELECT {} FROM users WHERE mobile = '13900002414'", column))[0][column];
  };
  app.Type("new_nickname", "安安二");
  app.Click("editname_ok");
  app.Until("第一次命名免费，之后每次都需要花费澜苔币，请慎重为自己命名");
  app.Click("confirm");
  app.Until([&] { return stored("nickname") == Value("安安二"); });
  app.Advance(3s);

  app.Type("new_nickname", "安安三");
  app.Click("editname_ok");
  app.Until("每次更改都需要花费5000澜苔币，请慎重为自己命名。");
  EXPECT_FALSE(app.Shows("第一次命名免费，之后每次都需要花费澜苔币，请慎重为自己命名"));
  Shot(app, "rename-after-lost-free-one");
  app.Click("confirm");
  app.Until("设置新昵称成功");
  EXPECT_EQ(stored("nickname"), Value("安安三"));
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"],
            Value(6000));
}

// A prop used whose answer was lost: the service took it, so once it answers again the backpack
// shows what is left, and offers no prop that is gone.
TEST_P(LumikoPersonalCentre, APropUsedWhoseAnswerWasLostShowsWhatIsLeftOnceTheServiceAnswers) {
  App& app = UsingAResignCardWhoseAnswerIsLost("13900002415");
  app.Click("use_item");
  app.UntilPage("BackpackConfirm");
  app.Click("confirm_use");
  app.Until([&] {
    return lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"] == Value(3);
  });
  // Any answer of the service is a sign that it is back.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickFriend");
  app.UntilPage("NewFriendView");
  host::ClosePage("NewFriendView");
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("x3");
  });
  Shot(app, "prop-lost-answer");
}

// The same with the service away for longer than a retry after the lost answer: the backpack
// shows what is left once it is back.
TEST_P(LumikoPersonalCentre, APropUsedWhoseAnswerWasLostShowsWhatIsLeftAfterALongerOutage) {
  App& app = UsingAResignCardWhoseAnswerIsLost("13900002420");
  lumiko_.GoDown();
  app.Click("use_item");
  app.UntilPage("BackpackConfirm");
  app.Click("confirm_use");
  app.Until([&] {
    return lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"] == Value(3);
  });
  app.Advance(25s);
  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("x3");
  });
}

TEST_P(LumikoPersonalCentre, AVisitorMayWearOnlyTheFirstFigure) {
  App& app = VisitorInTheHall();
  ASSERT_TRUE(Use<host::UserRecord>().isVisitor.value_or(false));
  const std::string before = Use<host::EntityManager>().GetPlayer()->GetMainAssetPath();

  OpenCentre(app);
  OpenTheFigureChooser(app);
  app.Click("skin_3");
  app.Click("ok");
  app.Until("您现在是游客账号，暂不能使用该皮肤，是否现在升级账号?");
  Shot(app, "avatar-visitor");
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetMainAssetPath(), before);
  EXPECT_TRUE(host::FindPage("SkinPageV1.ShowPage"));
  app.Click("tips_later");
  app.UntilClosed("AccountUpTips");

  app.Click("skin_close");
  app.UntilClosed("SkinPageV1.ShowPage");
  app.Click("setting_close");
  app.UntilClosed("UserSetting");
  app.Click("userinfo_close");
  app.UntilClosed("UserInfo");

  // From the settings of the new centre too the chooser opens in front, where its figures and its
  // close take the presses.
  app.Click("account_close");
  app.UntilClosed("AccountSettingPage");
  app.Click("ClickAvatar");
  app.UntilPage("NewUserInfo");
  OpenTheFigureChooser(app);
  EXPECT_TRUE(app.GetDriver().Find("skin_1").has_value()) << "under the settings";
  Shot(app, "avatar-chooser-new-centre");
  app.Click("skin_close");
  app.UntilClosed("SkinPageV1.ShowPage");
  host::ClosePage("UserSetting");
  host::ClosePage("NewUserInfo");
  app.UntilClosed("NewUserInfo");

  // The share message, which nothing in the client opens.
  app.Command("/open zem://editshare");
  app.UntilPage("EditShare");
  app.Until("小鸟伏特加整这高");
  Shot(app, "edit-share");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("editshare_close");
  app.UntilClosed("EditShare");
}

// The chooser shows from its opening which figures the account may wear, rather than all as free
// until a first pick, and names the skin worn, bought on the skins page, by its own name.
TEST_P(LumikoPersonalCentre, TheChooserShowsFromItsOpeningWhatMayBeWornAndWhatIsWorn) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  constexpr char kMobile[] = "13900002430";
  lumiko_.SignUp(kMobile, "secret-chooser");
  lumiko_->Sql(
      "UPDATE users SET nickname = '安安', extData = "
      "'{\"player_info\":{\"asset\":\"character/CC/artwar/movie/astronaut.x\","
      "\"asset_name\":\"宇航员\",\"asset_desc\":\"\"}}' WHERE mobile = ?",
      {kMobile});
  lumiko_->Sql(
      "INSERT INTO userSkins(userId, skinId, createdAt) SELECT id, 4, '2024-03-15 10:00:00' "
      "FROM users WHERE mobile = ?",
      {kMobile});
  PublishHall(lumiko_);
  EnterHallWithPassword(app, kMobile, "secret-chooser");
  CloseServerNotice(app);
  OpenCentre(app);
  OpenTheFigureChooser(app);
  const auto chooser = host::FindPage("SkinPageV1.ShowPage");
  const List rows = chooser->GetValue("gvwSkins").Items();
  ASSERT_EQ(rows.size(), 10U);
  // Without a parent's WeChat, the first four only.
  for (std::size_t at = 0; at < rows.size(); ++at)
    EXPECT_EQ(rows[at]["disabled"].IsTruthy(), at >= 4) << rows[at]["displayname"].ToString();
  EXPECT_EQ(chooser->GetValue("preview_name"), Value("宇航员"));
  Shot(app, "avatar-chooser-opened");
}

// A figure worn through the chooser, which sends no skin's name, is shown on the skins page of the
// next run as the skin worn, not under a blank name.
TEST_P(LumikoPersonalCentre, AFigureWornThroughTheChooserIsNamedOnTheSkinsPage) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  constexpr char kMobile[] = "13900002431";
  lumiko_.SignUp(kMobile, "secret-chooser");
  lumiko_->Sql("UPDATE users SET nickname = '安安' WHERE mobile = ?", {kMobile});
  PublishHall(lumiko_);
  EnterHallWithPassword(app, kMobile, "secret-chooser");
  CloseServerNotice(app);
  OpenCentre(app);
  app.Click("setting");
  app.UntilPage("UserSetting");
  ChooseFigure(app, "skin_2");
  app.Until("【蓝色浪潮】更换成功");
  app.UntilClosed("SkinPageV1.ShowPage");
  // As the service holds it at the next run.
  RunAgainIntoTheHall(app, {GetParam().width, GetParam().height});
  app.Click("ClickChange");
  app.UntilPage("NewUserInfo");
  app.Until("阳光少年");
  app.Advance(500ms);
  EXPECT_TRUE(app.Shows("我的皮肤")) << "the worn figure under a blank name";
  Shot(app, "chooser-figure-on-the-skins-page");
}

// The prompts over the figure chooser lead in front of it: 立即升级 to the upgrade page, whose
// upgrade lets the chosen figure on, and 去绑定 to the parent page.
TEST_P(LumikoPersonalCentre, ThePromptsOverTheFigureChooserLeadInFrontOfIt) {
  App& app = VisitorInTheHall();
  CloseServerNotice(app);
  OpenCentre(app);
  app.Click("setting");
  app.UntilPage("UserSetting");
  ChooseFigure(app, "skin_3");
  app.Until("您现在是游客账号，暂不能使用该皮肤，是否现在升级账号?");
  // Esc takes a prompt away, and leaves the chooser under it.
  const auto escape = [&](const char* prompt) {
    app.Key("Escape");
    app.UntilClosed(prompt);
    app.Advance(200ms);
    EXPECT_FALSE(host::FindPage("EscFramePage")) << "the menu came over " << prompt;
    EXPECT_TRUE(host::FindPage("SkinPageV1.ShowPage"));
  };
  escape("AccountUpTips");
  ChooseFigure(app, "skin_3");
  app.Until("您现在是游客账号，暂不能使用该皮肤，是否现在升级账号?");
  app.Click("tips_upgrade");
  app.UntilPage("AccountUp");
  constexpr char kMobile[] = "13900002420";
  app.Type("account", kMobile);
  Shot(app, "figure-upgrade");
  app.Click("GetMobileCodeBtn");
  app.Until("验证码获取成功");
  app.Type("verify_code", lumiko_.LastCode(kMobile));
  app.Click("upgrade");
  app.Until("账号升级成功");
  // Once upgraded, the figure that was chosen is worn.
  app.Until("【蓝色非主流】更换成功");
  app.UntilClosed("SkinPageV1.ShowPage");

  ChooseFigure(app, "skin_5");
  app.Until("您还没绑定家长微信哦，暂不能使用该皮肤，是否现在绑定微信？");
  escape("EldershipTips");
  ChooseFigure(app, "skin_5");
  app.Until("您还没绑定家长微信哦，暂不能使用该皮肤，是否现在绑定微信？");
  app.Click("tips_bind");
  app.UntilPage("Eldership");
  Shot(app, "figure-parent");
  app.Click("bind");
  app.UntilPage("EldershipBind");
  app.Click("bind_close");
  app.Click("eldership_close");
  app.UntilClosed("Eldership");
  EXPECT_TRUE(host::FindPage("SkinPageV1.ShowPage"));
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoPersonalCentre, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
