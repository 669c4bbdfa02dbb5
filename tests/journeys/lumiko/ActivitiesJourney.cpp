#include <chrono>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/InviteCode/InviteCode.h"
#include "Mod/Lumiko/cellar/GUI/SignIn/SignInPage.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/TempFolder.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kPassword[] = "activity-22c";

class LumikoActivities : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  /// The service's clock goes on to the next day, and the remembered user comes back to the hall
  /// and its calendar.
  void ComeBackTheNextDay(App& app) {
    lumiko_.Restart(std::chrono::sys_days(std::chrono::year(2024) / 3 / 16) +
                    std::chrono::hours(2));
    RunAgainIntoTheHall(app, {GetParam().width, GetParam().height});
    app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  }

  /// What a phone's camera would read from the screen.
  std::string ReadQrCode(App& app) {
    const std::string picture = (folder_.Path() / "screen.png").string();
    EXPECT_TRUE(app.GetDriver().Shot(picture));
    return std::string(
        text::Trim(RunProgram({"zbarimg", "-q", "--raw", "--nodbus", picture}).output));
  }

  LumikoLocal lumiko_;
  TempFolder folder_;
};

TEST_P(LumikoActivities, SignsTheCircleAndTheMonthAndBindsAnInvitationCode) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp("13900002210", kPassword).empty());
  ASSERT_FALSE(lumiko_.SignUp("13900002211", kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小邀请' WHERE mobile = '13900002210'");
  lumiko_->Sql("UPDATE users SET nickname = '小新' WHERE mobile = '13900002211'");
  // The inviter's account is older than the campaign, which began on 2021-01-01.
  lumiko_->Sql(
      "UPDATE users SET createdAt = '2020-06-01T00:00:00.000Z' WHERE mobile = '13900002210'");
  // One re-sign card for the monthly calendar.
  lumiko_->Sql(
      "INSERT INTO userProps(userId, propId, num) SELECT id, 7, 1 FROM users WHERE mobile = "
      "'13900002210'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002210", kPassword);
  CloseServerNotice(app);

  // The HUD's check-in button appears once the calendar has come.
  app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Until("第1天");
  Shot(app, "signin-day");
  app.Click("sign_1");
  app.UntilPage("EduMallPresent");
  app.Until("x50");
  Shot(app, "signin-present");
  EXPECT_EQ(Wallet(1), 50);
  app.Click("close_present");
  app.Until([] { return host::FindPage("SignInActivity_day") != nullptr; });
  // Day 1 is signed and no other day can be signed today.
  app.Until("已签到1天");
  EXPECT_FALSE(app.GetDriver().Find("sign_1"));
  EXPECT_FALSE(app.GetDriver().Find("sign_2"));
  app.Click("show_tip");
  app.UntilPage("SignInActivity_tip");
  Shot(app, "signin-tip");
  app.Click("close_tip");

  // The monthly calendar: today signed, and marked on reopening.
  app.Click("open_month");
  app.UntilPage("SignInPage");
  Shot(app, "signin-month");
  app.Until("本月已签到0天");
  app.Click("sign_today");
  app.UntilPage("Tips");
  app.Until("签到成功");
  Shot(app, "signin-month-tip");
  // The page shows the day signed, and the HUD the reward, as the service counts them.
  const auto served = [&](int currency) {
    const List rows = lumiko_->Sql(
        "SELECT amount FROM wallets WHERE currencyId = ? AND userId = (SELECT id FROM users WHERE "
        "mobile = '13900002210')",
        {currency});
    return rows.empty() ? 0 : rows[0]["amount"].ToInteger().value_or(0);
  };
  app.Until("本月已签到1天");
  EXPECT_FALSE(app.GetDriver().Find("sign_today")) << "today is signed";
  EXPECT_GT(served(1) + served(2), 50);
  for (const int currency : {1, 2}) EXPECT_EQ(Wallet(currency), served(currency)) << currency;
  // A missed day, with the card.
  app.Click("resign_3");
  app.Until("补签成功");
  app.Until("本月已签到2天");
  app.Until("补签卡：0");
  for (const int currency : {1, 2}) EXPECT_EQ(Wallet(currency), served(currency)) << currency;
  app.Click("close_signin");
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Click("open_month");
  app.UntilPage("SignInPage");
  app.Until("本月已签到2天");
  app.Until("补签卡：0");
  const auto& month = Use<lumiko::SignInPage>().signin_data;
  for (std::size_t cell = 0; cell < month.size(); ++cell) {
    EXPECT_EQ(month[cell].state, cell == 2 || cell == 14 ? 1 : 0) << "day " << cell + 1;
  }
  app.Click("reward_1");
  app.UntilPage("SignInReward");
  Shot(app, "signin-month-reward");
  app.Click("close_reward");
  app.Click("close_signin");

  // The invitation code, taken by a second account.
  app.Click("ClickNewInviteCode");
  app.UntilPage("InviteCode");
  app.Until("邀请有礼");
  auto& invite = Use<lumiko::InviteCode>();
  app.Until([&] { return !invite.invite_code.empty(); });
  const std::string code = invite.invite_code;
  Shot(app, "invite-code");
  // On a computer the share says where sharing works.
  app.Click("invite_share");
  app.UntilPage("SharePC");
  app.Until("分享功能需要在手机或平板上使用");
  Shot(app, "invite-share");
  app.Click("close_pc");
  app.UntilClosed("SharePC");
  // The code page draws the campaign's page for this user as a QR code.
  app.Click("invite_qrcode");
  app.UntilPage("InviteQRCode");
  const std::string inviter =
      lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002210'")[0]["id"].TextOr();
  EXPECT_THAT(ReadQrCode(app), testing::EndsWith("/h5/event/invitecode/2?user_id=" + inviter));
  Shot(app, "invite-qrcode");
  app.Click("qrcode_close");
  app.Click("invite_close");

  App& friendApp = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  EnterHallWithPassword(friendApp, "13900002211", kPassword);
  CloseServerNotice(friendApp);
  friendApp.Click("ClickNewInviteCode");
  friendApp.UntilPage("InviteCode");
  friendApp.Until("未绑定");
  friendApp.Type("band_code", code);
  friendApp.Click("invite_bind");
  friendApp.Until("恭喜您绑定成功");
  friendApp.Until("已绑定好友：小邀请");
  Shot(friendApp, "invite-bound");
  friendApp.Click("invite_award_1");
  friendApp.Until("恭喜您领取成功");
  friendApp.Until([] { return Wallet(1) == 200 && Wallet(2) == 10; });
  friendApp.Until("已领取");
  Shot(friendApp, "invite-claimed");

  // The inviter sees the friend, and the first tier to claim.
  app.Click("ClickNewInviteCode");
  app.UntilPage("InviteCode");
  app.Until("1. 小新");
  // The first tier's 300 coins, and the 20 course vouchers that it shows as given besides.
  app.Until("另赠课程券x20");
  // 300 coins more than the service held, the month's rewards included.
  const std::int64_t coinsBefore = served(1);
  app.Click("invite_award_2");
  app.Until("恭喜您领取成功");
  app.Until([&] { return Wallet(1) == coinsBefore + 300 && Wallet(4) == 20; });
  EXPECT_EQ(Wallet(1), served(1));
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 4 AND userId = ?",
                         {inviter})[0]["amount"],
            Value(20));
  Shot(app, "invite-inviter");
  // An account older than the campaign may not bind, and nothing is sent for it.
  app.Type("band_code", code);
  app.Click("invite_bind");
  app.Until("您的注册时间早于活动开始时间，无法参与活动");
  EXPECT_EQ(lumiko_->Requests({"POST", "/invite/bind"}).size(), 1u);
  app.Click("invite_close");

  // The next day the circle calendar offers its second day.
  ComeBackTheNextDay(app);
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Click("sign_2");
  app.UntilPage("EduMallPresent");
  app.Until("x5");
  Shot(app, "signin-next-day");
}

TEST_P(LumikoActivities, TheFestivalCalendarGivesItsSixthDayAndItsSeventhBringsAnOutfit) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp("13900002212", kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小福' WHERE mobile = '13900002212'");
  lumiko_->Sql("UPDATE circleCalendar SET type = 1");
  // Five festival days signed on the days before.
  for (int day = 1; day <= 5; ++day) {
    lumiko_->Sql(
        "INSERT INTO newYearSigns(userId, day, signedOn) SELECT id, ?, ? FROM users WHERE "
        "mobile = '13900002212'",
        {day, fmt::format("2024-03-{:02}", 9 + day)});
  }
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002212", kPassword);
  CloseServerNotice(app);

  // The HUD's festival button opens the festival calendar.
  app.Until([] { return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(1); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_new_year");
  app.Until("已签到5天");
  Shot(app, "festival-signin");
  app.Click("festival_sign_6");
  app.UntilPage("EduMallPresent");
  app.Until("课程券");
  EXPECT_EQ(Wallet(4), 1);
  app.Click("close_present");
  app.Until("已签到6天");
  EXPECT_FALSE(app.GetDriver().Find("festival_sign_7"));

  // The next day the seventh brings the festive outfit.
  ComeBackTheNextDay(app);
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_new_year");
  app.Click("festival_sign_7");
  app.UntilPage("ShareSkin");
  app.Until("新春福娃");
  Shot(app, "festival-signin-outfit");
  EXPECT_EQ(Wallet(4), 1);
}

/// The month's last days: today has its cell, and a month signed every day earns its reward.
TEST_P(LumikoActivities, OnTheLastDaysOfAMonthTodayHasItsCellAndFullAttendanceIsReached) {
  struct Case {
    std::chrono::year_month_day today;
    /// The days signed before today, from the 1st.
    unsigned signedBefore;
    const char* firstCell;
    const char* goneCell;
  };
  using std::chrono::February;
  using std::chrono::March;
  using std::chrono::year;
  const Case cases[] = {
      {year(2024) / March / 31, 0, "reward_4", "reward_3"},
      {year(2024) / February / 29, 28, "reward_2", "reward_1"},
  };
  App& app = Start(lumiko_.Settings());
  bool first = true;
  for (const Case& c : cases) {
    const auto clock = std::chrono::sys_days(c.today) + std::chrono::hours(2);
    const unsigned day = static_cast<unsigned>(c.today.day());
    SCOPED_TRACE(fmt::format("day {}", day));
    lumiko_.Restart(clock);
    app.environment.virtualTime = clock;
    app.Restart();
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (first) {
      PassAgeQuestion(app);
      ASSERT_FALSE(lumiko_.SignUp("13900002213", kPassword).empty());
      lumiko_->Sql("UPDATE users SET nickname = '小月' WHERE mobile = '13900002213'");
      PublishHall(lumiko_);
    }
    if (first) {
      EnterHallWithPassword(app, "13900002213", kPassword);
    } else {
      // The sign-in made on the later day is still remembered.
      app.UntilPage("StartLearning");
      app.Click("start_learning");
      app.Until([] { return Use<host::Game>().IsStarted(); });
    }
    CloseServerNotice(app);
    first = false;
    const std::string month = fmt::format("{:04}-{:02}", static_cast<int>(c.today.year()),
                                          static_cast<unsigned>(c.today.month()));
    for (unsigned signedDay = 1; signedDay <= c.signedBefore; ++signedDay) {
      lumiko_->Sql(
          "INSERT INTO monthlySigns(userId, signDate) SELECT id, ? FROM users WHERE mobile = "
          "'13900002213'",
          {fmt::format("{}-{:02}", month, signedDay)});
    }

    const auto openMonth = [&] {
      app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
      app.Click("ClickNewYearSignin");
      app.UntilPage("SignInActivity_day");
      app.Click("open_month");
      app.UntilPage("SignInPage");
    };
    openMonth();
    EXPECT_TRUE(app.GetDriver().Find(c.firstCell));
    EXPECT_FALSE(app.GetDriver().Find(c.goneCell));
    EXPECT_TRUE(app.GetDriver().Find(fmt::format("reward_{}", day)));
    Shot(app, fmt::format("signin-month-{}", day));
    app.Click("sign_today");
    app.Until("签到成功");
    app.Click("close_signin");
    if (c.signedBefore + 1 < day) continue;

    // Every day of the month is signed: the full-attendance reward is there to claim.
    openMonth();
    app.Until(fmt::format("本月已签到{}天", day));
    app.Until("领取满勤奖");
    app.Click("claim_award");
    app.Until("领取成功");
    EXPECT_TRUE(lumiko_->Sql("SELECT 1 FROM monthlyAwards WHERE month = ?", {month}).size() == 1);
    app.Click("close_signin");
  }
}

/// A pupil who plays on past midnight finds the next day of the circle calendar to sign when she
/// opens it, without leaving the world.
TEST_P(LumikoActivities, TheCircleCalendarOpenedOnTheNextDayOffersThatDay) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp("13900002217", kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小夜' WHERE mobile = '13900002217'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002217", kPassword);
  CloseServerNotice(app);
  app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Click("sign_1");
  app.UntilPage("EduMallPresent");
  app.Click("close_present");
  app.Until("已签到1天");
  app.Click("close_signin");
  app.UntilClosed("SignInActivity_day");

  // Midnight passes on the service's clock while the pupil stays in the hall.
  lumiko_.Restart(std::chrono::sys_days(std::chrono::year(2024) / 3 / 16) + std::chrono::hours(2));
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Until([&] { return app.GetDriver().Find("sign_2").has_value(); });
  app.Click("sign_2");
  app.UntilPage("EduMallPresent");
  app.Until("x5");
  Shot(app, "signin-past-midnight");
}

/// A calendar left open while the day it offers goes stale (a night that breaks the circle's run,
/// a festival day signed on another device) shows, when pressed, the day that the service signed
/// and its reward, not the one the page offered.
TEST_P(LumikoActivities, ADayPressedOnACalendarLeftOpenShowsTheDayTheServiceSigned) {
  struct Case {
    const char* mobile;
    int calendarType;
    const char* page;
    const char* day;
    const char* stale;
    const char* present;
    const char* reward;
    const char* counted;
  };
  const Case cases[] = {
      // Six days signed, the last yesterday; the night after today breaks the run.
      {"13900002218", 0, "SignInActivity_day", "sign_7", "", "EduMallPresent", "x50", "已签到1天"},
      // Five festival days signed; the sixth is signed today on another device.
      {"13900002219", 1, "SignInActivity_new_year", "festival_sign_6",
       "INSERT INTO newYearSigns(userId, day, signedOn) SELECT id, 6, '2024-03-15' FROM users "
       "WHERE mobile = ?",
       "ShareSkin", "新春福娃", "已签到7天"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    lumiko_.Restart();
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (&c == cases) PublishHall(lumiko_);
    ASSERT_FALSE(lumiko_.SignUp(c.mobile, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小夜' WHERE mobile = ?", {c.mobile});
    lumiko_->Sql("UPDATE circleCalendar SET type = ?", {c.calendarType});
    lumiko_->Sql(
        "INSERT INTO circleSigns(userId, signCount, lastSignDay) SELECT id, 6, '2024-03-14' FROM "
        "users WHERE mobile = ?",
        {c.mobile});
    for (int day = 1; day <= 5; ++day) {
      lumiko_->Sql(
          "INSERT INTO newYearSigns(userId, day, signedOn) SELECT id, ?, ? FROM users WHERE "
          "mobile = ?",
          {day, fmt::format("2024-03-{:02}", 9 + day), c.mobile});
    }
    EnterHallWithPassword(app, c.mobile, kPassword);
    CloseServerNotice(app);
    app.Until([&] {
      return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(c.calendarType);
    });
    app.Click("ClickNewYearSignin");
    app.UntilPage(c.page);
    app.Until([&] { return app.GetDriver().Find(c.day).has_value(); });

    if (*c.stale) lumiko_->Sql(c.stale, {c.mobile});
    lumiko_.Restart(std::chrono::sys_days(std::chrono::year(2024) / 3 / 16) +
                    std::chrono::minutes(30));
    app.Click(c.day);
    app.UntilPage(c.present);
    app.Until(c.reward);
    app.Until(c.counted);
    EXPECT_FALSE(host::FindPage(c.calendarType == 0 ? "ShareSkin" : "EduMallPresent"))
        << "the reward of a day that the service did not sign was shown";
    Shot(app, fmt::format("signin-stale-{}", c.calendarType));
  }
}

/// A day pressed on either calendar, whose answer comes once the pupil has closed the calendar: the
/// day's reward is shown over the HUD, and the calendar stays closed; opened again, it counts the
/// day.
TEST_P(LumikoActivities, ADayAnsweredAfterItsCalendarClosedLeavesTheCalendarClosed) {
  struct Case {
    const char* mobile;
    int calendarType;
    const char* page;
    const char* day;
    const char* path;
  };
  const Case cases[] = {{"13900002224", 0, "SignInActivity_day", "sign_1", "/circle-sign/sign"},
                        {"13900002225", 1, "SignInActivity_new_year", "festival_sign_1",
                         "/new-year-activities/sign-in"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    lumiko_.Restart();
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (&c == cases) PublishHall(lumiko_);
    ASSERT_FALSE(lumiko_.SignUp(c.mobile, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小关' WHERE mobile = ?", {c.mobile});
    lumiko_->Sql("UPDATE circleCalendar SET type = ?", {c.calendarType});
    EnterHallWithPassword(app, c.mobile, kPassword);
    CloseServerNotice(app);
    app.Until([&] {
      return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(c.calendarType);
    });
    app.Click("ClickNewYearSignin");
    app.UntilPage(c.page);
    app.Until([&] { return app.GetDriver().Find(c.day).has_value(); });
    lumiko_->AddFault({.on = {"POST", c.path}, .kind = local::Fault::Kind::Hold});
    app.Click(c.day);
    app.Until([&] { return !lumiko_->Requests({"POST", c.path}).empty(); });
    app.Click("close_signin");
    app.UntilClosed(c.page);

    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    app.UntilPage("EduMallPresent");
    app.Advance(1s);
    EXPECT_FALSE(host::FindPage(c.page)) << "the calendar came back after it was closed";
    Shot(app, fmt::format("signin-closed-{}", c.calendarType));
    app.Click("close_present");
    app.UntilClosed("EduMallPresent");
    EXPECT_FALSE(host::FindPage(c.page));
    app.Click("ClickNewYearSignin");
    app.UntilPage(c.page);
    app.Until("已签到1天");
  }
}

/// A festival day pressed by one pupil, whose answer comes after another signed in on the device,
/// is his: her calendar still offers her first day, and she is shown no reward of his.
TEST_P(LumikoActivities, AFestivalDayAnsweredAfterAnotherSignedInStaysOffHerCalendar) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp("13900002220", kPassword).empty());
  ASSERT_FALSE(lumiko_.SignUp("13900002221", kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小哥' WHERE mobile = '13900002220'");
  lumiko_->Sql("UPDATE users SET nickname = '小妹' WHERE mobile = '13900002221'");
  lumiko_->Sql("UPDATE circleCalendar SET type = 1");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002220", kPassword);
  CloseServerNotice(app);
  app.Until([] { return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(1); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_new_year");
  app.Until([&] { return app.GetDriver().Find("festival_sign_1").has_value(); });
  lumiko_->AddFault(
      {.on = {"POST", "/new-year-activities/sign-in"}, .kind = local::Fault::Kind::Hold});
  app.Click("festival_sign_1");
  app.Until([&] { return !lumiko_->Requests({"POST", "/new-year-activities/sign-in"}).empty(); });
  app.Click("close_signin");
  app.UntilClosed("SignInActivity_new_year");

  // His sister signs in on the device and opens her festival calendar.
  ChangeAccountTo(app, "13900002221", kPassword);
  CloseServerNotice(app);
  app.Until([] { return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(1); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_new_year");
  app.Until([&] { return app.GetDriver().Find("festival_sign_1").has_value(); });
  app.Until("已签到0天");

  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Until([&] {
    return lumiko_
               ->Sql(
                   "SELECT 1 FROM newYearSigns WHERE userId = (SELECT id FROM users WHERE "
                   "mobile = '13900002220')")
               .size() == 1;
  });
  for (int i = 0; i < 20; ++i) app.Advance(100ms);
  EXPECT_FALSE(host::FindPage("EduMallPresent")) << "she was shown his reward";
  EXPECT_TRUE(app.Shows("已签到0天"));
  EXPECT_TRUE(app.GetDriver().Find("festival_sign_1").has_value());
  Shot(app, "festival-after-another-signed-in");
}

/// The outfit that the seventh day of either calendar brings is the pupil's: the skins page lets
/// her wear it.
TEST_P(LumikoActivities, TheOutfitOfTheSeventhDayIsThePupilsToWear) {
  struct Case {
    const char* mobile;
    int calendarType;
    const char* page;
    const char* day;
    const char* skin;
    const char* name;
  };
  const Case cases[] = {
      {"13900002215", 0, "SignInActivity_day", "sign_7", "skin_item_9", "小小探险家"},
      {"13900002216", 1, "SignInActivity_new_year", "festival_sign_7", "skin_item_10", "新春福娃"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (&c == cases) PublishHall(lumiko_);
    ASSERT_FALSE(lumiko_.SignUp(c.mobile, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小七' WHERE mobile = ?", {c.mobile});
    lumiko_->Sql("UPDATE circleCalendar SET type = ?", {c.calendarType});
    // Six days signed, the last of them yesterday.
    const std::string yesterday = FormatTime("%Y-%m-%d", ToLocalTime(UnixTime() - 86400));
    lumiko_->Sql(
        "INSERT INTO circleSigns(userId, signCount, lastSignDay) SELECT id, 6, ? FROM users "
        "WHERE mobile = ?",
        {yesterday, c.mobile});
    for (int day = 1; day <= 6; ++day) {
      lumiko_->Sql(
          "INSERT INTO newYearSigns(userId, day, signedOn) SELECT id, ?, ? FROM users WHERE "
          "mobile = ?",
          {day, fmt::format("2024-03-{:02}", 8 + day), c.mobile});
    }
    EnterHallWithPassword(app, c.mobile, kPassword);
    CloseServerNotice(app);

    app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
    app.Click("ClickNewYearSignin");
    app.UntilPage(c.page);
    app.Click(c.day);
    app.UntilPage("ShareSkin");
    app.Until(c.name);
    app.Click("close_share_skin");
    app.UntilClosed("ShareSkin");
    app.Click("close_signin");
    app.UntilClosed(c.page);

    OpenSkinsFromTheMenu(app);
    app.Click("page_next");
    app.Click(c.skin);
    app.Click("skin_wear");
    app.Until(fmt::format("【{}】更换成功", c.name));
    Shot(app, fmt::format("outfit-{}", c.calendarType));
  }
}

/// An inviter of many friends, whose names are as long as a name may be, sees her page whole: the
/// list keeps its room and scrolls, and the page still closes.
TEST_P(LumikoActivities, AnInviterOfManyFriendsSeesHerInvitationPageWhole) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp("13900002214", kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小邀请' WHERE mobile = '13900002214'");
  const Value inviter = lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002214'")[0]["id"];
  constexpr int kFriends = 30;
  for (int i = 1; i <= kFriends; ++i) {
    const std::string no = fmt::format("2214{:02}", i);
    lumiko_->Sql("INSERT INTO users(no, nickname, createdAt) VALUES (?, ?, '2026-12-01 08:00:00')",
                 {no, fmt::format("小明同学的名字特别{}", i % 10)});
    lumiko_->Sql(
        "INSERT INTO activityBinds(activityId, userId, inviterId) SELECT 2, id, ? FROM users "
        "WHERE no = ?",
        {inviter, no});
  }
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002214", kPassword);
  CloseServerNotice(app);

  app.Click("ClickNewInviteCode");
  app.UntilPage("InviteCode");
  app.Until(fmt::format("已邀请{}位好友", kFriends));
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  Shot(app, "invite-many");
  // A tier claimed shows itself claimed at once, before the campaign's data comes again.
  lumiko_->AddFault({.on = {"GET", "/invite-reward/list"}, .kind = local::Fault::Kind::Hold});
  app.Click("invite_award_2");
  app.Until("恭喜您领取成功");
  app.Until("已领取");
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Click("invite_close");
  app.UntilClosed("InviteCode");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoActivities, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
