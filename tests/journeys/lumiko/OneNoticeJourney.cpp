#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "engine/gui/Screen.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Answers.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil opens pages whose requests find no service. A page that explains such a failure in its
// own words shows those words alone, in place of the general notice that the service could not
// be reached: one failure is one notice on the screen. A page that asks again by itself while it
// stays open tells nothing more when the service is still away.

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900005151";
constexpr char kPassword[] = "notice-51";

struct Road {
  const char* shot;
  /// Opens the page once the service has gone; `ready`, if any, before it goes.
  std::function<void(App&)> open;
  std::function<void(App&)> ready = {};
  /// The page's own words for the failure.
  const char* told;
  const char* page;
  /// Pages under it, closed with it.
  std::vector<const char*> under = {};
};

class LumikoOneNotice : public Journey {
 protected:
  /// The pupil on a desk at that size, in the hall.
  App& InTheHall(gui::Size screen) {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, false)));
    Use<gui::Screen>().Resize(screen);
    EXPECT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小通' WHERE mobile = ?", {kMobile});
    PublishHall(lumiko_);
    EnterHallWithPassword(app, kMobile, kPassword);
    CloseServerNotice(app);
    return app;
  }

  /// With the service stopped, a press of that control is told once, in those words; then the
  /// service starts again.
  void PressWhileAwayIsToldOnce(App& app, const char* press, const char* told,
                                const std::string& shot) {
    lumiko_.Stop();
    app.notices.clear();
    app.Click(press);
    app.Until([&] {
      app.Advance(std::chrono::milliseconds(200));
      return std::ranges::count(app.notices, std::string(told)) > 0;
    });
    app.Advance(std::chrono::milliseconds(500));
    std::string shown;
    for (const host::Notice& notice : Use<host::Notices>().Shown()) shown += notice.text + "; ";
    EXPECT_EQ(Use<host::Notices>().Shown().size(), 1U) << "one failure, one notice: " << shown;
    app.Shot(shot);
    lumiko_.Restart();
  }

  LumikoLocal lumiko_;
};

TEST_F(LumikoOneNotice, AFailureThatAPageExplainsIsOneNoticeOnEachRoad) {
  App& app = InTheHall({1920, 1080});
  app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });

  const Road roads[] = {
      {.shot = "older-centre",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage"); },
       .told = "获取用户信息失败",
       .page = "UserInfo"},
      {.shot = "older-centre-levels",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage"); },
       .told = "获取学科等级详情失败",
       .page = "UserInfo"},
      {.shot = "older-rank",
       .open =
           [](App&) {
             host::ApplyFilters("Mod.Lumiko.RankPage.ShowPage", {1, true});
           },
       .told = "获取活动列表失败",
       .page = "RankPage"},
      {.shot = "personal-centre",
       .open = [](App& on) { on.Click("ClickAvatar"); },
       .told = "获取用户信息失败",
       .page = "NewUserInfo"},
      {.shot = "friends",
       .open = [](App& on) { on.Click("ClickFriend"); },
       .told = "请求好友数据异常，请重新打开界面",
       .page = "NewFriendView"},
      {.shot = "schoolyard",
       .open = [](App& on) { on.Click("ClickSchoolyard"); },
       .told = lumiko::api::kUnreachableNotice,
       .page = "Schoolyard"},
      {.shot = "add-friend",
       .open =
           [](App& on) {
             on.Click("ClickFriend");
             on.UntilPage("NewFriendView");
             on.Click("friend_tab_black_list");
             on.Click("show_add");
           },
       .told = "请求黑名单数据异常，请重新打开界面",
       .page = "NewFriendAddView",
       .under = {"NewFriendView"}},
      {.shot = "rankings",
       .open = [](App& on) { on.Click("ClickNewRank"); },
       .told = "请求竞技排行数据错误，请重新打开界面",
       .page = "NewRankView"},
      {.shot = "subject-levels",
       .open =
           [](App& on) {
             host::ApplyFilters("Mod.Lumiko.HUD.ClickSamllMap");
             on.UntilPage("SmallMap");
             on.Click("学科等级");
           },
       .told = "获取学科等级详情失败",
       .page = "Subject",
       .under = {"SmallMap"}},
      {.shot = "invite-friend",
       .open = [](App&) { host::ApplyFilters("InviteView.ShowPage"); },
       .told = "请求结伴同行数据错误",
       .page = "Invite"},
      {.shot = "invite-shop",
       .open = [](App& on) { on.Click("show_shop"); },
       .ready =
           [](App& on) {
             host::ApplyFilters("InviteView.ShowPage");
             on.UntilPage("Invite");
             on.Until("已邀请好友：0 人");
           },
       .told = "请求结伴同行商店数据错误",
       .page = "InviteShop",
       .under = {"Invite"}},
      {.shot = "newcomer-sign-in",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.HUD.invitesignin"); },
       .told = lumiko::api::kUnreachableNotice,
       .page = "SignInNewInvitee"},
      {.shot = "home-rank",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.HUD.recommend"); },
       .told = "家园排行榜获取失败，请重试",
       .page = "HomeRank"},
      {.shot = "festival-form",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.celler.GUI.SpringFestival.ShowPage"); },
       .told = "留资数据获取失败，请重试",
       .page = "SpringFestival"},
      {.shot = "upgrade-code",
       .open =
           [](App& on) {
             host::ApplyFilters("Mod.Lumiko.HUD.ClickUpBtn");
             on.UntilPage("AccountUp");
             on.Type("account", "13900005152");
             on.Click("GetMobileCodeBtn");
           },
       .told = "获取验证码失败",
       .page = "AccountUp"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.shot);
    if (road.ready) road.ready(app);
    lumiko_.Stop();
    app.notices.clear();
    road.open(app);
    app.UntilPage(road.page);
    // The request layer tries again a few times before the page hears of the failure.
    app.Until([&] {
      app.Advance(std::chrono::milliseconds(200));
      return std::ranges::count(app.notices, std::string(road.told)) > 0;
    });
    // Whatever else the failure brings comes with it.
    app.Advance(std::chrono::milliseconds(500));
    std::string shown;
    for (const host::Notice& notice : Use<host::Notices>().Shown()) shown += notice.text + "; ";
    EXPECT_EQ(Use<host::Notices>().Shown().size(), 1U) << "one failure, one notice: " << shown;
    app.Shot(std::string("lumiko-one-notice-") + road.shot);
    // A page that asks again while it is open does so every 10 s, the monthly calendar every 60 s.
    const std::vector<std::string> told = app.notices;
    for (int step = 0; step < 65; ++step) app.Advance(std::chrono::seconds(1));
    EXPECT_EQ(app.notices, told) << "told again while the service stays away";
    lumiko_.Restart();
    host::ClosePage(road.page);
    app.UntilClosed(road.page);
    for (const char* under : road.under) host::ClosePage(under);
    // The notices of this road go before the next is taken.
    app.Advance(std::chrono::seconds(4));
  }
}

// A sign-in, or its code, that finds no service is told once, in the sign-in's own words.
TEST_F(LumikoOneNotice, ASignInThatFindsNoServiceIsOneNotice) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, false)));
  Use<gui::Screen>().Resize({1024, 768});
  EXPECT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小通' WHERE mobile = ?", {kMobile});
  app.UntilPage("MainLogin");
  struct Case {
    const char* shot;
    std::function<void(App&)> ready;
    const char* press;
    const char* told;
  };
  const Case cases[] = {
      {.shot = "code",
       .ready = [](App& on) { on.Type("account", kMobile); },
       .press = "get_code",
       .told = "获取验证码失败"},
      {.shot = "password",
       .ready =
           [](App& on) {
             on.Click("password_page");
             on.UntilPage("MainLogin");
             on.Type("account", kMobile);
             on.Type("password", kPassword);
             on.Click("agree");
           },
       .press = "login_password",
       .told = "服务器连接失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    c.ready(app);
    PressWhileAwayIsToldOnce(app, c.press, c.told,
                             std::string("lumiko-one-notice-sign-in-") + c.shot);
    app.Advance(std::chrono::seconds(4));
  }
  // Once the service is back, the same press signs in.
  app.Click("login_password");
  app.UntilPage("StartLearning");
}

// A press whose request finds no service, on a page that explains the failure in its own words,
// is told once: those words stand in the place of the general notice.
TEST_F(LumikoOneNotice, APressThatFindsNoServiceIsOneNotice) {
  App& app = InTheHall({1024, 768});
  const auto accountPage = [](App& on) {
    on.Key("Escape");
    on.UntilPage("EscFramePage");
    on.Click("accountSetting");
    on.UntilPage("AccountSettingPage");
  };
  struct Case {
    const char* shot;
    std::function<void(App&)> ready;
    const char* press;
    const char* told;
    std::vector<const char*> pages;
  };
  const Case cases[] = {
      {.shot = "feedback",
       .ready =
           [](App& on) {
             on.Click("ClickFeedback");
             on.UntilPage("SubmitFeedback");
             on.Type("feedback_content", "很好玩");
           },
       .press = "feedback_send",
       .told = "网络开小差了，反馈会在网络恢复后自动提交",
       .pages = {"SubmitFeedback", "FeedbackBackdrop"}},
      {.shot = "pet-unlock",
       .ready =
           [](App& on) {
             on.Click("ClickPet");
             on.UntilPage("NewUserInfo");
             on.Until("※注册正式账号即可免费领取");
           },
       .press = "pet_unlock",
       .told = "解锁失败",
       .pages = {"NewUserInfo"}},
      {.shot = "props",
       .ready = accountPage,
       .press = "props",
       .told = "获取道具失败",
       .pages = {"AccountSettingPage"}},
      {.shot = "password-code",
       .ready =
           [&](App& on) {
             accountPage(on);
             on.Click("setpassword");
             on.UntilPage("PasswordMode");
             on.Click("by_code");
             on.UntilPage("PasswordSettingPage");
           },
       .press = "get_code",
       .told = "获取验证码失败",
       .pages = {"PasswordSettingPage", "AccountSettingPage"}},
      {.shot = "password-change",
       .ready =
           [&](App& on) {
             accountPage(on);
             on.Click("setpassword");
             on.UntilPage("PasswordMode");
             on.Click("by_old");
             on.UntilPage("PasswordSettingPage");
             on.Type("password_old", kPassword);
             on.Type("password", "notice-52");
             on.Type("password_confirm", "notice-52");
           },
       .press = "update_password",
       .told = "设置失败",
       .pages = {"PasswordSettingPage", "AccountSettingPage"}},
      // The menu's way back to the hall, which finds no hall to enter: she stays where she is.
      {.shot = "back-to-hall",
       .ready =
           [](App& on) {
             on.Key("Escape");
             on.UntilPage("EscFramePage");
           },
       .press = "exitWorld",
       .told = "获取世界失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    c.ready(app);
    app.Advance(std::chrono::seconds(4));
    PressWhileAwayIsToldOnce(app, c.press, c.told,
                             std::string("lumiko-one-notice-press-") + c.shot);
    for (const char* page : c.pages) host::ClosePage(page);
    app.Advance(std::chrono::seconds(4));
  }
  // With the service back, the same press finds the hall and enters it.
  bool entered = false;
  const Subscription loaded = Use<host::Events>().AddEventListener(
      host::kWorldLoaded, [&entered](const Value&) { entered = true; });
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.notices.clear();
  app.Click("exitWorld");
  app.Until([&] { return entered; });
  EXPECT_EQ(std::ranges::count(app.notices, std::string("获取世界失败")), 0);
}

}  // namespace
}  // namespace tovimar::test

namespace tovimar::test {
namespace {

/// A pupil whose account has a role, on a desk or a phone, with the service stopped under her
/// at the start of the client or just before she presses 开始学习.
class LumikoStartNotice : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  /// Each notice as it comes into sight while the clock runs on for `span`, in turn: one that
  /// takes the place of another within the same step is the only one seen. The screen is
  /// photographed as `shot` when the first comes.
  static std::vector<std::string> SeenFor(App& app, std::chrono::seconds span,
                                          const std::string& shot) {
    std::vector<std::string> seen;
    std::vector<std::string> before;
    for (auto ran = std::chrono::milliseconds(0); ran < span; ran += kStep) {
      UntilAnswered();
      app.Advance(kStep);
      std::vector<std::string> now;
      for (const host::Notice& notice : Use<host::Notices>().Shown()) now.push_back(notice.text);
      for (const std::string& text : now) {
        if (std::ranges::find(before, text) != before.end()) continue;
        if (seen.empty()) app.Shot(shot);
        seen.push_back(text);
      }
      before = std::move(now);
    }
    return seen;
  }

  static constexpr std::chrono::milliseconds kStep{100};
  LumikoLocal lumiko_;
};

TEST_P(LumikoStartNotice, TheServiceAwayAtTheStartOrAtStartLearningIsToldOnce) {
  const Profile& profile = GetParam();
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, profile.touch)));
  Use<gui::Screen>().Resize({profile.width, profile.height});
  EXPECT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小通' WHERE mobile = ?", {kMobile});
  PublishHall(lumiko_);
  app.UntilPage("MainLogin");
  app.Click("password_page");
  app.UntilPage("MainLogin");
  app.Type("account", kMobile);
  app.Type("password", kPassword);
  app.Click("agree");
  app.Click("login_password");
  app.UntilPage("StartLearning");
  app.Advance(std::chrono::seconds(4));

  struct Road {
    const char* shot;
    /// Stops the service and does what the child does; `page` is then on the screen.
    std::function<void(App&)> take;
    const char* page;
    /// The one notice she sees.
    const char* told;
  };
  const Road roads[] = {
      // The tasks, the mail, the shop's figures, the family and the friends go with the press and
      // find no service either: no page of theirs is open.
      {.shot = "start-learning",
       .take =
           [this](App& on) {
             lumiko_.Stop();
             on.Click("start_learning");
           },
       .page = "StartLearning",
       .told = "获取入口世界失败"},
      // The basic settings and the count of starts go unheard; the remembered sign-in is told.
      {.shot = "start",
       .take =
           [this](App& on) {
             on.Stop();
             lumiko_.Stop();
             on.Restart();
             Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
           },
       .page = "MainLogin",
       .told = lumiko::api::kUnreachableNotice},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.shot);
    road.take(app);
    const std::vector<std::string> seen =
        SeenFor(app, std::chrono::seconds(40),
                std::string("lumiko-start-notice-") + road.shot + "-" + profile.name);
    EXPECT_EQ(seen, std::vector<std::string>{road.told});
    EXPECT_TRUE(host::FindPage(road.page) != nullptr);
    lumiko_.Restart();
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoStartNotice,
                         testing::Values(Profile{"desktop_1920x1080", false, 1920, 1080},
                                         Profile{"touch_1024x768", true, 1024, 768}),
                         ProfileName);

}  // namespace
}  // namespace tovimar::test
