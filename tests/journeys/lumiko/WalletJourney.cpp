#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The HUD's money bar shows what the service last said the signed-in child holds: while the
// service is away, on every page the HUD opens, and once it is back; never another account's.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;
using lumiko::MainUIButtons;

struct Account {
  const char* mobile;
  const char* password;
  const char* nickname;
  /// Coins, vouchers and course vouchers on the service.
  int coins;
  int vouchers;
  int courseVouchers;
};

constexpr Account kPupil{"13900005151", "wallet-51", "小钱", 1360, 120, 7};
constexpr Account kSister{"13900005152", "wallet-52", "小妹", 15, 2, 1};

class LumikoWallet : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& Started() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    PublishHall(lumiko_);
    for (const Account& account : {kPupil, kSister}) {
      EXPECT_FALSE(lumiko_.SignUp(account.mobile, account.password).empty());
      lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?",
                   {account.nickname, account.mobile});
      for (const auto& [currency, amount] :
           {std::pair{1, account.coins}, {2, account.vouchers}, {4, account.courseVouchers}}) {
        lumiko_->Sql(
            "INSERT INTO wallets(userId, currencyId, amount) SELECT id, ?, ? FROM users "
            "WHERE mobile = ?",
            {currency, amount, account.mobile});
      }
    }
    return app;
  }

  static void IntoTheHall(App& app) {
    CloseServerNotice(app);
    app.Until([] { return Use<MainUIButtons>().IsMoneyBarOpen(); });
  }

  /// The pupil in the hall, with the task page open on the small goals.
  App& AtTheTasks() {
    App& app = Started();
    EnterHallWithPassword(app, kPupil.mobile, kPupil.password);
    IntoTheHall(app);
    app.Click("ClickTask");
    app.UntilPage("TaskSystem");
    app.Until("完成一局游戏");
    return app;
  }

  /// A progress event, once the service has heard of it.
  void Reported(App& app, const char* event) {
    lumiko_->ClearRequests();
    host::ApplyFilters("TaskSystemList", {Record{{"type", event}}});
    app.Until(
        [&] { return !lumiko_->Requests({.method = "POST", .target = "/up-tasks"}).empty(); });
  }

  /// The small goal that `event` finishes, claimed.
  void ClaimSmallGoal(App& app, const char* event, const char* task) {
    Reported(app, event);
    const auto claimed = std::ranges::count(app.notices, std::string("领取成功"));
    app.Click(task);
    app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) > claimed; });
  }

  /// The money bar as it reads: coins, vouchers, course vouchers.
  static std::string Bar() {
    const auto page = Use<MainUIButtons>().PageOf(MainUIButtons::Window::money_window);
    if (!page) return "closed";
    return fmt::format("{}/{}/{}", page->GetValue("coins").ToString(),
                       page->GetValue("vouchers").ToString(),
                       page->GetValue("course_vouchers").ToString());
  }

  static std::string Of(const Account& account) {
    return fmt::format("{}/{}/{}", account.coins, account.vouchers, account.courseVouchers);
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-wallet-{}-{}", name, GetParam().name));
  }

  LumikoLocal lumiko_;
};

// Each page of the HUD opened while the service is away, and closed again, leaves the money bar at
// the figure that the service gave at the sign-in; a claim that finds no service changes nothing;
// once the service is back, a claim shows the figure that its answer gives.
TEST_P(LumikoWallet, TheMoneyBarKeepsTheServicesFigureOnEveryPageWhileItIsAway) {
  App& app = Started();
  EnterHallWithPassword(app, kPupil.mobile, kPupil.password);
  IntoTheHall(app);
  ASSERT_EQ(Bar(), Of(kPupil));
  // A game that the service hears of, so that its task waits to be claimed.
  lumiko_->ClearRequests();
  host::ApplyFilters("TaskSystemList", {Record{{"type", "game"}}});
  app.Until([&] { return !lumiko_->Requests({.method = "POST", .target = "/up-tasks"}).empty(); });
  lumiko_.Stop();
  for (const char* button : {"ClickAvatar", "ClickPet", "ClickChange", "ClickEmail", "ClickTask",
                             "ClickNewYearSignin", "ClickNewInviteCode", "ClickEldership",
                             "ClickFriend", "ClickSchoolyard", "ClickNewRank", "ClickSamllMap"}) {
    const auto before = Use<host::PageManager>().Pages();
    app.Click(button);
    for (int i = 0; i < 30; ++i) app.Advance(100ms);
    EXPECT_EQ(Bar(), Of(kPupil)) << "over the page of " << button;
    if (std::string_view(button) == "ClickAvatar") Shot(app, "away-profile");
    // A copy: each page closed leaves the list.
    const auto opened = Use<host::PageManager>().Pages();
    for (const auto& page : opened) {
      if (page && std::ranges::find(before, page) == before.end()) page->CloseWindow();
    }
    app.Advance(500ms);
    EXPECT_EQ(Bar(), Of(kPupil)) << "after the page of " << button;
  }

  // A world of this device, loaded while the service is away, rebuilds the HUD. (A phone takes
  // an address without a project for a remote one; its worlds come through the world list.)
  if (!GetParam().touch) {
    const auto world = host::CreateNewWorld::CreateWorld({.worldname = "wallet51"});
    ASSERT_TRUE(world);
    app.Command(fmt::format("/loadworld {}", *world));
    app.Until([] {
      return Use<host::Game>().IsStarted() &&
             Use<host::WorldCommon>().GetWorldInfo()["name"].TextOr() == "wallet51";
    });
    app.Until([] { return Use<MainUIButtons>().IsMoneyBarOpen(); });
    EXPECT_EQ(Bar(), Of(kPupil)) << "in a world loaded while the service is away";
    Shot(app, "away-world");
  }

  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  const auto failed = app.notices.size();
  app.Click("task_20");
  app.Until([&] { return app.notices.size() > failed; });
  EXPECT_EQ(Bar(), Of(kPupil)) << "after a claim that found no service";

  lumiko_.Restart();
  app.Click("task_20");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) == 1; });
  app.Until([] {
    return Bar() ==
           fmt::format("{}/{}/{}", kPupil.coins + 20, kPupil.vouchers, kPupil.courseVouchers);
  });
}

// What a mail gave and the month's sign-in paid are on the money bar at the next start as the
// service holds them, also when that start found the service away and it came back later.
TEST_P(LumikoWallet, WhatWasClaimedAndSignedIsOnTheBarAtTheNextStartAlsoAfterAStartWithoutIt) {
  App& app = Started();
  lumiko_->Sql(
      "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) SELECT "
      "id, '本周学习奖励', '奖励', '2026-12-28 09:00:00', 0, 0, "
      "'[{\"prop_id\": 1, \"prop_num\": 100, \"prop_icon_url\": \"coin.png\"}]' FROM users "
      "WHERE mobile = ?",
      {kPupil.mobile});
  const auto served = [&] {
    std::int64_t amounts[5] = {};
    for (const Value& row : lumiko_->Sql(
             "SELECT currencyId, amount FROM wallets JOIN users ON users.id = wallets.userId "
             "WHERE mobile = ?",
             {kPupil.mobile})) {
      amounts[row["currencyId"].ToInteger().value_or(0) % 5] =
          row["amount"].ToInteger().value_or(0);
    }
    return fmt::format("{}/{}/{}", amounts[1], amounts[2], amounts[4]);
  };
  EnterHallWithPassword(app, kPupil.mobile, kPupil.password);
  IntoTheHall(app);

  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Click("mail_1");
  app.Click("receive_one");
  app.UntilPage("MailReward");
  app.Click("close_mail_reward");
  app.Click("mail_close");
  app.Until([&] {
    return Bar() ==
           fmt::format("{}/{}/{}", kPupil.coins + 100, kPupil.vouchers, kPupil.courseVouchers);
  });
  app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Click("open_month");
  app.UntilPage("SignInPage");
  app.Click("sign_today");
  app.Until("签到成功");
  app.Until("本月已签到1天");
  app.Click("close_signin");
  app.Until([&] { return Bar() == served() && served() != Of(kPupil); });
  const std::string figure = served();

  StartAgainWithTheServiceLate(app, lumiko_, {GetParam().width, GetParam().height});
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  IntoTheHall(app);
  EXPECT_EQ(Bar(), figure);
  EXPECT_EQ(served(), figure) << "claimed or signed twice";
  Shot(app, "next-start-late-service");
  // The month's calendar knows the day as signed.
  app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Click("open_month");
  app.UntilPage("SignInPage");
  app.Until("本月已签到1天");
}

// A wallet that one child's press asked for, which comes only after she has signed out and her
// sister has signed in on the same device, is not put on the sister's money bar: neither the one
// asked for as a page closes, nor the one that a mail's claim answers with (nor its pop-up).
TEST_P(LumikoWallet, AWalletAnswerForAChildWhoSignedOutStaysOffTheNextChildsBar) {
  struct Road {
    const char* name;
    local::RequestFilter held;
    std::function<void(App&)> press;
  };
  const Road roads[] = {
      {"a page that closes",
       {"GET", "/users/profile"},
       [this](App& app) {
         app.Click("ClickFriend");
         app.UntilPage("NewFriendView");
         app.Click("show_invite");
         app.UntilPage("Invite");
         lumiko_->AddFault({.on = {"GET", "/users/profile"}, .kind = local::Fault::Kind::Hold});
         app.Click("invite_close");
       }},
      {"a mail's claim",
       {"POST", "/mails/receive/"},
       [this](App& app) {
         lumiko_->AddFault({.on = {"POST", "/mails/receive/"}, .kind = local::Fault::Kind::Hold});
         app.Click("ClickEmail");
         app.UntilPage("Mail");
         app.Click("mail_1");
         app.Click("receive_one");
       }},
      {"a pet bought",
       {"POST", "/pet/unlock"},
       [this](App& app) {
         lumiko_->AddFault({.on = {"POST", "/pet/unlock"}, .kind = local::Fault::Kind::Hold});
         app.Click("ClickAvatar");
         app.UntilPage("NewUserInfo");
         app.Click("tab_Pet");
         app.Until("去解锁");
         app.Click("select_310012");
         app.Until("※花费800澜苔币解锁");
         app.Click("pet_unlock");
       }},
      {"a family created",
       {"POST", "/schools/registration"},
       [this](App& app) {
         // The pet bought before took the vouchers that a family costs.
         lumiko_->Sql(
             "UPDATE wallets SET amount = amount + 500 WHERE currencyId = 2 AND userId = "
             "(SELECT id FROM users WHERE mobile = ?)",
             {kPupil.mobile});
         lumiko_->AddFault(
             {.on = {"POST", "/schools/registration"}, .kind = local::Fault::Kind::Hold});
         SubmitAFamily(app, "钱钱家族");
         app.Click("confirm");
       }},
      {"a task's claim",
       {"POST", "/tasks-reward-receive/store"},
       [this](App& app) {
         host::ApplyFilters("TaskSystemList", {Record{{"type", "game"}}});
         app.Until(
             [&] { return !lumiko_->Requests({.method = "POST", .target = "/up-tasks"}).empty(); });
         lumiko_->AddFault(
             {.on = {"POST", "/tasks-reward-receive/store"}, .kind = local::Fault::Kind::Hold});
         app.Click("ClickTask");
         app.UntilPage("TaskSystem");
         app.Until("完成一局游戏");
         app.Click("task_20");
       }},
      {"a prop used",
       {"GET", "/user-props/use"},
       [this](App& app) {
         lumiko_->Sql(
             "INSERT INTO userProps(userId, propId, num) SELECT id, 3, 2 FROM users "
             "WHERE mobile = ?",
             {kPupil.mobile});
         host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage");
         app.UntilPage("UserInfo");
         app.Until("补签卡");
         lumiko_->AddFault({.on = {"GET", "/user-props/use"}, .kind = local::Fault::Kind::Hold});
         app.Click("item_1");
         app.Click("use_item");
         app.UntilPage("BackpackConfirm");
         app.Click("confirm_use");
       }},
      {"the titles listed",
       {"GET", "/users/titles"},
       [this](App& app) {
         lumiko_->Sql(
             "INSERT INTO userTitles(userId, titleId, createdAt) SELECT id, 1, '2026-12-01' "
             "FROM users WHERE mobile = ?",
             {kPupil.mobile});
         lumiko_->AddFault({.on = {"GET", "/users/titles"}, .kind = local::Fault::Kind::Hold});
         host::ApplyFilters("Mod.Lumiko.Title.ShowPage");
         app.UntilPage("TitlePage");
       }},
      {"a title worn",
       {"POST", "/users/titles/exchange"},
       [this](App& app) {
         lumiko_->Sql(
             "INSERT INTO userTitles(userId, titleId, createdAt) SELECT id, 2, '2026-12-02' "
             "FROM users WHERE mobile = ?",
             {kPupil.mobile});
         host::ApplyFilters("Mod.Lumiko.Title.ShowPage");
         app.UntilPage("TitlePage");
         app.Until("编程新星");
         lumiko_->AddFault(
             {.on = {"POST", "/users/titles/exchange"}, .kind = local::Fault::Kind::Hold});
         app.Click("wear_2");
       }},
      {"the parent page",
       {"GET", "/users/bind-status"},
       [this](App& app) {
         lumiko_->Sql(
             "INSERT OR REPLACE INTO parentBindings(userId, wechatId, nickname, boundAt) "
             "SELECT id, 'wx-51', '爸爸', 'now' FROM users WHERE mobile = ?",
             {kPupil.mobile});
         lumiko_->AddFault({.on = {"GET", "/users/bind-status"}, .kind = local::Fault::Kind::Hold});
         app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
         app.Click("ClickEldership");
         app.UntilPage("Eldership");
       }},
  };
  App& app = Started();
  lumiko_->Sql(
      "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
      "SELECT id, '期末奖励', '这是给你的奖励。', '2026-12-28 09:00:00', 1, 0, ? FROM users "
      "WHERE mobile = ?",
      {R"([{"prop_id": 1, "prop_num": 100, "prop_icon_url": "coin.png"}])", kPupil.mobile});
  EnterHallWithPassword(app, kPupil.mobile, kPupil.password);
  IntoTheHall(app);
  const auto signInAs = [&](const Account& account) {
    ChangeAccountTo(app, account.mobile, account.password);
    IntoTheHall(app);
  };

  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    lumiko_->ClearRequests();
    road.press(app);
    const local::RequestFilter& asked = road.held;
    app.Until([&] { return !lumiko_->Requests(asked).empty(); });
    signInAs(kSister);
    ASSERT_EQ(Bar(), Of(kSister));

    lumiko_->ReleaseHeld();
    app.Until([&] { return lumiko_->Requests(asked).front().status != 0; });
    // The service has answered; its answer may still be on its way to the client.
    app.Until([] { return net::PendingRequestCount() == 0; });
    for (int i = 0; i < 20; ++i) app.Advance(100ms);
    EXPECT_EQ(Bar(), Of(kSister));
    EXPECT_EQ(Wallet(1), kSister.coins);
    EXPECT_FALSE(host::FindPage("MailReward"));
    EXPECT_FALSE(app.Shows("解锁成功"));
    EXPECT_EQ(std::ranges::count(app.notices, std::string("领取成功")), 0);
    // The sister has played no game: her small goal is not the one her brother claimed.
    for (const Value& row : Use<lumiko::TaskSystem>().Goal()) {
      if (row["id"] == Value(20)) {
        EXPECT_EQ(row["reward_received"], Value(0));
      }
    }
    EXPECT_FALSE(app.Shows("家族创建成功！"));
    EXPECT_FALSE(host::FindPage("Guild"));
    // Nor does her brother's title go over her head, nor his titles or props into her pages.
    EXPECT_NE((*Use<host::UserRecord>().info)["title"]["title_name"], Value("编程新星"));
    EXPECT_EQ(lumiko::Title::table().size(), 1U) << "her brother's titles";
    EXPECT_FALSE(host::FindPage("BackpackFinish"));
    // Nor is her brother's parent hers.
    EXPECT_FALSE((*Use<host::UserRecord>().info)["user_wechat_id"].IsTruthy());
    EXPECT_EQ(Use<lumiko::UserInfoPage>().eldership, "未绑定微信");
    Shot(app, fmt::format("next-child-{}", &road - roads));
    signInAs(kPupil);
  }
}

// Claims that the service made but whose answers were lost on the way: the mail and the task say
// that nothing came, and once the service answers again the money bar shows what it gave, and the
// task is marked claimed as the service has it.
TEST_P(LumikoWallet, AClaimWhoseAnswerWasLostShowsWhatTheServiceGaveOnceItAnswersAgain) {
  App& app = Started();
  for (const char* amount : {"100", "50"}) {
    lumiko_->Sql(
        "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
        "SELECT id, '期末奖励', '这是给你的奖励。', '2026-12-28 09:00:00', 1, 0, ? FROM users "
        "WHERE mobile = ?",
        {fmt::format(R"([{{"prop_id": 1, "prop_num": {}, "prop_icon_url": "coin.png"}}])", amount),
         kPupil.mobile});
  }
  EnterHallWithPassword(app, kPupil.mobile, kPupil.password);
  IntoTheHall(app);
  const auto coins = [](int more) {
    return fmt::format("{}/{}/{}", kPupil.coins + more, kPupil.vouchers, kPupil.courseVouchers);
  };

  lumiko_->AddFault({.on = {"POST", "/mails/receive/"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Click("mail_1");
  app.Click("receive_one");
  app.Until(
      [&] { return !lumiko_->Requests({.method = "POST", .target = "/mails/receive/"}).empty(); });
  app.Until([&] {
    app.Advance(1s);
    return Bar() == coins(100) && app.Shows("当前有1封待处理的邮件");
  });
  Shot(app, "mail-answer-lost");

  // A service that answers but refuses the list is not asked for it again and again.
  lumiko_->AddFault({.on = {"GET", "/mails"}, .status = 422, .times = local::Fault::kAlways});
  lumiko_->AddFault({.on = {"POST", "/mails/receive/"}, .kind = local::Fault::Kind::LoseAnswer});
  lumiko_->ClearRequests();
  app.Click("mail_2");
  app.Click("receive_one");
  for (int i = 0; i < 70; ++i) app.Advance(1s);
  EXPECT_LE(lumiko_->Requests({.method = "GET", .target = "/mails"}).size(), 2U);
  // The wallet's answer crosses a real socket, which the clock's seconds above did not wait for.
  app.Until([&] {
    app.Advance(1s);
    return Bar() == coins(150);
  });
  lumiko_->ClearFaults();
  app.Click("mail_close");
  app.UntilClosed("Mail");

  lumiko_->ClearRequests();
  host::ApplyFilters("TaskSystemList", {Record{{"type", "game"}}});
  app.Until([&] { return !lumiko_->Requests({.method = "POST", .target = "/up-tasks"}).empty(); });
  lumiko_->AddFault(
      {.on = {"POST", "/tasks-reward-receive/store"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  app.Until("完成一局游戏");
  app.Click("task_20");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取失败")) == 1; });
  lumiko_->ClearRequests();
  app.Until([&] {
    app.Advance(1s);
    return Bar() == coins(170) && app.Shows("已领取");
  });
  // The small goal claimed counts towards the goal rewards, as a claim that was answered does.
  app.Until([] {
    const List& rewards = Use<lumiko::TaskSystem>().GoalReward();
    return !rewards.empty() && rewards[0]["finish_count_now"] == Value(1);
  });
  app.Until([&] {
    return lumiko_->Sql("SELECT count FROM taskProgress WHERE taskId = 21") ==
           List{Record{{"count", 1}}};
  });
  Shot(app, "task-answer-lost");
  // Once the service has told its counts and its wallet, the catch-ups ask for nothing more.
  for (int i = 0; i < 40; ++i) app.Advance(1s);
  EXPECT_LE(lumiko_->Requests({.method = "POST", .target = "/user-tasks"}).size(), 2U);
  EXPECT_LE(lumiko_->Requests({.method = "GET", .target = "/profile"}).size(), 2U);
}

// While a mail's claim is on its way its 领取 takes no second press: one claim goes, and the child
// sees its reward and no refusal.
TEST_P(LumikoWallet, AClaimOnItsWayTakesNoSecondPress) {
  App& app = Started();
  lumiko_->Sql(
      "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
      "SELECT id, '期末奖励', '这是给你的奖励。', '2026-12-28 09:00:00', 1, 0, ? FROM users "
      "WHERE mobile = ?",
      {R"([{"prop_id": 1, "prop_num": 100, "prop_icon_url": "coin.png"}])", kPupil.mobile});
  EnterHallWithPassword(app, kPupil.mobile, kPupil.password);
  IntoTheHall(app);
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Click("mail_1");
  lumiko_->AddFault({.on = {"POST", "/mails/receive/"}, .kind = local::Fault::Kind::Hold});
  app.Click("receive_one");
  app.Until(
      [&] { return !lumiko_->Requests({.method = "POST", .target = "/mails/receive/"}).empty(); });
  // While the claim is on its way its button takes no second press, and looks it: not in the
  // green of a live button, pointed at or not.
  EXPECT_EQ(host::FindPage("Mail")->GetValue("can_claim"), Value(false));
  EXPECT_TRUE(app.Shows("当前有0封待处理的邮件"));
  app.GetDriver().Pause();
  const auto controls = Use<gui::Screen>().Root().ListControls();
  const auto button = std::ranges::find(controls, std::string("receive_one"), &gui::Control::name);
  ASSERT_NE(button, controls.end());
  const gui::Rect claim = button->rect;
  const gui::Color shown = Use<gui::Screen>().Frame().At(
      static_cast<int>(claim.x + claim.width / 2), static_cast<int>(claim.y) + 8);
  EXPECT_NE(shown, gui::Color::Rgb(0x2fb344));
  EXPECT_NE(shown, gui::Color::Rgb(0x37c94f));
  Shot(app, "mail-claim-on-its-way");
  lumiko_->ReleaseHeld();
  app.Until([&] { return host::FindPage("MailReward") != nullptr; });
  EXPECT_EQ(lumiko_->Requests({.method = "POST", .target = "/mails/receive/"}).size(), 1U);
  EXPECT_EQ(std::ranges::count(app.notices, std::string("奖励已领取")), 0);
  EXPECT_EQ(Bar(),
            fmt::format("{}/{}/{}", kPupil.coins + 100, kPupil.vouchers, kPupil.courseVouchers));
}

// A small goal's claim whose answer did not come, claimed again before the lists come: it counts
// once towards the goal rewards, here and on the service. The first claim either never reached
// the service, and the second is made, or was made, and the second is refused as made already.
TEST_P(LumikoWallet, ASmallGoalClaimedAgainAfterAnUnansweredClaimCountsOnce) {
  struct Road {
    const char* event;
    const char* task;
    local::Fault::Kind first;
    const char* second;
  };
  const Road roads[] = {{"game", "task_20", local::Fault::Kind::Drop, "领取成功"},
                        {"home", "task_6", local::Fault::Kind::LoseAnswer, "领取失败"}};
  App& app = AtTheTasks();
  for (const Road& road : roads) {
    SCOPED_TRACE(road.task);
    Reported(app, road.event);
    lumiko_->AddFault({.on = {"POST", "/tasks-reward-receive/store"}, .kind = road.first});
    // The lists asked for again come only after the second claim.
    lumiko_->AddFault({.on = {"POST", "/user-tasks"},
                       .kind = local::Fault::Kind::Hold,
                       .times = local::Fault::kAlways});
    const auto failures = std::ranges::count(app.notices, std::string("领取失败"));
    app.Click(road.task);
    app.Until([&] { return std::ranges::count(app.notices, std::string("领取失败")) > failures; });
    const auto seconds = std::ranges::count(app.notices, std::string(road.second));
    app.Click(road.task);
    app.Until([&] { return std::ranges::count(app.notices, std::string(road.second)) > seconds; });
    app.Until(
        [&] { return !lumiko_->Requests({.method = "POST", .target = "/user-tasks"}).empty(); });
    lumiko_->ClearFaults();
    lumiko_->ReleaseHeld();
    for (int i = 0; i < 40; ++i) app.Advance(1s);
    const auto counted = static_cast<std::int64_t>(&road - roads) + 1;
    const List& rewards = Use<lumiko::TaskSystem>().GoalReward();
    ASSERT_FALSE(rewards.empty());
    EXPECT_EQ(rewards[0]["finish_count_now"], Value(counted));
    EXPECT_EQ(lumiko_->Sql("SELECT count FROM taskProgress WHERE taskId = 21"),
              (List{Record{{"count", counted}}}));
  }
  Shot(app, "small-goal-claimed-again");
}

// The task lists asked for before a goal reward's claim and answered only after it (the service
// made them first) do not offer that reward again, which the service would refuse.
TEST_P(LumikoWallet, ListsOlderThanAClaimDoNotOfferItAgain) {
  App& app = AtTheTasks();
  // Two small goals claimed make the first goal reward claimable.
  ClaimSmallGoal(app, "game", "task_20");
  ClaimSmallGoal(app, "home", "task_6");
  app.Click("goal_reward_1");
  app.UntilPage("TaskReward");
  ASSERT_EQ(Use<lumiko::TaskSystem>().AcquireFlag(), 1);

  const local::RequestFilter lists{.method = "POST", .target = "/tasks/user-tasks"};
  lumiko_->ClearRequests();
  lumiko_->AddFault({.on = lists, .kind = local::Fault::Kind::Hold});
  host::ApplyFilters("Mod.Lumiko.TaskSystem.GetTask");
  app.Until([&] { return !lumiko_->Requests(lists).empty(); });
  app.Click("reward_claim");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) == 3; });
  app.UntilClosed("TaskReward");
  lumiko_->ReleaseHeld();
  app.Until([&] {
    const auto asked = lumiko_->Requests(lists);
    return std::ranges::none_of(asked, [](const auto& each) { return each.status == 0; });
  });
  for (int i = 0; i < 10; ++i) app.Advance(200ms);

  const List& rewards = Use<lumiko::TaskSystem>().GoalReward();
  ASSERT_FALSE(rewards.empty());
  EXPECT_EQ(rewards[0]["status"], Value(static_cast<std::int64_t>(lumiko::TaskSystem::kClaimed)));
  app.Click("goal_reward_1");
  app.UntilPage("TaskReward");
  EXPECT_EQ(Use<lumiko::TaskSystem>().AcquireFlag(), 0);
  EXPECT_FALSE(app.GetDriver().Find("reward_claim").has_value());
  Shot(app, "lists-older-than-a-claim");
}

// A reward that the service has given already, on another device or by a claim whose answer was
// lost, is refused when it is claimed again: the row and the goal reward's pop-up then show it
// claimed, as the service has it, rather than a 领取 that every press fails.
TEST_P(LumikoWallet, AClaimRefusedAsMadeAlreadyShowsTheRewardClaimed) {
  App& app = AtTheTasks();
  auto& tasks = Use<lumiko::TaskSystem>();
  const auto status = [&](const List& list, std::int64_t id) {
    for (const Value& record : list) {
      if (record["id"] == Value(id)) return record["status"].ToInteger().value_or(-1);
    }
    return std::int64_t{-1};
  };
  const auto failures = [&] { return std::ranges::count(app.notices, std::string("领取失败")); };

  // The game's small goal, claimed on another device meanwhile.
  Reported(app, "game");
  lumiko_->Sql(
      "UPDATE taskProgress SET received = 1 WHERE taskId = 20 AND userId = "
      "(SELECT id FROM users WHERE mobile = ?)",
      {kPupil.mobile});
  app.Click("task_20");
  app.Until([&] { return failures() == 1; });
  // The row as the service has it, once the list asked for again has crossed its socket.
  app.Until([&] {
    app.Advance(250ms);
    return status(tasks.Goal(), 20) == lumiko::TaskSystem::kClaimed;
  });

  // Two small goals claimed here make the first goal reward claimable; its claim's answer is lost.
  ClaimSmallGoal(app, "home", "task_6");
  ClaimSmallGoal(app, "share", "task_7");
  app.Click("goal_reward_1");
  app.UntilPage("TaskReward");
  ASSERT_EQ(tasks.AcquireFlag(), 1);
  const local::RequestFilter claims{.method = "POST", .target = "/tasks-reward-receive/store"};
  lumiko_->AddFault({.on = claims, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("reward_claim");
  app.Until([&] { return failures() == 2; });
  // The service answers again: the pop-up no longer offers what it has given.
  // Each second of the clock waits for what crossed its socket: a loaded machine may be slower.
  for (int i = 0; i < 40 && app.GetDriver().Find("reward_claim"); ++i) {
    app.Until([] { return net::PendingRequestCount() == 0; });
    app.Advance(1s);
  }
  EXPECT_FALSE(app.GetDriver().Find("reward_claim").has_value());
  if (app.GetDriver().Find("reward_claim")) {
    app.Click("reward_claim");
    app.Until([&] { return failures() == 3; });
    app.Until([&] {
      app.Advance(250ms);
      return !app.GetDriver().Find("reward_claim").has_value();
    });
  }
  EXPECT_TRUE(app.Shows("已领取"));
  EXPECT_EQ(status(tasks.GoalReward(), 21), lumiko::TaskSystem::kClaimed);
  // Given once, and shown as the service gives it: 20 and 20 for the goals, 30 and 1 for the
  // reward.
  app.Until([&] {
    app.Advance(500ms);
    return Bar() ==
           fmt::format("{}/{}/{}", kPupil.coins + 50, kPupil.vouchers + 1, kPupil.courseVouchers);
  });
  Shot(app, "claim-refused-as-made");
}

// A claim on its way as the program ends, or as the child signs out and her sister signs in: the
// service made it, and its answer came to no one. When she is back the money bar shows the
// service's wallet, and what was claimed shows claimed, with nothing to claim twice; a small goal
// claimed so counts towards the goal rewards.
TEST_P(LumikoWallet, AClaimOnItsWayAsTheProgramEndsOrSheSignsOutIsTheServicesWhenSheIsBack) {
  struct Ending {
    const char* name;
    const char* mail;
    std::int64_t task;
    const char* event;
    const char* row;
    std::function<void(App&)> away;
  };
  const Ending endings[] = {
      {"the program ends", "期末奖励", 20, "game", "完成一局游戏",
       [](App& app) {
         app.Restart();
         Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
         app.UntilPage("StartLearning");
         app.Click("start_learning");
         app.Until([] { return Use<host::Game>().IsStarted(); });
       }},
      {"she signs out", "周末奖励", 6, "home", "访问家园",
       [](App& app) {
         ChangeAccountTo(app, kSister.mobile, kSister.password);
         IntoTheHall(app);
       }},
  };
  struct Road {
    const char* name;
    local::RequestFilter held;
    std::function<void(App&, const Ending&)> press;
    std::function<void(App&, const Ending&)> claimed;
  };
  // A mail's row is named by its id.
  const auto mailRow = [](const char* title) {
    const auto& mails = Use<lumiko::Mail>().mailList;
    const auto found =
        std::ranges::find(mails, std::string_view(title), &lumiko::MailRecord::title);
    return found == mails.end() ? std::string("none")
                                : fmt::format("mail_{}", found->user_mail_id.ToText().value_or(""));
  };
  const Road roads[] = {
      {"a mail's claim",
       {"POST", "/mails/receive/"},
       [&](App& app, const Ending& ending) {
         app.Click("ClickEmail");
         app.UntilPage("Mail");
         app.Until(ending.mail);
         app.Click(mailRow(ending.mail));
         app.Click("receive_one");
       },
       [&](App& app, const Ending& ending) {
         app.Click("ClickEmail");
         app.UntilPage("Mail");
         app.Until(ending.mail);
         app.Click(mailRow(ending.mail));
         app.Until("奖励已领取");
         EXPECT_EQ(host::FindPage("Mail")->GetValue("can_claim"), Value(false));
         app.Click("mail_close");
       }},
      {"a task's claim",
       {"POST", "/tasks-reward-receive/store"},
       [this](App& app, const Ending& ending) {
         Reported(app, ending.event);
         app.Click("ClickTask");
         app.UntilPage("TaskSystem");
         app.Until(ending.row);
         app.Click(fmt::format("task_{}", ending.task));
       },
       [&](App& app, const Ending& ending) {
         app.Click("ClickTask");
         app.UntilPage("TaskSystem");
         app.Until(ending.row);
         app.Until([&] {
           for (const Value& row : Use<lumiko::TaskSystem>().Goal()) {
             if (row["id"] == Value(ending.task)) return row["reward_received"] == Value(1);
           }
           return false;
         });
         // And it counts towards the goal rewards.
         const std::int64_t counted = &ending - endings + 1;
         app.Until([&] {
           const List& rewards = Use<lumiko::TaskSystem>().GoalReward();
           return !rewards.empty() && rewards[0]["finish_count_now"] == Value(counted);
         });
         app.Click("task_close");
       }},
  };
  App& app = Started();
  for (const Ending& ending : endings) {
    lumiko_->Sql(
        "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
        "SELECT id, ?, '这是给你的奖励。', '2026-12-28 09:00:00', 1, 0, ? FROM users "
        "WHERE mobile = ?",
        {ending.mail, R"([{"prop_id": 1, "prop_num": 100, "prop_icon_url": "coin.png"}])",
         kPupil.mobile});
  }
  EnterHallWithPassword(app, kPupil.mobile, kPupil.password);
  IntoTheHall(app);
  const auto served = [&] {
    return lumiko_->Sql(
        "SELECT amount FROM wallets JOIN users ON users.id = wallets.userId WHERE mobile = ? "
        "AND currencyId = 1",
        {kPupil.mobile})[0]["amount"];
  };
  for (const Ending& ending : endings) {
    for (const Road& road : roads) {
      SCOPED_TRACE(fmt::format("{}, {}", road.name, ending.name));
      const Value before = served();
      lumiko_->AddFault({.on = road.held, .kind = local::Fault::Kind::Hold});
      road.press(app, ending);
      app.Until([&] { return !lumiko_->Requests(road.held).empty(); });
      ending.away(app);
      lumiko_->ReleaseHeld();
      ASSERT_NE(served(), before) << "the service made the claim";
      if (&ending != endings) ChangeAccountTo(app, kPupil.mobile, kPupil.password);
      IntoTheHall(app);
      app.Until([&] {
        return Bar() == fmt::format("{}/{}/{}", served().ToText().value_or(""), kPupil.vouchers,
                                    kPupil.courseVouchers);
      });
      road.claimed(app, ending);
      Shot(app, fmt::format("claimed-as-{}-{}", &ending - endings, &road - roads));
    }
  }
  EXPECT_EQ(served(), Value(kPupil.coins + 100 + 20 + 100 + 10)) << "each claim counted once";
  EXPECT_EQ(lumiko_->Sql("SELECT count FROM taskProgress WHERE taskId = 21"),
            (List{Record{{"count", 2}}}));
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoWallet, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
