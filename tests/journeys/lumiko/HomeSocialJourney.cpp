#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/EduMall/EduMall.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "Mod/Lumiko/cellar/GUI/HomeRank/HomeRank.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Answers.h"
#include "tests/journeys/lumiko/Homes.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Living in homes: the owner builds, claims a reward and saves; a visitor finds the home, may
// only play in it, follows and likes it; the owner comes back to the news.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Not;

constexpr char kMobileA[] = "13900000301";
constexpr char kMobileB[] = "13900000302";
constexpr char kMobileC[] = "13900000303";

class LumikoHomeSocial : public LumikoHome {
 protected:
  /// The client at 1920x1080 before the hall, and two children signed up who use it in turn,
  /// 阿满 (kMobileA) and 阿圆 (kMobileB).
  App& TwoChildrenOfOneDevice() {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({1920, 1080});
    PublishHall(lumiko_);
    for (const auto& [mobile, nickname] :
         {std::pair{kMobileA, "阿满"}, std::pair{kMobileB, "阿圆"}}) {
      lumiko_.SignUp(mobile, kPassword);
      lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
    }
    return app;
  }
  int Requests(std::string_view line) {
    const auto lines = lumiko_.RequestLines();
    return static_cast<int>(std::ranges::count(lines, line));
  }

  /// The owner building in her home, the first editing reward to claim; the first `quick` levels
  /// take three seconds.
  App& AtAClaimableLevel(int quick) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({1920, 1080});
    lumiko_.SignUp(kMobileA, kPassword);
    lumiko_->Sql("UPDATE houseRewards SET seconds = 3 WHERE level <= ?", {quick});
    SignIn(app, kMobileA);
    EnterOwnHome(app);
    Use<lumiko::HomeManage>().ChangeGameMode();
    app.UntilPage("HomeRewardsMain");
    app.Until([&] {
      app.Advance(500ms);
      return Use<lumiko::HomeRewards>().CanGetCurrentReward() == 1;
    });
    return app;
  }

  /// 阿满 (kMobileA) in her own home, and three homes of others saved.
  App& InTheOwnHomeAmongThreeOthers() {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    lumiko_.SignUp(kMobileA, kPassword);
    SignIn(app, kMobileA);
    EnterOwnHome(app);
    SaveThreeHomesOfOthers();
    return app;
  }

  /// Three saved homes of other pupils: 小一 liked most, 小二 next, 小三 not open.
  void SaveThreeHomesOfOthers() {
    const Value file = lumiko_->Sql(
        "INSERT INTO houseFiles(userId, kind, path, md5, size, createdAt) "
        "VALUES (0, 'world', '/none.zip', '', 0, '') RETURNING id")[0]["id"];
    for (const auto& [no, nickname, open, likes] :
         {std::tuple("247001", "小一", 1, 2), std::tuple("247002", "小二", 1, 1),
          std::tuple("247003", "小三", 0, 0)}) {
      const Value user = lumiko_->Sql(
          "INSERT INTO users(no, nickname, createdAt) VALUES (?, ?, 'now') RETURNING id",
          {no, nickname})[0]["id"];
      const Value house = lumiko_->Sql(
          "INSERT INTO houses(userId, isOpen, fileId, createdAt) VALUES (?, ?, ?, 'now') "
          "RETURNING id",
          {user, open, file})[0]["id"];
      for (int i = 0; i < likes; ++i) {
        lumiko_->Sql("INSERT INTO houseLikes(houseId, userId, at) VALUES (?, ?, 0)",
                     {house, 9000 + i});
      }
    }
  }
};

TEST_F(LumikoHomeSocial, OwnerClaimsAndSavesVisitorFollowsAndLikesOwnerSeesTheNews) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '阿满' WHERE mobile = ?", {kMobileA});
  lumiko_->Sql("UPDATE houseRewards SET seconds = 3 WHERE level = 1");
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  auto& homes = Use<lumiko::HomeManage>();
  const auto house = homes.getCurrHouseId();
  ASSERT_TRUE(house.has_value());
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  EXPECT_EQ(Requests("GET /api/game/house-leave/entry"), 1);
  EXPECT_EQ(Requests("POST /api/game/house-visit/visit"), 0) << "no visit of one's own home";
  EXPECT_FALSE(host::FindPage("Homesocial_welcome_back")) << "never left, nothing to tell";
  Shots(app, "lumiko-home-social-bars");
  Use<lumiko::HomeSocial>().ShowMyHomeSocial();
  app.UntilPage("My_homesocial_info");
  // The counters stand beside the cover, not below it over the buttons.
  // The counters stand beside the cover, right of where the buttons below begin, and above them.
  {
    app::Driver& driver = app.GetDriver();
    const auto points = driver.Find("家园积分：0");
    const auto likes = driver.Find("点赞：0");
    const auto help = driver.Find("my_home_help");
    ASSERT_TRUE(points && likes && help);
    EXPECT_GT(points->rect.x, help->rect.x);
    EXPECT_LT(likes->rect.y + likes->rect.height, help->rect.y);
  }
  Shots(app, "lumiko-home-my-info");
  app.Click("my_home_close");
  Use<lumiko::MainUIButtons>().show_homesocial_open_window(1);
  app.UntilPage("MainUIButtons");
  app.Advance(100ms);
  Shots(app, "lumiko-home-social-panel");
  app.Click("close_homesocial");

  // Edit mode counts toward the first reward, which is claimed once its time has passed.
  homes.ChangeGameMode();
  app.UntilPage("HomeRewardsMain");
  auto& rewards = Use<lumiko::HomeRewards>();
  const std::int64_t before = rewards.OnlineTime;
  app.Advance(3500ms);
  EXPECT_GE(rewards.OnlineTime, before + 3);
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData(lumiko::HomeRewards::OnlineTimeKey()),
            Value(rewards.OnlineTime));
  app.Until([&] { return rewards.CanGetCurrentReward() == 1; });
  app.Advance(300ms);
  EXPECT_EQ(host::FindPage("HomeRewardsMain")->GetValue("reward_time"), Value("00:00:00"));
  Shots(app, "lumiko-home-reward-panel");
  app.Click("home_reward_tip");
  app.UntilPage("HomeRewardTip");
  Shots(app, "lumiko-home-reward-tip");
  app.Click("home_reward_tip_close");
  // Pressed again while the claim is on its way: one claim goes, and no "领取失败" beside it.
  lumiko_->AddFault({.on = {"POST", "/receive-present"}, .kind = local::Fault::Kind::Hold});
  app.Click("home_reward_claim");
  app.Click("home_reward_claim");
  app.Until([&] { return Requests("POST /api/game/house-hang/receive-present") > 0; });
  app.Advance(200ms);
  lumiko_->ReleaseHeld();
  app.UntilPage("EduMallPresent");
  app.Advance(300ms);
  EXPECT_EQ(Requests("POST /api/game/house-hang/receive-present"), 1);
  EXPECT_THAT(app.notices, Not(Contains("领取失败")));
  EXPECT_THAT(app.notices, Contains("领取成功"));
  EXPECT_TRUE(app.Shows("澜苔币"));
  EXPECT_TRUE(app.Shows("x10"));
  EXPECT_EQ(rewards.CurrentRewardLevel(), 2);
  // The service's wallet, which the home's bars show no money bar of: none opens over the
  // shortcuts at the top right.
  app.Until([] { return Wallet(1) == 10; });
  EXPECT_FALSE(Use<lumiko::MainUIButtons>().IsMoneyBarOpen());
  Shots(app, "lumiko-home-reward-received");
  app.Click("close_present");
  app.UntilClosed("EduMallPresent");

  // A block, then the save dialog: public, and uploaded.
  const host::BlockPos block{4, 5, 4};
  app.Command(fmt::format("/setblock {} {} {} 56", block.x, block.y, block.z));
  Use<lumiko::HomeSocial>().ShowSaveHomePage();
  app.UntilPage("Homesocial_save");
  EXPECT_EQ(host::FindPage("Homesocial_save")->GetValue("had_take_a_shotcut"), Value("true"));
  app.Type("save_description", "我的小屋");
  app.Click("save_open");
  Shots(app, "lumiko-home-save-dialog");
  app.Click("save_confirm");
  app.Until("家园世界上传成功");
  const Value cover = homes.GetLastShotId();
  ASSERT_FALSE(cover.IsNil());
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
  app.UntilClosed("HomeRewardsMain");
  EXPECT_FALSE(rewards.IsCounting()) << "game mode stops the count";

  // The owner leaves his home, and the service hears of it.
  Use<host::Game>().Exit();
  app.Until([&] { return Requests("POST /api/game/house-leave/leave") == 1; });
  Use<lumiko::LumikoServiceSession>().Logout();

  // The visitor enters by the command, finds the block and stays in play mode.
  SignIn(app, kMobileB);
  app.Command(fmt::format("/loadBrindleHouse {}", *house));
  app.Until([] { return Use<lumiko::SystemLumiko>().isUserHome; });
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56);
  app.Command("/mode edit");
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
  auto& social = Use<lumiko::HomeSocial>();
  app.Until([&] { return !social.homesocial_info.IsNil(); });
  EXPECT_EQ(Requests("POST /api/game/house-visit/visit"), 1);
  EXPECT_EQ(social.avatar_table->name, "阿满的家园");
  // The visit just recorded is counted on the bar, as the owner will be told.
  app.Until([&] { return social.homesocial_zoon[0].counts == 1; });
  app.Until([&] { return host::FindPage("MainUIButtons") && app.Shows("关注"); });
  Shots(app, "lumiko-home-visitor-bars");

  app.Click("attention");
  app.Until([&] { return social.homesocial_zoon[1].is_attention; });
  EXPECT_EQ(social.homesocial_zoon[1].counts, 1);
  EXPECT_EQ(social.homesocial_zoon[1].sprite, "home_social_bth_attention03.png");
  app.UntilPage("Homesocial_tool_tip");
  EXPECT_TRUE(app.Shows("关注成功"));
  Shots(app, "lumiko-home-followed");
  app.Advance(2500ms);
  EXPECT_FALSE(host::FindPage("Homesocial_tool_tip")) << "the tip closes after two seconds";
  app.Click("like");
  app.Until([&] { return social.homesocial_zoon[2].is_like; });
  EXPECT_EQ(social.homesocial_zoon[2].counts, 1);
  EXPECT_TRUE(app.Shows("点赞成功"));
  app.Advance(2500ms);

  // The homes he follows, and a random visit, which can only be this open home.
  Use<lumiko::MainUIButtons>().show_homesocial_open_window(1);
  app.Until([&] { return !social.ResultList.empty(); });
  app.Advance(100ms);
  EXPECT_TRUE(app.Shows("阿满的家园"));
  Shots(app, "lumiko-home-follows");
  app.Click("homesocial_random");
  app.UntilPage("Homesocial_pay_visit");
  EXPECT_TRUE(app.Shows("是否离开家园，随机前往其他玩家的家园？"));
  EXPECT_EQ(host::FindPage("Homesocial_pay_visit")->GetValue("user_house_id"),
            Value(fmt::format("{}", *house)));
  Shots(app, "lumiko-home-pay-visit");
  app.Click("pay_visit_cancel");
  app.Click("close_homesocial");
  social.ShowSendPresentPage();
  app.UntilPage("Homesocial_present");
  Shots(app, "lumiko-home-present");
  app.Click("present_close");

  // The report dialog, over its backdrop.
  social.ShowInformPage();
  app.UntilPage("Homesocial_inform");
  EXPECT_TRUE(host::FindPage("EditNameEmptyPage"));
  EXPECT_EQ(Use<host::EditBoxStyle>().currentLine, gui::Color::Rgb(0xe5ebf1, 0))
      << "no line highlight while the dialog is open";
  app.Type("inform_text", "太好看了，不是举报");
  Shots(app, "lumiko-home-report");
  app.Click("inform_send");
  app.Until("举报成功，我们会尽快处理");
  app.Click("inform_close");
  app.UntilClosed("EditNameEmptyPage");
  EXPECT_EQ(Use<host::EditBoxStyle>().currentLine, gui::Color::Rgb(0xe5ebf1, 0xe0));
  app.Advance(2500ms);

  // The owner comes back: one visitor, one follower, one like.
  Use<host::Game>().Exit();
  EXPECT_EQ(Requests("POST /api/game/house-leave/leave"), 1)
      << "leaving another's home says nothing";
  // Nor may he give his own home the owner's cover.
  EnterOwnHome(app);
  Value borrowed = Record{{"lastshotcut", true}, {"cover_file_id", cover}};
  Use<lumiko::HomeManage>().SaveHome(&borrowed);
  app.Until("更新家园区版本失败");
  Use<host::Game>().Exit();
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  app.UntilPage("Homesocial_welcome_back");
  const auto welcome = host::FindPage("Homesocial_welcome_back");
  const Value rows = welcome->GetValue("welcomeRows");
  ASSERT_EQ(rows.Items().size(), 3U);
  for (const Value& row : rows.Items()) EXPECT_EQ(row["counts"], Value(1)) << row["name"].TextOr();
  Shots(app, "lumiko-home-welcome-back");
  app.Click("welcome_back_ok");
  app.UntilClosed("Homesocial_welcome_back");

  // Help, and sharing, which only a phone can do.
  app.Click("help");
  app.UntilPage("Homesocial_help");
  Shots(app, "lumiko-home-help");
  app.Click("help_close");
  app.Click("share");
  app.UntilPage("Homesocial_share");
  Shots(app, "lumiko-home-share");
  app.Click("share_go");
  EXPECT_THAT(app.notices, Contains("分享仅支持移动端"));
  app.Click("share_close");

  // The ranking lists the open home, and a row leads into it.
  Use<lumiko::HomeRank>().ShowPage();
  app.UntilPage("HomeRank");
  app.Until([] { return !Use<lumiko::HomeRank>().HomeRankList.empty(); });
  app.Advance(50ms);
  EXPECT_TRUE(app.Shows("阿满的家园"));
  Shots(app, "lumiko-home-rank");
  app.Type("search", "没有这个");
  app.Click("rank_search");
  app.UntilPage("Tips");
  EXPECT_TRUE(app.Shows("未搜索到结果，请重新输入"));
  EXPECT_EQ(Use<lumiko::HomeRank>().condition, 2);
  Shots(app, "lumiko-home-rank-search");

  // A private home's row keeps the page open; an open home's row leads into it.
  auto& rank = Use<lumiko::HomeRank>();
  lumiko_->Sql("UPDATE houses SET isOpen = 0");
  app.Advance(3500ms);
  app.Type("search", "阿满");
  app.Click("rank_search");
  app.Until([&] { return rank.HomeRankList.size() == 1; });
  app.Advance(50ms);
  const std::string row = fmt::format("rank_enter_{}", *house);
  app.Click(row);
  app.Until("该用户家园未公开，无法进入");
  EXPECT_TRUE(host::FindPage("HomeRank"));
  lumiko_->Sql("UPDATE houses SET isOpen = 1");
  app.Advance(3500ms);
  app.Click("rank_search");
  app.Until([&] { return rank.HomeRankList.size() == 1 && rank.HomeRankList[0]["is_open"] == 1; });
  app.Advance(50ms);
  lumiko_->ClearRequests();
  app.Click(row);
  app.UntilClosed("HomeRank");
  app.Until([] { return !Use<lumiko::SystemLumiko>().isLoadingHome; });
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/house-info/my"))
      << "the own house id leads into the own home";
}

// The follows and visitors of the home panel, chosen while the service is away, say that they did
// not come instead of showing the other tab's list or none; the tab chosen again brings them.
// A dialog of the own home left open when the child leaves it by the menu's 返回大厅 goes with the
// home: none of them stands over the hall, where its buttons would act for a home left.
TEST_F(LumikoHomeSocial, TheHomesDialogsGoWithTheHomeThatIsLeft) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  SignUpIntoTheHall(app, lumiko_, {1920, 1080}, {kMobileA, kPassword, "小林"});
  struct Case {
    const char* what;
    bool building;
    std::vector<const char*> presses;
    const char* page;
  };
  for (const Case& each : {
           Case{"the save dialog", true, {"ClickHome"}, "Homesocial_save"},
           Case{"the help", false, {"help"}, "Homesocial_help"},
           Case{"the share page", false, {"share"}, "Homesocial_share"},
           Case{"the home's page",
                false,
                {"open_homesocial", "homesocial_mine"},
                "My_homesocial_info"},
       }) {
    SCOPED_TRACE(each.what);
    EnterOwnHome(app);
    app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
    if (each.building) {
      app.Click("ClickHome");
      app.Until([] { return Use<host::GameMode>().IsEditor(); });
    }
    for (const char* press : each.presses) app.Click(press);
    app.UntilPage(each.page);
    app.Key("escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
    app.Until([] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
    app.Advance(1s);
    for (const auto& page : Use<host::PageManager>().Pages()) {
      const std::string& name = page->Params().name;
      EXPECT_FALSE(page->IsOpen() && (name.starts_with("Homesocial") ||
                                      name == "My_homesocial_info" || name == "EditNameEmptyPage"))
          << name << " over the hall";
    }
    if (std::string_view(each.page) == "Homesocial_save") Shots(app, "lumiko-home-left-saving");
  }
}

// The owner comes home to news and goes back to the hall before it is told: the welcome back does
// not stand over the hall, greeting her in a home that she has left.
TEST_F(LumikoHomeSocial, TheWelcomeBackOfAHomeLeftBeforeItCameStaysAway) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  PublishHall(lumiko_);
  for (const auto& [mobile, name] : {std::pair{kMobileA, "阿满"}, std::pair{kMobileB, "阿圆"}}) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {name, mobile});
  }
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  const std::int64_t house = OpenTheHomeAndSignOut(app);
  SignIn(app, kMobileB);
  app.Command(fmt::format("/loadBrindleHouse {}", house));
  app.Until([] { return Use<lumiko::SystemLumiko>().isUserHome; });
  Use<host::Game>().Exit();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Restart();
  Use<gui::Screen>().Resize({1920, 1080});
  EnterHallWithPassword(app, kMobileA, kPassword);
  CloseServerNotice(app);

  const local::RequestFilter news{"GET", "/house-leave/entry"};
  lumiko_->AddFault({.on = news, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  EnterOwnHome(app);
  app.Until([&] { return !lumiko_->Requests(news).empty(); });
  app.Key("escape");
  app.UntilPage("EscFramePage");
  app.Click("exitWorld");
  app.Until([] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
  lumiko_->ReleaseHeld();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(300ms);
  EXPECT_FALSE(host::FindPage("Homesocial_welcome_back")) << "over the hall";
  Shots(app, "lumiko-home-welcome-back-after-leaving");
  // Back home, she hears the news.
  EnterOwnHome(app);
  app.UntilPage("Homesocial_welcome_back");
}

// The save dialog offers the home as the child last chose it, also while that save waits for the
// service: saved again meanwhile, it does not turn the home private or take its words away.
TEST_F(LumikoHomeSocial, TheSaveDialogShowsTheLastSaveAlsoWhileItWaits) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  SignUpIntoTheHall(app, lumiko_, {1920, 1080}, {kMobileA, kPassword, "小林"});
  EnterOwnHome(app);
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  lumiko_.Stop();
  app.Click("ClickHome");
  app.UntilPage("Homesocial_save");
  app.Type("save_description", "我的小屋");
  app.Click("save_open");
  app.Click("save_confirm");
  app.UntilClosed("Homesocial_save");
  app.Advance(3s);

  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  app.Click("ClickHome");
  app.UntilPage("Homesocial_save");
  const auto dialog = host::FindPage("Homesocial_save");
  EXPECT_TRUE(dialog->GetValue("save_open").IsTruthy());
  EXPECT_EQ(dialog->GetText("save_description"), "我的小屋");
  Shots(app, "lumiko-home-save-again");

  // Saved again as it stands once the service is back: the home is as chosen.
  lumiko_.Restart();
  app.Click("save_confirm");
  app.Until([&] { return std::ranges::count(app.notices, "家园世界上传成功") > 0; });
  const Value house = lumiko_->Sql("SELECT isOpen, description FROM houses")[0];
  EXPECT_EQ(house["isOpen"], Value(1));
  EXPECT_EQ(house["description"], Value("我的小屋"));
}

// A list of the home panel that did not come says so, and fills by itself, quietly, once the
// service is back.
TEST_F(LumikoHomeSocial, AListOfTheHomePanelThatDidNotComeSaysSoAndFillsOnceTheServiceIsBack) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  const std::string owner = UserId();
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  // A home on the list of those she follows.
  lumiko_->Sql(
      "INSERT INTO houseFollows(houseId, userId, at) SELECT id, userId, 0 FROM houses "
      "WHERE userId = ?",
      {owner});
  Use<lumiko::MainUIButtons>().show_homesocial_open_window(1);
  app.Until([] { return host::FindPage("MainUIButtons") != nullptr; });
  app.Click("homesocial_tab_1");
  app.Until([] { return !Use<lumiko::HomeSocial>().ResultList.empty(); });

  lumiko_.Stop();
  app.Click("homesocial_tab_2");
  app.Until("记录暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("还没有记录"));
  EXPECT_FALSE(
      app.GetDriver()
          .Find("homesocial_go_" +
                Use<lumiko::HomeSocial>().ResultList[0]["user_house_id"].ToText().value_or(""))
          .has_value())
      << "the follows under the visitors' tab";
  // The tab chosen is the one marked: not in the soft colour of a tab not chosen, pointed at or
  // not.
  app.GetDriver().Pause();
  const gui::Rect visitors = app.GetDriver().Find("homesocial_tab_2").value().rect;
  const gui::Color marked = Use<gui::Screen>().Frame().At(
      static_cast<int>(visitors.x + visitors.width / 2), static_cast<int>(visitors.y) + 8);
  EXPECT_NE(marked, gui::Color::Rgb(0xff8a3d));
  EXPECT_NE(marked, gui::Color::Rgb(0xff9d5c));
  Shots(app, "lumiko-home-panel-away");
  const std::vector<std::string> told = app.notices;

  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("还没有记录");
  });
  EXPECT_FALSE(app.Shows("记录暂时获取不到，请稍后再试"));
  EXPECT_EQ(app.notices, told) << "told again of the failure";
  Shots(app, "lumiko-home-panel-back");

  // A fault of the service is told once, in the panel's words.
  lumiko_->AddFault({.on = {"GET", "/house-visit/my-visit"}, .status = 503});
  app.Advance(5s);
  ASSERT_THAT(Use<host::Notices>().Shown(), testing::IsEmpty());
  app.Click("homesocial_tab_2");
  app.Until("记录暂时获取不到，请稍后再试");
  app.Advance(500ms);
  EXPECT_EQ(Use<host::Notices>().Shown().size(), 1U) << "one failure, one notice";
  Shots(app, "lumiko-home-panel-fault");
}

// A pupil who visited before she ever entered a home of her own is on the owner's visitors, with
// no button that would lead nowhere; a visitor who has a home keeps his way into it.
TEST_F(LumikoHomeSocial, AVisitorWhoHasNoHomeIsListedWithoutAWayIntoOne) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  lumiko_.SignUp(kMobileC, kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小访' WHERE mobile = ?", {kMobileB});
  lumiko_->Sql("UPDATE users SET nickname = '小客' WHERE mobile = ?", {kMobileC});
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  const std::int64_t house = *Use<lumiko::HomeManage>().getCurrHouseId();
  const Value guestsHouse = lumiko_->Sql(
      "INSERT INTO houses(userId, createdAt) SELECT id, 'now' FROM users WHERE mobile = ? "
      "RETURNING id",
      {kMobileC})[0]["id"];
  for (const char* mobile : {kMobileB, kMobileC}) {
    lumiko_->Sql(
        "INSERT INTO houseVisits(houseId, userId, at) SELECT ?, id, 0 FROM users WHERE "
        "mobile = ?",
        {house, mobile});
  }
  Use<lumiko::MainUIButtons>().show_homesocial_open_window(2);
  app.Until([] { return Use<lumiko::HomeSocial>().ResultList.size() == 2; });
  app.Advance(100ms);
  EXPECT_TRUE(app.Shows("小访的家园"));
  EXPECT_TRUE(app.Shows("小客的家园"));
  std::vector<std::string> visits;
  for (const gui::Control& control : Use<gui::Screen>().Root().ListControls()) {
    if (control.label == "拜访") visits.push_back(control.name);
  }
  EXPECT_THAT(visits,
              testing::ElementsAre(fmt::format("homesocial_go_{}", *guestsHouse.AsInteger())))
      << "a visit of a home that is not there";
  Shots(app, "lumiko-home-visitor-without-home");
}

// The save dialog offers the festival contest only to a child who has done the festival tasks,
// who is entered by it; no other child ticks an entry that the save then leaves out.
TEST_F(LumikoHomeSocial, TheSaveDialogOffersTheContestOnlyOnceTheFestivalTasksAreDone) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  lumiko_.SignUp(kMobileA, kPassword);
  SignIn(app, kMobileA);
  const std::string owner = UserId();
  struct Case {
    const char* what;
    std::int64_t tasksDone;
    bool offered;
  };
  for (const Case& each :
       {Case{"the tasks not done", 3, false}, Case{"every task done", 11, true}}) {
    SCOPED_TRACE(each.what);
    lumiko_->Sql("INSERT OR REPLACE INTO newYearTasks(userId, taskIndex) VALUES (?, ?)",
                 {owner, each.tasksDone});
    EnterOwnHome(app);
    // The count of the case, not the one that the home entered before has left.
    app.Until(
        [&] { return Use<lumiko::HomeManage>().hasFinished == std::to_string(each.tasksDone); });
    Use<lumiko::HomeManage>().ChangeGameMode();
    Use<lumiko::HomeSocial>().ShowSaveHomePage();
    app.UntilPage("Homesocial_save");
    app.Advance(100ms);
    EXPECT_EQ(app.GetDriver().Find("save_join").has_value(), each.offered);
    Shots(app, each.offered ? "lumiko-home-save-contest" : "lumiko-home-save-no-contest");
    if (each.offered) app.Click("save_join");
    // The last case's notice may still be on the screen: this save's own is one more.
    const auto saved = [&app] {
      return std::ranges::count(app.notices, std::string("家园世界上传成功"));
    };
    const auto before = saved();
    app.Click("save_confirm");
    app.Until([&] { return saved() > before; });
    const Value entered =
        lumiko_->Sql("SELECT activityId FROM houses WHERE userId = ?", {owner})[0]["activityId"];
    EXPECT_EQ(entered.ToInteger(), each.offered ? std::optional<std::int64_t>(1) : std::nullopt);
  }
}

// The festival tasks of a brother who has done them all come only once his sister, who has not, is
// in her own home: her save dialog does not offer her the contest on his count.
TEST_F(LumikoHomeSocial, TheFestivalTasksOfTheChildBeforeDoNotOfferTheNextOneTheContest) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  PublishHall(lumiko_);
  for (const auto& [mobile, name, done] :
       {std::tuple{kMobileA, "阿满", 11}, std::tuple{kMobileB, "阿圆", 3}}) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {name, mobile});
    lumiko_->Sql(
        "INSERT INTO newYearTasks(userId, taskIndex) SELECT id, ? FROM users WHERE mobile = ?",
        {done, mobile});
  }
  EnterHallWithPassword(app, kMobileA, kPassword);
  const local::RequestFilter tasks{"GET", "/new-year-tasks"};
  lumiko_->AddFault({.on = tasks, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  EnterOwnHome(app);
  app.Until([&] { return !lumiko_->Requests(tasks).empty(); });
  ChangeAccountTo(app, kMobileB, kPassword);
  EnterOwnHome(app);
  auto& homes = Use<lumiko::HomeManage>();
  app.Until([&] { return homes.hasFinished == "3"; });
  lumiko_->ReleaseHeld();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(300ms);
  EXPECT_EQ(homes.hasFinished, "3") << "his tasks taken for hers";
  homes.ChangeGameMode();
  Use<lumiko::HomeSocial>().ShowSaveHomePage();
  app.UntilPage("Homesocial_save");
  app.Advance(100ms);
  EXPECT_FALSE(app.GetDriver().Find("save_join").has_value()) << "offered the contest";
  Shots(app, "lumiko-home-save-after-a-change-of-account");
}

// A home entered in the festival contest stays entered: a later save that does not tick the entry
// again, or the building kept on leaving the home, does not take it off the festival's ranking.
TEST_F(LumikoHomeSocial, AHomeEnteredInTheFestivalStaysThereWhenSavedAgainOrLeft) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  const std::string owner = UserId();
  lumiko_->Sql("INSERT OR REPLACE INTO newYearTasks(userId, taskIndex) VALUES (?, 11)", {owner});
  auto& homes = Use<lumiko::HomeManage>();
  auto& social = Use<lumiko::HomeSocial>();
  const auto uploads = [&app] {
    return std::ranges::count(app.notices, std::string("家园世界上传成功"));
  };
  const auto save = [&](bool join) {
    social.ShowSaveHomePage();
    app.UntilPage("Homesocial_save");
    if (join) app.Click("save_join");
    const auto before = uploads();
    app.Click("save_confirm");
    app.Until([&] { return uploads() > before; });
  };
  // On the festival's tab of the ranking, as the child would look for it.
  const auto onTheFestivalsRanking = [&] {
    Use<lumiko::HomeRank>().ShowPage();
    app.UntilPage("HomeRank");
    app.Click("rank_tab_2");
    // The tab is marked once its list has come.
    app.Until([] { return host::FindPage("HomeRank")->GetValue("rank_type") == Value("2"); });
    const bool listed = host::FindPage("HomeRank")->GetValue("rankRows").Items().size() == 1;
    app.Click("rank_close");
    app.UntilClosed("HomeRank");
    return listed;
  };
  EnterOwnHome(app);
  app.Until([&] { return homes.MayJoinContest(); });
  homes.ChangeGameMode();
  save(true);
  ASSERT_TRUE(onTheFestivalsRanking());

  // Saved again, the entry not ticked this time.
  homes.ChangeGameMode();
  app.Command("/setblock 4 5 4 56");
  save(false);
  EXPECT_TRUE(onTheFestivalsRanking()) << "saved again";

  // Entered once more; on another day the child builds on and leaves for the hall: the work is
  // kept and sent.
  homes.ChangeGameMode();
  save(true);
  ASSERT_TRUE(onTheFestivalsRanking());
  app.Restart();
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Command("/setblock 5 5 4 56");
  const auto before = uploads();
  app.Key("escape");
  app.UntilPage("EscFramePage");
  app.Click("exitWorld");
  app.Until([&] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
  app.Until([&] { return uploads() > before; });
  DismissServerNotice(app);
  EXPECT_TRUE(onTheFestivalsRanking()) << "left after building";
}

// A save entered in the festival contest that did not reach the service is entered still when it
// is sent at the next entry into the home, on another day, when no dialog has ticked anything.
TEST_F(LumikoHomeSocial, AFestivalEntryThatDidNotReachTheServiceGoesWithItsSaveLater) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  const std::string owner = UserId();
  lumiko_->Sql("INSERT OR REPLACE INTO newYearTasks(userId, taskIndex) VALUES (?, 11)", {owner});
  EnterOwnHome(app);
  auto& homes = Use<lumiko::HomeManage>();
  app.Until([&] { return homes.MayJoinContest(); });
  homes.ChangeGameMode();
  app.Command("/setblock 4 5 4 56");
  lumiko_->AddFault({.on = {"POST", "/house/mime2"}, .status = 503});
  Use<lumiko::HomeSocial>().ShowSaveHomePage();
  app.UntilPage("Homesocial_save");
  app.Click("save_join");
  app.Click("save_confirm");
  app.Until("更新家园区版本失败");
  lumiko_->ClearFaults();

  app.Restart();
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  app.Until("家园世界上传成功");
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId({4, 5, 4}), 56);
  const Value entered =
      lumiko_->Sql("SELECT activityId FROM houses WHERE userId = ?", {owner})[0]["activityId"];
  EXPECT_EQ(entered.ToInteger(), std::optional<std::int64_t>(1)) << "the entry of the save";
}

// An answer about the home that a visitor has left lands on no other: a like answered, or the
// first home's own record come late, after he went on to the next home leaves the next one's bar
// as its own record gives it.
TEST_F(LumikoHomeSocial, AnAnswerAboutAHomeLeftMeanwhileLeavesTheNextHomesBarAlone) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  std::map<std::string, std::int64_t> houses;
  for (const auto& [mobile, name] :
       {std::pair{kMobileA, "阿满"}, std::pair{kMobileC, "阿丙"}, std::pair{kMobileB, "阿乙"}}) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {name, mobile});
    if (std::string_view(mobile) == kMobileB) continue;
    SignIn(app, mobile);
    EnterOwnHome(app);
    houses[name] = OpenTheHomeAndSignOut(app);
  }
  SignIn(app, kMobileB);
  auto& social = Use<lumiko::HomeSocial>();
  const auto visit = [&](const char* owner) {
    app.Command(fmt::format("/loadBrindleHouse {}", houses[owner]));
    app.Until([&] {
      return social.in_whos_house == houses[owner] &&
             !Use<lumiko::SystemLumiko>().isLoadingUserHome;
    });
  };
  const auto showsItsOwn = [&](const char* owner) {
    return social.avatar_table && social.avatar_table->name == fmt::format("{}的家园", owner);
  };

  struct Case {
    const char* what;
    local::RequestFilter held;
    bool likeFirst;
    // The home's own record comes after the lookup of its world, by the same route.
    int skip;
  };
  for (const Case& each : {Case{"a like", {"POST", "/house-like/like"}, true, 0},
                           Case{"the home's record", {"GET", "/house-info/other"}, false, 1}}) {
    SCOPED_TRACE(each.what);
    if (each.likeFirst) {
      visit("阿满");
      app.Until([&] { return showsItsOwn("阿满"); });
    }
    lumiko_->ClearRequests();
    lumiko_->AddFault({.on = each.held, .kind = local::Fault::Kind::Hold, .skip = each.skip});
    if (each.likeFirst) {
      app.Click("like");
    } else {
      visit("阿满");
    }
    app.Until([&] { return static_cast<int>(lumiko_->Requests(each.held).size()) > each.skip; });
    visit("阿丙");
    app.Until([&] { return showsItsOwn("阿丙"); });
    lumiko_->ReleaseHeld();
    app.Until([] { return net::PendingRequestCount() == 0; });
    app.Advance(300ms);
    EXPECT_TRUE(showsItsOwn("阿丙")) << social.avatar_table->name;
    EXPECT_FALSE(social.homesocial_zoon[2].is_like);
    EXPECT_EQ(social.homesocial_zoon[2].counts, 0);
    EXPECT_EQ(*social.in_whos_house, houses["阿丙"]);
    Use<host::Game>().Exit();
    app.Until([] { return net::PendingRequestCount() == 0; });
  }
  // The like itself went, to the home that it was for.
  visit("阿满");
  app.Until([&] { return showsItsOwn("阿满") && social.homesocial_zoon[2].is_like; });
  EXPECT_EQ(social.homesocial_zoon[2].counts, 1);
}

// A like pressed as the visitor arrives, before the home's own record has come, is counted once
// on the bar, as the service counts it, whichever answer comes first: the record made before the
// like, or the like of a home that she had liked already.
TEST_F(LumikoHomeSocial, ALikePressedBeforeTheHomesRecordCameIsCountedOnce) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '阿满' WHERE mobile = ?", {kMobileA});
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  const std::int64_t house = OpenTheHomeAndSignOut(app);
  SignIn(app, kMobileB);
  const Value visitor = lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {kMobileB})[0]["id"];
  auto& social = Use<lumiko::HomeSocial>();
  const local::RequestFilter record{"GET", "/house-info/other"};
  const local::RequestFilter like{"POST", "/house-like/like"};

  struct Case {
    const char* what;
    bool likedBefore;
    // The like's answer waits behind the record's; else it comes first.
    bool likeAnsweredLast;
  };
  for (const Case& each : {Case{"liked before, the record answered first", true, true},
                           Case{"not liked, the like answered first", false, false}}) {
    SCOPED_TRACE(each.what);
    lumiko_->Sql("DELETE FROM houseLikes");
    if (each.likedBefore) {
      lumiko_->Sql("INSERT INTO houseLikes(houseId, userId, at) VALUES (?, ?, 0)",
                   {house, visitor});
    }
    lumiko_->ClearRequests();
    // The home's own record comes after the lookup of its world, by the same route.
    lumiko_->AddFault({.on = record, .kind = local::Fault::Kind::Hold, .skip = 1});
    app.Command(fmt::format("/loadBrindleHouse {}", house));
    app.Until([&] { return lumiko_->Requests(record).size() == 2; });
    app.Until([&] { return social.in_whos_house == house; });
    if (each.likeAnsweredLast) lumiko_->AddFault({.on = like, .kind = local::Fault::Kind::Hold});
    app.Until([&] { return app.GetDriver().Find("like").has_value(); });
    app.Click("like");
    app.Until([&] { return lumiko_->Requests(like).size() == 1; });
    if (!each.likeAnsweredLast) app.Until([&] { return social.homesocial_zoon[2].is_like; });
    lumiko_->ReleaseHeld();
    app.Until([] { return net::PendingRequestCount() == 0; });
    app.Until([&] { return !social.homesocial_info.IsNil(); });
    app.Advance(300ms);
    lumiko_->ClearFaults();
    EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseLikes")[0]["n"], Value(1));
    EXPECT_TRUE(social.homesocial_zoon[2].is_like);
    EXPECT_EQ(social.homesocial_zoon[2].counts, 1);
    EXPECT_TRUE(app.Shows("已赞 1"));
    Use<host::Game>().Exit();
    app.Until([] { return net::PendingRequestCount() == 0; });
  }
}

// A visitor follows, likes or reports a home and signs out before the service answers; the next
// child on the machine goes into the same home. The answer tells her nothing, and her bar shows
// the home as her own record gives it. Nor does the owner's welcome back, answered after she
// signed out, stand over the next child's hall, nor a search of the ranking that found nothing.
TEST_F(LumikoHomeSocial, AnAnswerAfterAChangeOfAccountTellsTheNextChildNothing) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  PublishHall(lumiko_);
  for (const auto& [mobile, name] :
       {std::pair{kMobileA, "阿满"}, std::pair{kMobileB, "阿乙"}, std::pair{kMobileC, "阿丙"}}) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {name, mobile});
  }
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  const std::int64_t house = OpenTheHomeAndSignOut(app);
  auto& social = Use<lumiko::HomeSocial>();
  const auto signInAndVisit = [&](const char* mobile) {
    Use<lumiko::LumikoServiceSession>().Logout();
    SignIn(app, mobile);
    app.Command(fmt::format("/loadBrindleHouse {}", house));
    // In, and the home's record and the visit answered: only the request held is on its way.
    app.Until([&] {
      return social.in_whos_house == house && !Use<lumiko::SystemLumiko>().isLoadingUserHome &&
             net::PendingRequestCount() <= 1;
    });
    app.Advance(300ms);
  };

  struct Case {
    const char* what;
    const char* shot;
    local::RequestFilter held;
    std::function<void()> press;
    const char* told;
  };
  const Case cases[] = {
      {"a follow",
       "follow",
       {"POST", "/house-concern/concern"},
       [&] { app.Click("attention"); },
       "关注成功"},
      {"a like", "like", {"POST", "/house-like/like"}, [&] { app.Click("like"); }, "点赞成功"},
      {"a report",
       "report",
       {"POST", "/house-report/report"},
       [&] {
         social.ShowInformPage();
         app.UntilPage("Homesocial_inform");
         app.Type("inform_text", "墙上写了坏话");
         app.Click("inform_send");
       },
       "举报成功，我们会尽快处理"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    signInAndVisit(kMobileB);
    lumiko_->AddFault({.on = c.held, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    c.press();
    app.Until([&] { return !lumiko_->Requests(c.held).empty(); });
    social.CloseInformPage();
    signInAndVisit(kMobileC);
    lumiko_->ReleaseHeld();
    app.Until([] { return net::PendingRequestCount() == 0; });
    app.Advance(300ms);
    EXPECT_FALSE(host::FindPage("Homesocial_tool_tip")) << "told of " << c.what;
    EXPECT_FALSE(app.Shows(c.told));
    EXPECT_FALSE(social.homesocial_zoon[1].is_attention) << "his follow on her bar";
    EXPECT_FALSE(social.homesocial_zoon[2].is_like) << "his like on her bar";
    Shots(app, fmt::format("lumiko-home-visit-answered-after-a-change-of-account-{}", c.shot));
    Use<host::Game>().Exit();
    app.Until([] { return net::PendingRequestCount() == 0; });
  }
  // What he pressed went, for him: a follow, a like and a report of that home.
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseFollows")[0]["n"], Value(1));
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseLikes")[0]["n"], Value(1));
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseReports")[0]["n"], Value(1));

  // Nor do his record of the home, which says that he follows and likes it, or his list of the
  // homes he follows, answered once she is in, come onto her bar or her home panel.
  const local::RequestFilter record{"GET", "/house-info/other"};
  const local::RequestFilter follows{"GET", "/house-concern/my-concern"};
  const auto openFollows = [&] {
    Use<lumiko::MainUIButtons>().show_homesocial_open_window(1);
    app.Until([&] { return !lumiko_->Requests(follows).empty(); });
  };
  struct Late {
    const char* what;
    local::RequestFilter held;
    /// The home's record comes after the lookup of its world, by the same route.
    int skip;
  };
  for (const Late& late :
       {Late{"his record of the home", record, 1}, Late{"his follows", follows, 0}}) {
    SCOPED_TRACE(late.what);
    const bool list = late.held.target == follows.target;
    if (list) signInAndVisit(kMobileB);
    lumiko_->AddFault({.on = late.held, .kind = local::Fault::Kind::Hold, .skip = late.skip});
    lumiko_->ClearRequests();
    if (list) {
      openFollows();
    } else {
      Use<lumiko::LumikoServiceSession>().Logout();
      SignIn(app, kMobileB);
      app.Command(fmt::format("/loadBrindleHouse {}", house));
      app.Until([&] { return lumiko_->Requests(record).size() == 2; });
    }
    signInAndVisit(kMobileC);
    lumiko_->ClearRequests();
    if (list) openFollows();
    app.Until([&] { return net::PendingRequestCount() <= 1; });
    lumiko_->ReleaseHeld();
    app.Until([] { return net::PendingRequestCount() == 0; });
    app.Advance(300ms);
    EXPECT_FALSE(social.homesocial_zoon[1].is_attention) << "his follow on her bar";
    EXPECT_FALSE(social.homesocial_zoon[2].is_like) << "his like on her bar";
    EXPECT_TRUE(social.ResultList.empty()) << "his follows on her panel";
    if (list) Shots(app, "lumiko-home-follows-answered-after-a-change-of-account");
    Use<host::Game>().Exit();
    app.Until([] { return net::PendingRequestCount() == 0; });
  }

  // The owner comes home to the news and signs out before it is answered.
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(app, kMobileA);
  const local::RequestFilter news{"GET", "/house-leave/entry"};
  lumiko_->AddFault({.on = news, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([&] { return !lumiko_->Requests(news).empty(); });
  ChangeAccountTo(app, kMobileC, kPassword);
  CloseServerNotice(app);
  lumiko_->ReleaseHeld();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(300ms);
  EXPECT_FALSE(host::FindPage("Homesocial_welcome_back")) << "his news over her screen";
  Shots(app, "lumiko-home-welcome-back-after-a-change-of-account");

  // Nor does her search of the homes' ranking, answered once he has signed in, find nothing for
  // him.
  Use<lumiko::HomeRank>().ShowPage();
  app.UntilPage("HomeRank");
  app.Until([] { return !Use<lumiko::HomeRank>().HomeRankList.empty(); });
  const local::RequestFilter search{"GET", "/house/excellents"};
  lumiko_->AddFault({.on = search, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  app.Type("search", "没有这个");
  app.Click("rank_search");
  app.Until([&] { return !lumiko_->Requests(search).empty(); });
  ChangeAccountTo(app, kMobileB, kPassword);
  CloseServerNotice(app);
  lumiko_->ReleaseHeld();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(300ms);
  EXPECT_FALSE(host::FindPage("Tips")) << "told of her search";
}

TEST_F(LumikoHomeSocial, ASignOutInTheOwnHomeRecordsNoLeaveForTheNextUser) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(app, kMobileB);
  const std::string next = UserId();

  Use<host::Game>().Exit();
  app.Advance(500ms);
  EXPECT_EQ(Requests("POST /api/game/house-leave/leave"), 0);
  EXPECT_TRUE(lumiko_->Sql("SELECT at FROM houseLeaves WHERE userId = ?", {next}).empty())
      << "the next user never was in that home";
}

TEST_F(LumikoHomeSocial, LeavingEditModeDuringTheFetchOpensNoPanelAndAClaimNeedsAReward) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  auto& homes = Use<lumiko::HomeManage>();
  auto& rewards = Use<lumiko::HomeRewards>();

  // An answer let go before its request has crossed the socket would be held for good.
  const local::RequestFilter levels{.method = "GET", .target = "/house-hang/list"};
  const auto holdLevels = [&] {
    lumiko_->AddFault({.on = levels, .kind = local::Fault::Kind::Hold});
    return lumiko_->Requests(levels).size();
  };
  const auto releaseOnceAsked = [&](std::size_t before) {
    app.Until([&] { return lumiko_->Requests(levels).size() > before; });
    lumiko_->ReleaseHeld();
  };

  // Straight back to game mode while the levels are on the way: no panel, no count.
  std::size_t before = holdLevels();
  homes.ChangeGameMode();
  homes.ChangeGameMode();
  releaseOnceAsked(before);
  app.Until([&] { return !rewards.is_getting_rewards_info; });
  app.Advance(1500ms);
  EXPECT_FALSE(rewards.IsPanelOpen());
  EXPECT_EQ(rewards.OnlineTime, 0);

  // A panel that counts closes at once when game mode comes during a new fetch.
  homes.ChangeGameMode();
  app.UntilPage("HomeRewardsMain");
  before = holdLevels();
  rewards.GetRewardInfo();
  homes.ChangeGameMode();
  EXPECT_FALSE(rewards.IsPanelOpen());
  EXPECT_FALSE(rewards.IsCounting());
  const std::int64_t counted = rewards.OnlineTime;
  app.Advance(1500ms);
  EXPECT_EQ(rewards.OnlineTime, counted);
  // Back in edit mode before the answer: the answer opens the panel after all.
  homes.ChangeGameMode();
  releaseOnceAsked(before);
  app.UntilPage("HomeRewardsMain");
  EXPECT_TRUE(rewards.IsCounting());

  // With every level claimed a claim sends nothing.
  lumiko_->Sql("INSERT INTO houseRewardClaims SELECT u.id, r.id, '' FROM users u, houseRewards r");
  rewards.GetRewardInfo();
  app.Until([&] { return rewards.CanGetCurrentReward() == -1; });
  lumiko_->ClearRequests();
  rewards.GetReward();
  app.Advance(500ms);
  EXPECT_THAT(lumiko_.RequestLines(), Not(Contains("POST /api/game/house-hang/receive-present")));
}

// A level claimed on another device is refused here: "领取失败", and the panel goes on to the next
// level, as the service has it, rather than offer the claimed one to every press.
TEST_F(LumikoHomeSocial, AClaimRefusedAsMadeAlreadyOffersTheNextLevel) {
  App& app = AtAClaimableLevel(2);
  auto& rewards = Use<lumiko::HomeRewards>();
  lumiko_->Sql(
      "INSERT INTO houseRewardClaims(userId, rewardId, createdAt) SELECT id, 1, '2026-12-30' "
      "FROM users WHERE mobile = ?",
      {std::string(kMobileA)});
  app.Click("home_reward_claim");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取失败")) == 1; });
  AdvanceAnsweredUntil(
      app, [&] { return rewards.CurrentRewardLevel() == 2; }, 5s, 250ms);
  EXPECT_EQ(rewards.CurrentRewardLevel(), 2);
  app.Until([] { return host::FindPage("HomeRewardsMain")->GetValue("reward_level") == Value(2); });
  EXPECT_EQ(Wallet(1), 0) << "nothing was given here";
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseRewardClaims")[0]["n"], Value(1));
  Shots(app, "lumiko-home-reward-claimed-elsewhere");
}

// A claim that the service made but whose answer was lost: "领取失败", and once the service
// answers again the wallet is the service's and the panel offers the next level, which the child
// can claim; the level claimed is not asked for again.
TEST_F(LumikoHomeSocial, AClaimWhoseAnswerWasLostShowsTheServicesWalletAndTheNextLevel) {
  App& app = AtAClaimableLevel(3);
  auto& rewards = Use<lumiko::HomeRewards>();
  lumiko_->AddFault({.on = {"POST", "/receive-present"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("home_reward_claim");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取失败")) == 1; });
  ASSERT_EQ(Wallet(1), 0);

  app.Until([&] {
    app.Advance(1s);
    return Wallet(1) == 10 && rewards.CurrentRewardLevel() == 2;
  });
  app.Until([] { return host::FindPage("HomeRewardsMain")->GetValue("reward_level") == Value(2); });
  Shots(app, "lumiko-home-reward-answer-lost");
  app.Until([&] {
    app.Advance(500ms);
    return rewards.CanGetCurrentReward() == 1;
  });
  app.Click("home_reward_claim");
  app.UntilPage("EduMallPresent");
  EXPECT_EQ(Requests("POST /api/game/house-hang/receive-present"), 2);
  EXPECT_EQ(std::ranges::count(app.notices, std::string("领取失败")), 1);
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseRewardClaims")[0]["n"], Value(2));
  app.Click("close_present");
  app.UntilClosed("EduMallPresent");

  // A claim that never reached the service, then the levels asked for again, which the service
  // lists before the claim made again comes: they do not offer the level claimed since.
  app.Until([&] {
    app.Advance(500ms);
    return rewards.CanGetCurrentReward() == 1;
  });
  lumiko_->AddFault({.on = {"POST", "/receive-present"}, .kind = local::Fault::Kind::Drop});
  app.Click("home_reward_claim");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取失败")) == 2; });
  const local::RequestFilter levels{.method = "GET", .target = "/house-hang/list"};
  lumiko_->ClearRequests();
  lumiko_->AddFault({.on = levels, .kind = local::Fault::Kind::Hold});
  app.Until([&] {
    app.Advance(1s);
    return !lumiko_->Requests(levels).empty();
  });
  app.Click("home_reward_claim");
  app.UntilPage("EduMallPresent");
  EXPECT_EQ(rewards.CurrentRewardLevel(), 4);
  lumiko_->ReleaseHeld();
  app.Until([&] { return lumiko_->Requests(levels).front().status == 200; });
  // The service has answered; its answer may still be on its way to the client.
  app.Until([] { return net::PendingRequestCount() == 0; });
  for (int i = 0; i < 5; ++i) app.Advance(200ms);
  EXPECT_EQ(rewards.CurrentRewardLevel(), 4);
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseRewardClaims")[0]["n"], Value(3));
}

// Two children on one device: each builds toward her own rewards. The sister's time does not
// start from her brother's seconds, and his are there again when he comes back.
TEST_F(LumikoHomeSocial, EachChildOnADeviceCountsHerOwnBuildingTime) {
  App& app = TwoChildrenOfOneDevice();
  auto& rewards = Use<lumiko::HomeRewards>();
  const auto buildFor = [&](std::chrono::seconds time) {
    EnterOwnHome(app);
    Use<lumiko::HomeManage>().ChangeGameMode();
    app.UntilPage("HomeRewardsMain");
    for (auto spent = 0s; spent < time; spent += 1s) app.Advance(1s);
    Use<lumiko::HomeManage>().ChangeGameMode();
    app.UntilClosed("HomeRewardsMain");
  };

  // The seconds that the device kept before each child had her own go to the first who builds.
  Use<host::LocalData>().SaveLocalData(lumiko::HomeRewards::kOnlineTimeKey, 15);
  EnterHallWithPassword(app, kMobileA, kPassword);
  buildFor(40s);
  const std::int64_t his = rewards.OnlineTime;
  ASSERT_GE(his, 55);
  EXPECT_TRUE(Use<host::LocalData>().LoadLocalData(lumiko::HomeRewards::kOnlineTimeKey).IsNil());
  ChangeAccountTo(app, kMobileB, kPassword);
  buildFor(30s);
  EXPECT_LE(rewards.OnlineTime, 31) << "her own seconds only";
  EXPECT_EQ(rewards.CanGetCurrentReward(), 0) << "the first level needs 60 s of her building";
  ChangeAccountTo(app, kMobileA, kPassword);
  EnterOwnHome(app);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.UntilPage("HomeRewardsMain");
  EXPECT_GE(rewards.OnlineTime, his);
  Shots(app, "lumiko-home-reward-own-time");
}

// A builder's levels come only once his sister has changed to her account and started building in
// her own home: her panel shows her levels, none of them claimed, rather than his, and not the
// next level after his claim.
TEST_F(LumikoHomeSocial, TheBuildingLevelsOfTheChildBeforeAreNotTheNextOnesPanel) {
  App& app = TwoChildrenOfOneDevice();
  lumiko_->Sql(
      "INSERT INTO houseRewardClaims(userId, rewardId, createdAt) SELECT users.id, "
      "houseRewards.id, "
      "'2026-12-31' FROM users, houseRewards WHERE mobile = ? AND houseRewards.level = 1",
      {kMobileA});
  auto& rewards = Use<lumiko::HomeRewards>();
  EnterHallWithPassword(app, kMobileA, kPassword);
  EnterOwnHome(app);
  const local::RequestFilter levels{"GET", "/house-hang/list"};
  lumiko_->AddFault({.on = levels, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Until([&] { return !lumiko_->Requests(levels).empty(); });
  ChangeAccountTo(app, kMobileB, kPassword);
  EnterOwnHome(app);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.UntilPage("HomeRewardsMain");
  lumiko_->ReleaseHeld();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(300ms);
  ASSERT_TRUE(rewards.RewardList.contains(1));
  EXPECT_EQ(rewards.RewardList[1].receive_status, 0) << "his claim on her panel";
  EXPECT_TRUE(host::FindPage("HomeRewardsMain"));
  Shots(app, "lumiko-home-reward-levels-after-a-change-of-account");
}

// A home found by the ranking's search shows its own place among the outstanding homes, not its
// place among the homes found, which is another home's rank; a home without a place shows none.
// The results show also where the top list did not come.
TEST_F(LumikoHomeSocial, AHomeFoundByTheRankingsSearchShowsItsOwnPlace) {
  App& app = InTheOwnHomeAmongThreeOthers();
  auto& rank = Use<lumiko::HomeRank>();
  constexpr char kMissing[] = "家园排行暂时获取不到，请稍后再试";
  lumiko_->AddFault({.on = {"GET", "/house/excellents"}, .kind = local::Fault::Kind::Drop});
  rank.ShowPage();
  app.UntilPage("HomeRank");
  app.Until(kMissing);
  struct Case {
    const char* keyword;
    const char* place;
  };
  for (const Case& each : {Case{"小二", "2"}, Case{"小一", "1"}, Case{"小三", "——"}}) {
    SCOPED_TRACE(each.keyword);
    app.Type("search", each.keyword);
    app.Click("rank_search");
    app.Until([&] {
      return rank.condition == 2 && rank.HomeRankList.size() == 1 &&
             rank.HomeRankList[0]["nickname"] == Value(each.keyword);
    });
    app.Advance(50ms);
    const Value rows = host::FindPage("HomeRank")->GetValue("rankRows");
    ASSERT_EQ(rows.Items().size(), 1U);
    EXPECT_EQ(rows.Items()[0]["rank"], Value(each.place));
    EXPECT_FALSE(app.Shows(kMissing));
    EXPECT_TRUE(app.Shows(each.keyword));
  }
  Shots(app, "lumiko-home-rank-search-place");
}

// A tab's list that comes after the child chose the other tab is not shown under it: the festival's
// tab keeps its own (empty) list when the homes' list, asked for at the opening, comes late.
TEST_F(LumikoHomeSocial, ARankingListThatComesAfterTheOtherTabWasChosenStaysOffIt) {
  App& app = InTheOwnHomeAmongThreeOthers();
  const local::RequestFilter homes{"GET", "/house/excellents"};
  lumiko_->AddFault({.on = homes, .kind = local::Fault::Kind::Hold});
  Use<lumiko::HomeRank>().ShowPage();
  app.UntilPage("HomeRank");
  app.Until([&] { return !lumiko_->Requests(homes).empty(); });
  app.Click("rank_tab_2");
  app.Until([] { return host::FindPage("HomeRank")->GetValue("rank_type") == Value("2"); });
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(100ms);
  EXPECT_EQ(host::FindPage("HomeRank")->GetValue("rank_type"), Value("2"));
  EXPECT_TRUE(host::FindPage("HomeRank")->GetValue("rankRows").Items().empty())
      << "the homes' list shown under the festival's tab";
  EXPECT_FALSE(app.Shows("小一"));
}

TEST_F(LumikoHomeSocial, AtFourToThreeTheEditBarLeavesTheRewardTipAndTheSaveDialogReachable) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  const auto fourToThree = [&](const std::string& name) {
    Use<gui::Screen>().Resize({1920, 1080});
    Shots(app, name);
    Use<gui::Screen>().Resize({1024, 768});
  };
  Use<gui::Screen>().Resize({1024, 768});
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.UntilPage("LumikoQuickSelectBar");
  app.UntilPage("HomeRewardsMain");

  app.Click("home_reward_tip");
  app.UntilPage("HomeRewardTip");
  fourToThree("lumiko-home-reward-tip-over-bar");
  app.Click("home_reward_tip_close");
  app.UntilClosed("HomeRewardTip");

  auto& social = Use<lumiko::HomeSocial>();
  social.ShowSaveHomePage();
  app.UntilPage("Homesocial_save");
  fourToThree("lumiko-home-save-over-bar");
  app.Click("save_close");
  app.UntilClosed("Homesocial_save");
  social.ShowSaveHomePage();
  app.UntilPage("Homesocial_save");
  app.Click("save_confirm");
  app.Until("家园世界上传成功");
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
}

// The program ends while a claim is on its way: the service made it, the answer came to no one.
// At the next start the wallet is the service's and the panel counts toward the next level from
// nought, as after a claim that was answered: the seconds that paid for one level (here as long as
// the next) pay for no other.
TEST_F(LumikoHomeSocial, AClaimOnItsWayAsTheProgramEndsIsCountedOnceAtTheNextStart) {
  App& app = AtAClaimableLevel(2);
  lumiko_->AddFault({.on = {"POST", "/receive-present"}, .kind = local::Fault::Kind::Hold});
  app.Click("home_reward_claim");
  app.Until([&] { return Requests("POST /api/game/house-hang/receive-present") == 1; });
  app.Restart();
  lumiko_->ReleaseHeld();
  ASSERT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseRewardClaims")[0]["n"], Value(1));

  SignIn(app, kMobileA);
  EXPECT_EQ(Wallet(1), 10);
  auto& rewards = Use<lumiko::HomeRewards>();
  EnterOwnHome(app);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.UntilPage("HomeRewardsMain");
  app.Until([&] { return rewards.CurrentRewardLevel() == 2; });
  app.Advance(300ms);
  EXPECT_EQ(rewards.CanGetCurrentReward(), 0) << "counted " << rewards.OnlineTime;
  EXPECT_NE(host::FindPage("HomeRewardsMain")->GetValue("reward_time"), Value("00:00:00"));
  Shots(app, "lumiko-home-reward-claimed-as-it-ended");
}

}  // namespace
}  // namespace tovimar::test
