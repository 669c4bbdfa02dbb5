/*
 * Drives the Lumiko activity features (sign-in calendars, invite codes, share posters, the
 * festival form, tips, billboards) against a local service and a running host, then checks what
 * was sent, stored and shown. The rule tests call static functions with tables of cases. The cases
 * on ActivitiesTest work through shared objects got with Use, and can sign in by mobile number
 * first. Answers arrive later, so a test waits for a visible result with WaitUntil. To prove that
 * something did not happen it calls Settle first and then counts requests or windows.
 */
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Common/CommonReward.h"
#include "Mod/Lumiko/cellar/GUI/InviteCode/InviteCode.h"
#include "Mod/Lumiko/cellar/GUI/Researchers/Researchers.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/cellar/GUI/SignIn/SignInPage.h"
#include "Mod/Lumiko/cellar/GUI/SignInActivity/SignInActivity.h"
#include "Mod/Lumiko/cellar/GUI/SpringFestival/SpringFestival.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/Time.h"
#include "engine/script/Script.h"
#include "host/code/CodeAPI.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Shell.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

/// What the click statistics were given, each payload as `type` or "id/scene/type".
class Statistics {
 public:
  // The callback keeps `this`, so the object has to stay where it is for as long as the filter is
  // registered.
  Statistics()
      : filter_(Use<host::Filters>().AddFilter("ClickStatistics", [this](Args arguments) {
          const Value& record = arguments[0];
          // A text `type` is recorded as it is. Without one, a nil track_id gives "-", and
          // otherwise three fields are joined: id 34, scene 32 and type 0 become "34/32/0".
          sent_.push_back(record["type"].ToText().value_or(
              record["track_id"].IsNil()
                  ? "-"
                  : record["track_id"].TextOr() + "/" + record["track_scene"].TextOr() + "/" +
                        record["track_type"].TextOr()));
          return Value();
        })) {}
  // Hands over what has gathered and leaves the list empty, so each case of a table sees its own
  // events and none of the case before.
  std::vector<std::string> Take() { return std::exchange(sent_, {}); }

 private:
  std::vector<std::string> sent_;
  // Declared after sent_ on purpose: members are destroyed in reverse order, so the subscription
  // goes before the vector that its callback writes to.
  Subscription filter_;
};

using Sent = std::vector<std::string>;

// Needs the running host because Statistics registers a filter there.
class ShareStatistics : public test::RuntimeTest {};

// Each row passes an id, the platform's JSON and a phase, and compares the whole list, so the
// order counts too: id 113 on WEIXIN sends 59 in phase 1, and 60 followed by 53 in phase 2.
TEST_F(ShareStatistics, EachShareIdAndPlatformSendsItsEventsInOrder) {
  Statistics statistics;
  const auto on = [](std::string_view platform) {
    // The doubled braces are fmt's escape for single ones: on("QQ") gives {"platform":"QQ"}.
    return fmt::format(R"({{"platform":"{}"}})", platform);
  };
  struct Case {
    // A Value, since the ids come as numbers, as texts and as nil.
    Value id;
    std::string event;
    int phase;
    // An empty list means that nothing may be sent, as for id 112 and for the nil id.
    Sent sent;
  };
  const Case cases[] = {
      {113, on("WEIXIN"), 1, {"59"}},
      {113, on("WEIXIN"), 2, {"60", "53"}},
      {133, on("QQ"), 2, {"89", "86"}},
      {1, on("WEIXIN_CIRCLE"), 1, {"83"}},
      {2, on("QZONE"), 2, {"47", "42"}},
      // Another platform: an empty payload, and the share-succeeded event still follows.
      {121, "not json", 2, {"-", "64"}},
      {112, on("QQ"), 2, {}},
      {Value(), on("QQ"), 2, {}},
      {"inviteShare", on("QZONE"), 1, {"34/32/0", "324/32/0"}},
      {"inviteShare", on("QZONE"), 2, {"32/32/1", "34/32/1"}},
      {"inviteShare", on("SMS"), 2, {"32/32/1"}},
      {"shareskin", on("WEIXIN"), 1, {}},
      {"shareskin", on("WEIXIN"), 2, {"35/23/1"}},
      {"homesocial", on("QQ"), 2, {"33/10/1"}},
  };
  for (const Case& each : cases) {
    ShareApp::GetStatisticData(each.id, each.event, each.phase);
    EXPECT_EQ(statistics.Take(), each.sent) << each.id.ToString() << " phase " << each.phase;
  }
}

// In these rows 2 stands for a day already signed, 1 for the one day that can be signed now and 0
// for the rest. Count 3 gives three 2s and then a 1 on the fourth day; once today is signed that 1
// becomes 0.
TEST(SignList, AtMostOneDayIsSignableAndNoneOnceTodayIsSigned) {
  struct Case {
    std::int64_t count;
    bool today;
    std::vector<int> states;
  };
  // The ends of the range: seven signed days leave no place for a 1, and a count of zero opens the
  // very first day.
  const Case cases[] = {{3, false, {2, 2, 2, 1, 0, 0, 0}},
                        {3, true, {2, 2, 2, 0, 0, 0, 0}},
                        {7, false, {2, 2, 2, 2, 2, 2, 2}},
                        {0, false, {1, 0, 0, 0, 0, 0, 0}}};
  for (const Case& each : cases) {
    // The model is filled by hand, so the rule is tested without a service or a signed-in user.
    SignInActivity::Calendar model{
        .sign_count = each.count, .today_signed = each.today, .total_count = 7};
    // A day without a reward type counts as a currency or prop.
    model.rewards = Record{{"4", Record{{"1", Record{{"type", 2}, {"item_name", "skin"}}}}}};
    // Works on the model it is given: the count, the today flag and the rewards go in, and
    // signlist is filled from them.
    SignInActivity::UpdateSignList(model);
    std::vector<int> states;
    for (const auto& day : model.signlist) states.push_back(static_cast<int>(day.state));
    EXPECT_EQ(states, each.states) << each.count << " " << each.today;
    // Reward keys count from 1 and the list from 0, so the entry under "4" shows at index 3 with
    // its type 2. Day 1 has no entry and falls back to type 1.
    EXPECT_EQ(model.signlist[3].type, 2);
    EXPECT_EQ(model.signlist[0].type, 1);
  }
}

TEST(InviteCodeRules, AmountsAndTimes) {
  // Counts are read from text and from numbers alike: "200" under key "1" becomes 200 coins and
  // the number 2 under "3" becomes two course vouchers. Vouchers, which neither entry feeds, stay
  // at 0.
  const InviteCode::Amounts some = InviteCode::AmountsOf(
      Record{{"1", Record{{"prop_count", "200"}}}, {"3", Record{{"prop_count", 2}}}});
  EXPECT_EQ(some.coins, 200);
  EXPECT_EQ(some.vouchers, 0);
  EXPECT_EQ(some.courseVouchers, 2);
  // The result is in milliseconds: midnight UTC on 4 February 2021 is 18662 days after the epoch,
  // times 86400 seconds, times 1000.
  EXPECT_EQ(InviteCode::ReadTime("2021-02-04T00:00:00.000Z"), 1612396800000);
  EXPECT_FALSE(InviteCode::ReadTime("soon"));
}

}  // namespace
}  // namespace tovimar::lumiko

namespace tovimar::lumiko {
namespace {

class ActivitiesTest : public test::LumikoTest {
 protected:
  // Signs up only when the service has no user with this mobile, so a test can go back to an
  // earlier user by calling it again with the same number. Both paths share one password. Returns
  // the user's id from the host's record, or 0 if it has none.
  std::int64_t SignIn(const std::string& mobile) {
    if (lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {mobile}).empty()) {
      SignUp(mobile, "secret-22c");
    }
    // The login answers through a callback; Await hands over `done`, waits until it is called and
    // returns the reply.
    const common::Reply reply = test::Await<common::Reply>([&](auto done) {
      Use<LumikoServiceSession>().LoginWithPwd(mobile, std::string("secret-22c"), done);
    });
    // This call is a step as well as a check: the reply is handed to the session here, and the
    // user record is read only afterwards.
    EXPECT_TRUE(Use<LumikoServiceSession>().LoginResponse(reply));
    return Use<host::UserRecord>().id.value_or(0);
  }

  // Counts the requests that reached the local service. A count of 0 proves little right after a
  // call, so tests let things settle first. Inside the fixture this name hides the vector alias
  // Sent declared above.
  std::size_t Sent(std::string_view method, std::string_view path) {
    return lumiko_->Requests({std::string(method), std::string(path)}).size();
  }

  /// The windows of that name that are open.
  static std::int64_t Open(std::string_view name) {
    // Both conditions are needed: a page that is still listed but no longer open does not count.
    return std::ranges::count_if(Use<host::PageManager>().Pages(), [&](const auto& page) {
      return page->IsOpen() && page->Name() == name;
    });
  }

  // Reads the client's stored copy of the user info, not the service's database, so a new amount
  // shows only after the client has taken it in. Tests therefore wait for it. Gives 0 when no
  // wallet row has currency 1 or its amount is no integer.
  static std::int64_t Coins() {
    for (const Value& row : Use<Store>().Get(keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(1)) return row["amount"].ToInteger().value_or(0);
    }
    return 0;
  }
};

// The same day is signed twice: first the service refuses and nothing may change, then it accepts
// and the count, the flags, the list and the wallet all follow.
TEST_F(ActivitiesTest, ASignInRefusedInsideASuccessStatusCountsNothing) {
  SignIn("13800002201");
  SignInActivity& activity = Use<SignInActivity>();
  bool called = false;
  activity.OnInit([&](const SignInActivity::Calendar&) { called = true; });
  WaitUntil([&] { return called; });
  // An ASSERT, because the checks below index into the list and must not run on a shorter one.
  ASSERT_EQ(activity.GetSignList().size(), 7u);
  // The days' pictures come as whole addresses of the service.
  EXPECT_EQ(activity.GetSignList()[0].prop_icon_url, lumiko_->Url("/assets/props/coin.png"));

  // The HTTP status says success and only the code inside the body says 400, so a client that
  // looked at the status alone would count the day.
  lumiko_->AddFault({.on = {"POST", "/circle-sign/sign"},
                     .status = 200,
                     .body = R"({"code":400,"message":"活动已结束","data":null})"});
  activity.SignInDay();
  // Waiting for the request comes before settling. Otherwise the checks below could pass simply
  // because nothing had been sent yet.
  WaitUntil([&] { return Sent("POST", "/circle-sign/sign") == 1; });
  Settle();
  EXPECT_EQ(activity.GetDataModel()->sign_count, 0);
  EXPECT_FALSE(activity.refreshFlag());
  EXPECT_EQ(Coins(), 0);

  // With the fault lifted, the same call reaches the service's own answer. The refused attempt
  // must not have used up the day.
  lumiko_->ClearFaults();
  activity.SignInDay();
  WaitUntil([&] { return activity.GetDataModel()->sign_count == 1; });
  EXPECT_TRUE(activity.GetDataModel()->today_signed);
  EXPECT_TRUE(activity.refreshFlag());
  EXPECT_EQ(activity.GetSignList()[0].state, SignInActivity::SignType::Signed);
  // Today is spent, so the second day is not offered yet, the same rule as the rows with `today`
  // set in the SignList test.
  EXPECT_EQ(activity.GetSignList()[1].state, SignInActivity::SignType::NotSign);
  // As the service has credited it.
  WaitUntil([&] { return Coins() == 50; });

  // A count beyond the calendar shows no reward and changes no wallet.
  activity.ShowPresentsDay(8);
  EXPECT_EQ(Coins(), 50);
}

TEST_F(ActivitiesTest, TheCalendarOfOneUserIsNotShownToTheNext) {
  SignIn("13800002202");
  SignInActivity& activity = Use<SignInActivity>();
  bool called = false;
  activity.OnInit([&](const SignInActivity::Calendar&) { called = true; });
  WaitUntil([&] { return called; });
  // Makes sure that there was a calendar to lose; without it the last check would prove nothing.
  ASSERT_TRUE(activity.GetDataModel());
  SignIn("13800002203");
  // Checked with no wait and without another OnInit, so the change of user alone has to drop the
  // calendar by the time SignIn returns.
  EXPECT_FALSE(activity.GetDataModel());
}

TEST_F(ActivitiesTest, ABindingBeforeTheCampaignArrivedSendsNothingAndLeavesTheGuardClear) {
  SignIn("13800002204");
  InviteCode& invite = Use<InviteCode>();
  // The campaign's request fails while the other two answers still arrive, which is why the wait
  // below leaves out dataFlag1.
  lumiko_->AddFault({.on = {"GET", "/invite/show"}, .status = 500});
  invite.Init();
  WaitUntil([&] { return invite.dataFlag2 && invite.dataFlag3; });
  invite.Band("2100001");
  // Looked at directly after the call, so Band must have given up by itself and not through a
  // later answer.
  EXPECT_FALSE(invite.runningFlagBand);
  Settle();
  EXPECT_EQ(Sent("POST", "/invite/bind"), 0u);
}

// Walks the whole path: the first user gets a code, the second binds with it and claims the
// reward, and the first then finds one record. Both users work through the same InviteCode object.
TEST_F(ActivitiesTest, ANewAccountBindsAndClaimsAndTheInviterSeesItsFriend) {
  SignIn("13800002205");
  InviteCode& invite = Use<InviteCode>();
  invite.Init();
  WaitUntil([&] { return invite.dataFlag1 && invite.dataFlag2 && invite.dataFlag3; });
  // A copy, since the shared object's own code is emptied when the next user's Init runs.
  const std::string code = invite.invite_code;
  ASSERT_FALSE(code.empty());
  // Tiers by id, bind reward apart.
  ASSERT_EQ(invite.inviteRewards.size(), 2u);
  // The list starts at id 2 because id 1 is the bind reward, the one claimed further down with
  // GetAward(1).
  EXPECT_EQ(invite.inviteRewards[0]["id"], Value(2));

  SignIn("13800002206");
  // Has to be called again for the new user: the object is the same, and its data belongs to the
  // user before.
  invite.Init();
  // The code of the user before is gone at once, before the new answers.
  EXPECT_TRUE(invite.invite_code.empty());
  WaitUntil([&] { return invite.dataFlag1 && invite.dataFlag2 && invite.dataFlag3; });
  invite.Band(code);
  // Being bound is not the end of it: the guard has to be released as well, and the name behind
  // the code is awaited separately on the next line.
  WaitUntil([&] { return invite.ifBanded && !invite.runningFlagBand; });
  WaitUntil([&] { return invite.dataFlag3 && !invite.bandName.empty(); });
  invite.GetAward(1);
  // The claim shows in two places, the wallet with 200 coins and the received flag. Each has its
  // own wait, so the order in which they arrive does not matter.
  WaitUntil([&] { return Coins() == 200; });
  WaitUntil([&] { return invite.ifBandAwardReceived; });

  // This mobile is already known to the service, so the helper only logs in and the first user's
  // code and friends are still there.
  SignIn("13800002205");
  invite.GetRecord();
  WaitUntil([&] { return invite.inviteRecords.size() == 1; });
  EXPECT_EQ(invite.inviteRecords[0]["id"], Value(1));
}

TEST_F(ActivitiesTest, AnAccountOlderThanTheCampaignIsRefusedBeforeAnythingIsSent) {
  // Moves the start to the year 2100, which makes any account created now older than the campaign.
  // It must happen before Init, whose answer carries the start time.
  lumiko_->Sql("UPDATE inviteActivities SET startTime = '2100.01.01'");
  SignIn("13800002207");
  InviteCode& invite = Use<InviteCode>();
  invite.Init();
  // The campaign must have arrived first. Otherwise Band would stop for the reason tested above, a
  // missing campaign, and not because of the account's age.
  WaitUntil([&] { return invite.dataFlag1; });
  invite.Band("2100001");
  Settle();
  EXPECT_EQ(Sent("POST", "/invite/bind"), 0u);
  EXPECT_FALSE(invite.runningFlagBand);
}

// Calls on this page are checked as soon as they return, without waits. The steps build on each
// other: one day is signed, the page is opened again to show it, and then all three of its
// requests fail.
TEST_F(ActivitiesTest, TheMonthShowsTwentyEightCellsAndAFailedAnswerLeavesTheDefaults) {
  SignIn("13800002209");
  SignInPage& month = Use<SignInPage>();
  month.ShowPage();
  // The fixture's clock stands on 15 March 2024, and the rest relies on it: today's cell is index
  // 14.
  EXPECT_EQ(month.MonthText(), "2024-03");
  EXPECT_EQ(month.day, "15");
  EXPECT_EQ(month.supplement_card, 0);
  // Day 28 brings five vouchers; March's last three days have no cell.
  EXPECT_EQ(month.signin_data[27].prop_id, 2);
  EXPECT_EQ(month.signin_data[27].prop_num, Value(5));
  EXPECT_EQ(month.total_award.prop_num, Value(50));

  // The first call signs the 15th; the second, on the same day, is the one that gets refused.
  EXPECT_EQ(month.SetSignin(), "签到成功");
  // A refusal with code 400 gives the service's message, any other code no text.
  EXPECT_EQ(month.SetSignin(), "这一天已经签到过了");
  lumiko_->AddFault({.on = {"POST", "/sign-in"}, .status = 500});
  EXPECT_EQ(month.SetSignin(), std::nullopt);
  // The user holds no supplement card, as the 0 above shows, so a missed day cannot be made up.
  EXPECT_EQ(month.retroactive("2024-03-02"), "补签卡不足");
  EXPECT_EQ(month.SetAward(), "本月还没有满勤哦");
  // The claim did reach the service, so the refusal for incomplete attendance was not decided on
  // the client.
  EXPECT_EQ(Sent("GET", "/user-props/full-attendance-award"), 1u);

  month.ShowPage();
  // Exactly one sign-in succeeded above, so the total is 1 and only the cell of the 15th is looked
  // at.
  EXPECT_EQ(month.signin_total_day, 1);
  EXPECT_EQ(month.signin_data[14].state, 1);
  // The cards, the month and the daily rewards come from three requests; failing all of them shows
  // what each part falls back to.
  lumiko_->AddFault({.on = {"GET", "/user-props/re-sign-card"}, .status = 500});
  lumiko_->AddFault({.on = {"GET", "/sign-in?month"}, .status = 500});
  lumiko_->AddFault({.on = {"GET", "/sign-in/daily-rewards"}, .status = 500});
  month.ShowPage();
  // An empty optional, where the first opening gave 0: an unknown number of cards is kept apart
  // from having none.
  EXPECT_EQ(month.supplement_card, std::nullopt);
  // The count stays as it was; the cells and the full-attendance reward go back to their defaults.
  EXPECT_EQ(month.signin_total_day, 1);
  EXPECT_EQ(month.signin_data[14].state, 0);
  EXPECT_EQ(month.signin_data[14].prop_icon_url, SignInPage::kDefaultIcon);
  EXPECT_EQ(month.total_award.prop_num, Value(0));
  // Three openings, one calendar.
  EXPECT_EQ(Open("SignInPage"), 1);
}

TEST_F(ActivitiesTest, TheFestivalFormOfOneUserIsNotShownToTheNext) {
  const std::int64_t first = SignIn("13800002210");
  // Written straight into the database as the first user's entry, so the form has something to
  // load that must not leak to the next user.
  lumiko_->Sql(
      "INSERT INTO festivalEntries VALUES (?, '李小明', '13912345678', 3, 0, '春节的家', "
      "'我要得第一', '灯笼')",
      {first});
  SpringFestival& form = Use<SpringFestival>();
  form.ShowPage();
  // Proves that the form really was filled before the user changes.
  WaitUntil([&] { return form.name == "李小明"; });
  EXPECT_EQ(form.originality, "灯笼");

  SignIn("13800002211");
  form.ShowPage();
  // Checked before any answer can have been awaited: opening the form has to empty the old entry
  // by itself.
  EXPECT_TRUE(form.name.empty());
  EXPECT_TRUE(form.tel.empty());
  // Two requests in all, one for each opening. After the second has been answered the fields must
  // still be empty, since this user has no entry.
  WaitUntil([&] { return Sent("GET", "/new-year-retained-logs") == 2; });
  Settle();
  EXPECT_TRUE(form.name.empty());
  EXPECT_TRUE(form.gradeCode.IsNil());
  form.ClosePage();
}

TEST_F(ActivitiesTest, OneTipAtATimeEachForItsOwnThreeSeconds) {
  Tips& tips = Use<Tips>();
  tips.ShowPage("第一条");
  Advance(1s);
  // The second tip takes the first one's place, and an empty text still counts as an open tip.
  tips.ShowPage("");
  EXPECT_TRUE(tips.IsOpen());
  // Now 3.5 seconds after the first tip and 2.5 after the second: the first one's time is over,
  // but it must not close its successor. The next step brings the second to 3.1 seconds, and it
  // closes.
  Advance(2500ms);
  EXPECT_TRUE(tips.IsOpen());
  Advance(600ms);
  EXPECT_FALSE(tips.IsOpen());
}

TEST_F(ActivitiesTest, TheTipStandsInFrontOfTheRootPagesAndTheDesktopNoticeInFrontOfIt) {
  // The skins page and the reward dialog stand under the root UI object.
  Use<CommonReward>().ShowPage(List{Record{{"name", "澜苔币"}, {"count", 5}}});
  Use<Tips>().ShowPage("解锁成功");
  // Dereferences the page it finds, so it may be called only once the page is known to exist; the
  // ASSERT below sees to that for the first two.
  const auto zorder = [](std::string_view name) { return host::FindPage(name)->Params().zOrder; };
  ASSERT_TRUE(host::FindPage("CommonReward") && host::FindPage("Tips"));
  EXPECT_GT(zorder("Tips"), zorder("CommonReward"));

  ShareApp& share = Use<ShareApp>();
  share.ShowPCPage();
  // A second call while the notice is open must not add a window; the one that stays takes the new
  // order of 40.
  share.ShowPCPage(40);
  Settle();
  EXPECT_EQ(Open("SharePC"), 1);
  // The remainder drops the share of the root layer and leaves the order that was passed. The
  // comparison with the tip below uses the whole value.
  EXPECT_EQ(zorder("SharePC") % kRootLayer, 40);
  EXPECT_GT(zorder("SharePC"), zorder("Tips"));
}

}  // namespace
}  // namespace tovimar::lumiko

namespace tovimar::lumiko {
namespace {

/// A service whose database a build before the calendars' outfits kept.
class OutfitsSignedBefore : public test::RuntimeTest {
 protected:
  // Creates the user in the service without logging in; these tests look at the database alone.
  std::int64_t Pupil(const std::string& mobile) {
    lumiko_.SignUp(mobile, "secret-22c");
    return lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {mobile})[0]["id"]
        .ToInteger()
        .value_or(0);
  }

  /// Skin ids that the user holds, each as often as it is held.
  std::vector<std::int64_t> Held(std::int64_t user) {
    // Sorted so that the result can be compared with a fixed list, and not made distinct, so that
    // an outfit given twice would show as {9, 9}.
    std::vector<std::int64_t> ids;
    for (const Value& row :
         lumiko_->Sql("SELECT skinId FROM userSkins WHERE userId = ? ORDER BY skinId", {user})) {
      ids.push_back(row["skinId"].ToInteger().value_or(0));
    }
    return ids;
  }

  // The dot reaches the helper itself (SignUp, Restart), the arrow the service behind it with its
  // database.
  test::LumikoLocal lumiko_;
};

// Five pupils cover the sources: seven festival days earn skin 10, seven invite days or a circle
// count of 7 earn skin 9, and sixDays is one short everywhere and gets nothing. The owner also
// stands at seven circle days and is used for the check against giving twice.
TEST_F(OutfitsSignedBefore, EachSeventhDaySignedGivesItsOutfitOnceWhenTheServiceStartsAgain) {
  const std::int64_t festival = Pupil("13800002290");
  const std::int64_t newcomer = Pupil("13800002291");
  const std::int64_t circle = Pupil("13800002292");
  const std::int64_t sixDays = Pupil("13800002293");
  const std::int64_t owner = Pupil("13800002294");
  for (int day = 1; day <= 7; ++day) {
    lumiko_->Sql("INSERT INTO newYearSigns(userId, day, signedOn) VALUES (?, ?, ?)",
                 {festival, day, fmt::format("2024-03-{:02}", day)});
    lumiko_->Sql("INSERT INTO inviteSigns(userId, day, signedOn) VALUES (?, ?, ?)",
                 {newcomer, day, fmt::format("2024-03-{:02}", day)});
    // Stops sixDays at the sixth day. Together with the seven rows of the festival pupil that
    // makes the 13 rows counted after the restart.
    if (day < 7) {
      lumiko_->Sql("INSERT INTO newYearSigns(userId, day, signedOn) VALUES (?, ?, ?)",
                   {sixDays, day, fmt::format("2024-03-{:02}", day)});
    }
  }
  lumiko_->Sql(
      "INSERT INTO circleSigns(userId, signCount, lastSignDay) VALUES (?, 7, '2024-03-07'), "
      "(?, 6, '2024-03-06'), (?, 7, '2024-03-07')",
      {circle, sixDays, owner});
  // The database as the build before kept it: no such skins, and so none given.
  lumiko_->Sql("DELETE FROM userSkins");
  lumiko_->Sql("DELETE FROM skins WHERE id IN (9, 10)");
  // user_version is the number SQLite keeps for the application's own use. Set back to 25, it
  // makes the next start bring the database up to date, adding the skins and giving them to those
  // who earned them.
  lumiko_->Sql("PRAGMA user_version = 25");

  lumiko_.Restart();
  EXPECT_EQ(Held(festival), (std::vector<std::int64_t>{10}));
  EXPECT_EQ(Held(newcomer), (std::vector<std::int64_t>{9}));
  EXPECT_EQ(Held(circle), (std::vector<std::int64_t>{9}));
  EXPECT_TRUE(Held(sixDays).empty());
  // Giving the outfits must leave the signed days alone: 7 + 6 rows are still there.
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM newYearSigns")[0]["n"], Value(13));

  // A database of the build that gave the outfit at the sign-in: one held is not given twice.
  lumiko_->Sql("PRAGMA user_version = 26");
  // The outfits are held already, so this start and the one after it must leave every list with a
  // single entry.
  lumiko_.Restart();
  EXPECT_EQ(Held(owner), (std::vector<std::int64_t>{9}));
  EXPECT_EQ(Held(festival), (std::vector<std::int64_t>{10}));
  lumiko_.Restart();
  EXPECT_EQ(Held(circle), (std::vector<std::int64_t>{9}));
}

/// The festival's clock, from February 2021 on, in local time.
class FestivalDays : public test::RuntimeTest {
 protected:
  // Years count from 1900 and months from 0, so 1 is February; minutes and seconds stay zero. The
  // result is in seconds, as from_time_t takes it further down.
  static std::int64_t At(int day, int hour) {
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    return FromLocalTime(local);
  }
};

// Midnight at the start of 4 February is still day 0 and one second later is day 1. At the other
// end, midnight on 17 February already counts as day 14, and the number stays there on the 28th.
TEST_F(FestivalDays, CoursesOpenDayByDayAndTheBillboardsStopAtTheLastDay) {
  struct Case {
    std::int64_t at;
    int day;
  };
  const Case cases[] = {{At(3, 23), 0},   {At(4, 0), 0},   {At(4, 0) + 1, 1}, {At(10, 8), 7},
                        {At(16, 23), 13}, {At(17, 0), 14}, {At(28, 0), 14}};
  for (const Case& each : cases) EXPECT_EQ(Course::EventDay(each.at), each.day) << each.at;

  // On day 7 eight courses are open.
  Course course;
  std::size_t open = 0;
  // A course counts as open when its date is not beyond the day, so those of earlier days are
  // included.
  for (const Course::Entry& entry : course.CourseList) open += entry.date <= 7 ? 1 : 0;
  EXPECT_EQ(open, 8u);
  EXPECT_EQ(course.CourseList.size(), 18u);
}

TEST_F(FestivalDays, BeforeTheStartTheBillboardsAreThoseOfTheFirstDay) {
  // Noon on 1 February, three days before the start. The restart is needed for the runtime to take
  // up the changed clock.
  environment_.virtualTime = std::chrono::system_clock::from_time_t(At(1, 12));
  Restart();
  // Day 0 has no pictures of its own, so the folder has to be that of 4 February, 0204.
  const auto [title, content, world] = Course().GetBillboard(2);
  EXPECT_EQ(title, "lumiko/image/textures/courses/0204/sf1b1.png");
  EXPECT_EQ(content, "lumiko/image/textures/courses/0204/sf1b.png");
  EXPECT_GT(world, 0);
}

TEST_F(FestivalDays, TheFormChecksInOrderAndCountsCharactersNotBytes) {
  // Sits exactly on the limits: ten characters of title and twenty of declaration. Each of them
  // takes three bytes in UTF-8, so a check that counted bytes would see 30 and 60 and refuse a
  // valid form. An empty originality is allowed.
  const SpringFestival::Entry good{.name = "李小明",
                                   .tel = "13912345678",
                                   .title = "一二三四五六七八九十",
                                   .declaration = "一二三四五六七八九十一二三四五六七八九十",
                                   .originality = "",
                                   .district_code = 440106};
  EXPECT_EQ(SpringFestival::Check(good), std::nullopt);
  struct Case {
    std::function<void(SpringFestival::Entry&)> change;
    std::string refusal;
  };
  // Each row spoils one field of the valid form. The phone numbers fail by their prefix (129,
  // 199), by having ten or twelve digits, or by a space; the texts go one character over, to 11,
  // 21 and 101.
  const std::vector<Case> cases = {
      {[](auto& e) { e.name.clear(); }, "您还有信息尚未填写！"},
      {[](auto& e) { e.district_code = Value(); }, "您还有信息尚未填写！"},
      {[](auto& e) { e.tel = "12912345678"; }, "请输入正确手机号"},
      {[](auto& e) { e.tel = "19912345678"; }, "请输入正确手机号"},
      {[](auto& e) { e.tel = "1391234567"; }, "请输入正确手机号"},
      {[](auto& e) { e.tel = "139123456789"; }, "请输入正确手机号"},
      {[](auto& e) { e.tel = "1391234 678"; }, "请输入正确手机号"},
      {[](auto& e) { e.title += "一"; }, "作品名称字数不能超过10个字"},
      {[](auto& e) { e.declaration += "一"; }, "参赛宣言字数不能超过20个字"},
      {[](auto& e) { e.originality = std::string(101, 'a'); }, "创意字数不能超过100个字"},
  };
  for (const Case& each : cases) {
    // A fresh copy for each row, so that one change does not carry over into the next.
    SpringFestival::Entry entry = good;
    each.change(entry);
    EXPECT_EQ(SpringFestival::Check(entry), each.refusal) << each.refusal;
  }
}

TEST_F(FestivalDays, AResearchersIconIdAsNumberOrTextGivesItsRectangle) {
  // After the # come left, top, width and height: a square of 175 whose corner is at 67, 293.
  const std::string expected = "lumiko/image/textures/researchers/researchersV1.png#67 293 175 175";
  EXPECT_EQ(Researchers::GetResearchersIconHTMLStr(5), expected);
  EXPECT_EQ(Researchers::GetResearchersIconHTMLStr("5"), expected);
  // An id that has no icon gives an empty text and not a path without a rectangle.
  EXPECT_EQ(Researchers::GetResearchersIconHTMLStr(8), "");
}

}  // namespace
}  // namespace tovimar::lumiko

namespace tovimar::lumiko {
namespace {

TEST_F(ActivitiesTest,
       ASecondShareBeforeThePosterCameAsksNothingAndAPosterWithoutPictureSharesItsDefault) {
  SignIn("13800002208");
  ShareApp& share = Use<ShareApp>();
  share.fire(2);
  // Comes while the first request is still under way, so it has to be swallowed rather than ask
  // for a second poster.
  share.fire(2);
  WaitUntil([&] { return !share.poster_url.empty(); });
  Settle();
  // Counted after settling, which gives a second request, had there been one, the time to arrive.
  EXPECT_EQ(Sent("GET", "/posters/show"), 1u);
  EXPECT_THAT(share.poster_url, testing::EndsWith("/assets/posters/default.jpg"));
}

// Calls the functions through the tables that programs see, with wrong arguments first. A wrong
// call must show its notice and open no page.
TEST_F(ActivitiesTest, TheProgramsGlobalsRefuseWrongArgumentsWithTheirNotices) {
  const Value researchers = Researchers::Table();
  const Value popup = CustomizationPopup::Table();
  std::vector<std::string> shown;
  // Declared after `shown`, so the connection ends before the vector it fills is destroyed.
  Lifetime listening;
  listening.Keep(Use<host::Notices>().added.Connect(
      [&](const host::Notice& notice) { shown.push_back(notice.text); }));
  struct Case {
    Value function;
    List arguments;
    std::vector<std::string> shown;
  };
  const std::string notAList = "Researchers:SetFeatBtnVisible()--参数错误，请传入table";
  const std::string notText = "参数错误，table内的值请使用字符串";
  // One notice is shown for each wrong element, not for each call: 5 and true in the third row
  // give two, and the text between them gives none. The row with two texts is accepted silently.
  const Case cases[] = {
      {researchers["SetFeatBtnVisible"], {"j"}, {notAList}},
      {researchers["HideFeatBtnVisible"], {}, {notAList}},
      {researchers["SetFeatBtnVisible"], {List{5, "j", true}}, {notText, notText}},
      {researchers["SetFeatBtnVisible"], {List{"j", "x"}}, {}},
      {researchers["ShowAdvertisingBoard"], {Record{}}, {"参数错误，请检查btn1绑定事件函数"}},
      {popup["ShowPage"], {"entries"}, {"无效的参数"}},
  };
  for (const Case& each : cases) {
    each.function.Call(each.arguments);
    // Emptying the list here also matters for the last check of the test, which expects a single
    // notice.
    EXPECT_EQ(std::exchange(shown, {}), each.shown) << Value(each.arguments).ToString();
  }
  Settle();
  EXPECT_FALSE(host::FindPage("AdvertisingBoard"));
  EXPECT_FALSE(host::FindPage("CustomizationPopup"));

  // A program reads a billboard as three results.
  Researchers::AddCodeGlobals();
  const List board = script::Call(Use<host::CodeAPI>().Functions()["Course"]["GetBillboard"], {2});
  ASSERT_EQ(board.size(), 3u);
  EXPECT_THAT(board[0].TextOr(), testing::StartsWith("lumiko/image/textures/courses/"));
  EXPECT_TRUE(board[2].ToInteger());

  // An entry's title that is no text is empty, and an entry without a function says so.
  popup["ShowPage"].Call({List{Record{{"title", 7}, {"pic_path", "p.png"}}}});
  ASSERT_TRUE(host::FindPage("CustomizationPopup"));
  EXPECT_EQ(Use<CustomizationPopup>().DataSource.at(0).title, "");
  // The click passes 1 for the entry that DataSource holds at index 0.
  host::FindPage("CustomizationPopup")->Invoke("entry_click", {1});
  EXPECT_EQ(shown, std::vector<std::string>{"无效的function"});
}

TEST_F(ActivitiesTest, ALinkThatAPersonClicksOpensAndOneThatAProgramAsksForDoesNot) {
  std::vector<std::string> opened;
  Lifetime listening;
  // Gathers the addresses that the host is asked to open, so the test can tell which of the two
  // requests got through.
  listening.Keep(Use<host::Shell>().openRequested.Connect(
      [&](const std::string& target) { opened.push_back(target); }));
  Use<Researchers>().ShowPage(4, "https://www.lumiko.example/spring");
  // Stands for the person's click on the board. The call through the script table below, two
  // seconds later, is the program asking by itself.
  host::FindPage("ResearchersBoard4")->Invoke("board_link");
  Advance(2s);
  CommonFunc::Table()["OpenUrl"].Call({"https://www.lumiko.example/program"});
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.lumiko.example/spring"});
}

TEST_F(ActivitiesTest, ATrialLessonWithoutAFullEndTimeIsListedWithTheTimeItHas) {
  SignIn("13800002231");
  // The three end times differ: none at all, a bare time, and a full date and time.
  lumiko_->Sql(
      "INSERT INTO trialCourses(startAt, endAt, qqUrl, wechatImage, people, updatedAt) VALUES "
      "('2026-12-30 19:00:00', NULL, '', '', 3, ''), "
      "('2026-12-31 19:00:00', '20:00', '', '', 4, ''), "
      "('2027-01-01 19:00:00', '2027-01-01 20:00:00', '', '', 5, '')");
  Use<Researchers>().OperationActivityLive();
  const auto page = host::FindPage("LiveActivity");
  ASSERT_TRUE(page);
  // The page is there at once, but its rows come with the service's answer.
  WaitUntil([&] { return page->GetValue("liveRows").Items().size() == 3; });
  const Value rows = page->GetValue("liveRows");
  // Without an end the text stops after the dash. A bare time is kept as it is, and a full one
  // loses its date, so "2027-01-01 20:00:00" shows as "20:00:00".
  EXPECT_EQ(rows.At(0)["time"], "2026-12-30 19:00:00 - ");
  EXPECT_EQ(rows.At(1)["time"], "2026-12-31 19:00:00 - 20:00");
  EXPECT_EQ(rows.At(2)["time"], "2027-01-01 19:00:00 - 20:00:00");
}

/// Where the native share sheet is, with what the share bridge was given.
class PostersOnAPhone : public ActivitiesTest {
 protected:
  // The platform is set and the host restarted before the base SetUp, so that everything after it
  // runs as on a phone. The filter comes last, on the host that the tests then use.
  void SetUp() override {
    environment_.platform = "android";
    Restart();
    ActivitiesTest::SetUp();
    bridge_.Keep(Use<host::Filters>().AddFilter("Mod.LumikoCommon.Share.fire", [this](Args a) {
      shared_.push_back(a[1]["image"].TextOr());
    }));
  }

  std::vector<std::string> shared_;
  // After shared_ for the same reason as the filter in Statistics: it must go before the vector it
  // writes to.
  Lifetime bridge_;
};

TEST_F(PostersOnAPhone, TheMainScreensPosterOpensThePopupAndAnyOtherIsSharedAtOnce) {
  ShareApp& share = Use<ShareApp>();
  share.ShowPage(1);
  WaitUntil([&] { return !share.poster_url.empty(); });
  EXPECT_TRUE(host::FindPage("ShareApp"));
  // The main screen's poster waits in the popup, so nothing has been handed to the share sheet
  // yet.
  EXPECT_TRUE(shared_.empty());

  // Any id but the main screen's goes directly to the bridge, and the popup from before stays the
  // only one. The last line shows that each call asks for its poster anew.
  share.ShowPage(111);
  WaitUntil([&] { return shared_.size() == 1; });
  EXPECT_EQ(shared_[0], share.poster_url);
  EXPECT_EQ(Open("ShareApp"), 1);
  EXPECT_FALSE(host::FindPage("SharePC"));
  EXPECT_EQ(Sent("GET", "/posters/show"), 2u);
}

TEST_F(ActivitiesTest, OnADesktopAPosterOpensTheNoticeAndAsksNothing) {
  Use<ShareApp>().ShowPage(111);
  Settle();
  ASSERT_TRUE(host::FindPage("SharePC"));
  // Opened this way, the notice stands at 30 within the root layer, while ShowPCPage can be given
  // another order.
  EXPECT_EQ(host::FindPage("SharePC")->Params().zOrder % kRootLayer, 30);
  EXPECT_EQ(Sent("GET", "/posters/show"), 0u);
}

TEST_F(ActivitiesTest, TheAdvertisingBoardClosesAfterAnActionOnlyWhenItsCloseIsAbsentOrTrue) {
  const Value show = Researchers::Table()["ShowAdvertisingBoard"];
  struct Case {
    Value close;
    bool staysOpen;
  };
  // An absent value and true both close the board. The number 1 does not count as true here, so
  // the board stays, as with false.
  const Case cases[] = {{Value(), false}, {true, false}, {false, true}, {1, true}};
  for (const Case& each : cases) {
    int runs = 0;
    Record button{{"pic_path", "b.png"}, {"func", MakeFunction([&] { ++runs; })}};
    // For nil the key is left out altogether, which is the absent case the table means.
    if (!each.close.IsNil()) button.Set("close", each.close);
    show.Call({Record{{"content_pic", "a.png"}, {"btn1", button}}});
    ASSERT_TRUE(host::FindPage("AdvertisingBoard"));
    host::FindPage("AdvertisingBoard")->Invoke("advertising_btn1");
    Settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(host::FindPage("AdvertisingBoard") != nullptr, each.staysOpen)
        << each.close.ToString();
    // A board left open on purpose is closed here, so the next row starts without one.
    if (const auto page = host::FindPage("AdvertisingBoard")) page->CloseWindow();
    Settle();
  }
  // The actions of a program whose world has gone are never called.
  Lifetime registered;
  // Ties the pages to the world's end; the registration lasts until `registered` goes out of scope
  // at the end of the test.
  Researchers::Register(registered);
  show.Call({Record{{"btn1", Record{{"func", MakeFunction([] { ADD_FAILURE(); })}}}}});
  // Wrapped while the world is still there and called only after it has gone, when it must no
  // longer reach the function inside.
  const auto saved = Use<Researchers>().ProgramCallback(MakeFunction([] { ADD_FAILURE(); }));
  const Value popup = CustomizationPopup::Table()["ShowPage"];
  for (int twice = 0; twice < 2; ++twice) {
    popup.Call({List{Record{{"func", MakeFunction([] { ADD_FAILURE(); })}}}});
  }
  Settle();
  // Two calls give two windows, and the unloading below has to close both.
  EXPECT_EQ(Open("CustomizationPopup"), 2);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  Settle();
  EXPECT_FALSE(host::FindPage("AdvertisingBoard"));
  EXPECT_EQ(Open("CustomizationPopup"), 0);
  saved(Record{{"id", 1}});
  // A second button without an action opens nothing.
  show.Call({Record{{"btn1", Record{{"func", MakeFunction([] {})}}}, {"btn2", Record{}}}});
  Settle();
  EXPECT_FALSE(host::FindPage("AdvertisingBoard"));
}

}  // namespace
}  // namespace tovimar::lumiko
