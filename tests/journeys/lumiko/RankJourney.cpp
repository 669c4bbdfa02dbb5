/*
 * Runs clients against a local service whose tables are filled by SQL, and compares what the
 * ranking, quiz and feedback pages show with those rows. Each fixture owns one LumikoLocal that
 * the clients of a test share, so what one pupil scored reaches the other's board. Pupils are
 * signed up before their rows are inserted, since the rows refer to user ids. Use<> and
 * host::FindPage work on the active client, so with two of them the order of starting and Activate
 * decide whose page is read. Two further fixtures stop the service or hold its answer, to tell a
 * ranking that failed from an empty one.
 */
#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.h"
#include "Mod/Lumiko/cellar/GUI/rank/RankPage.h"
#include "engine/data/Json.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Two pupils who learned and played differently see each other on the leaderboards, each with
// the own row marked; the older rank pages and the feedback page, which the service keeps.

namespace tovimar::test {
namespace {

// Runs once for each screen size; the clients started within one test share lumiko_, and so its
// users and scores.
class LumikoRanks : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  // Starts a further client each time it is called and leaves it the active one. The resize comes
  // after the start, because the Screen belongs to the running client.
  App& SignedIn(const std::string& mobile, const std::string& nickname) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    SignInBySession(app, lumiko_, mobile, "ranks-22", nickname);
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  // The user must have signed up already, since the first row is read without a check. The id is
  // given as text, the form in which the feedback's userId is compared later.
  static std::string Id(LumikoLocal& lumiko, const std::string& mobile) {
    return lumiko->Sql("SELECT id FROM users WHERE mobile = ?", {mobile})[0]["id"].TextOr();
  }

  LumikoLocal lumiko_;
};

// Blue signs in first so that red, started last, is the active client for the first half;
// blueApp.Activate() hands over for the rest.
TEST_P(LumikoRanks, TwoPupilsSeeEachOtherRankedSwitchTabsAndSendFeedback) {
  App& blueApp = SignedIn("13900002282", "小蓝");
  App& redApp = SignedIn("13900002281", "小红");
  const std::string red = Id(lumiko_, "13900002281");
  const std::string blue = Id(lumiko_, "13900002282");
  // Red learned more programming; blue ran further in the word parkour.
  lumiko_->Sql(
      "INSERT INTO exps(userId, gameId, exp, expType, createdAt) VALUES "
      "(?, 'c1', 730, 10, 'now'), (?, 'c2', 240, 10, 'now')",
      {red, blue});
  // The order is the reverse of the one in programming: 1200 puts red second here, while 730
  // against 240 puts red first there. A board that showed the wrong ranking would so give the
  // wrong place.
  lumiko_->Sql(
      "INSERT INTO gameScores(userId, gameId, score, timestamp, createdAt) VALUES "
      "(?, 'parkour', 1200, 0, 'now'), (?, 'parkour', 3400, 0, 'now')",
      {red, blue});
  // The page shortens these by cutting, not rounding: 12345 becomes 1.2w+ for the week, and 98765
  // becomes 9.8w+ in total, where rounding would give 9.9.
  lumiko_->Sql(
      "INSERT INTO schools(name, weeklyActivity, totalActivity, createdAt) VALUES "
      "('星光家族', 12345, 98765, 'now')");
  // The 1 is the id of the family inserted just above, so this relies on the table having been
  // empty. Only red joins, which gives red's own row a value on the family board.
  lumiko_->Sql("INSERT INTO schoolMembers(schoolId, userId, joinedAt) VALUES (1, ?, 'now')", {red});
  // A time-limited activity of the study tour, in which blue scored.
  lumiko_->Sql(
      "INSERT INTO limitedTimeRanks(activityName, gameId, startAt, endAt) VALUES "
      "('寒假游学挑战', 'monopoly', '2026-12-01 00:00:00', '2027-01-31 23:59:59')");
  // The creation time must lie between the activity's start and end for the score to count in it.
  // Red gets no such score and is therefore expected to be unranked there.
  lumiko_->Sql(
      "INSERT INTO gameScores(userId, gameId, score, timestamp, createdAt) VALUES "
      "(?, 'monopoly', 560, 0, '2026-12-20 10:00:00')",
      {blue});
  // The HUD's leaderboard button opens the first competition.
  Use<lumiko::MainUIButtons>().Click("ClickNewRank");
  redApp.UntilPage("NewRankView");
  redApp.Until("单词跑酷营");
  redApp.Until("3400");
  Shot(redApp, "rank-game");
  EXPECT_EQ(host::FindPage("NewRankView")->GetText("self_ranking"), "2");
  EXPECT_EQ(host::FindPage("NewRankView")->GetText("self_name"), "小红");
  // Among friends, before they are friends, only red is listed.
  redApp.Click("tab_2");
  // Waiting for the place to go from 2 to 1 shows that the friends' list has replaced the full
  // one; looking for blue any earlier could still find the old rows.
  redApp.Until([&] { return host::FindPage("NewRankView")->GetText("self_ranking") == "1"; });
  EXPECT_FALSE(redApp.Shows("小蓝"));
  redApp.Click("parent_2");
  redApp.Until("星光家族");
  redApp.Until("1.2w+");
  redApp.Click("child_2");
  redApp.Until("9.8w+");
  EXPECT_EQ(host::FindPage("NewRankView")->GetText("self_value"), "9.8w+");
  Shot(redApp, "rank-family");
  redApp.Click("rank_close");
  redApp.UntilClosed("NewRankView");

  // Opened at the programming ranking; the second time straight from the cache.
  lumiko::CommonFunc::OpenRankPage(3, 6);
  redApp.UntilPage("NewRankView");
  // Red's 730 points show as level 8, and blue's 240 as level 3 further down.
  redApp.Until("8级");
  EXPECT_EQ(host::FindPage("NewRankView")->GetText("self_ranking"), "1");
  Shot(redApp, "rank-subject");
  redApp.Click("rank_close");
  redApp.UntilClosed("NewRankView");
  // Forgets the requests of the first opening, so that a ranks request found below can only come
  // from the second.
  lumiko_->ClearRequests();
  lumiko::CommonFunc::OpenRankPage(3, 6);
  redApp.UntilPage("NewRankView");
  // Blue's row, level 3, shows that the whole list is there and not just the own row; with
  // isLoading false and no ranks request, it can only have come from the cache.
  redApp.Until("3级");
  EXPECT_FALSE(Use<lumiko::NewRankView>().isLoading);
  for (const auto& line : lumiko_.RequestLines())
    EXPECT_EQ(line.find("/user-exps/ranks"), std::string::npos);

  // The older pages: subjects first, then the games' own ranking and the quiz of the day.
  redApp.Click("open_old_rank");
  redApp.UntilClosed("NewRankView");
  redApp.UntilPage("RankPage");
  redApp.Until("学科排行");
  // The 10 is the expType of the rows inserted above, so the same 730 points appear as level 8
  // here too.
  redApp.Click("choose_10");
  redApp.Until("8级");
  Shot(redApp, "rank-older");
  redApp.Click("show_rank_2");
  redApp.Until("游戏排行");
  redApp.Until("3400");
  redApp.Click("show_rank_3");
  redApp.Until("活动排行");
  redApp.Until("寒假游学挑战");
  redApp.Until("560");
  EXPECT_EQ(host::FindPage("RankPage")->GetText("my_rank"), "未上榜");
  Shot(redApp, "rank-activity");
  redApp.Click("show_rank_4");
  redApp.Until("家族排行");
  redApp.Until("1.2w+");
  redApp.Click("choose_total");
  redApp.Until("9.8w+");
  Shot(redApp, "rank-schoolyard");
  // Back to the subjects, at the first subject again.
  redApp.Click("show_rank_1");
  redApp.Until("学科排行");
  // The title alone does not prove that the switch is done, so the page's own key is awaited as
  // well before the next page is opened on top.
  redApp.Until([] { return host::FindPage("RankPage")->GetValue("page_key") == Value("subject"); });
  redApp.Click("show_stand_to_end");
  redApp.UntilPage("StandToEnd");
  // No quizRounds rows exist in this test, so the empty text is the right answer here.
  redApp.Until("今天还没有人闯关，快去挑战吧");
  Shot(redApp, "rank-stand-to-end");
  redApp.Click("ste_close");
  redApp.Click("rank_close");

  // Blue sees red ahead in programming, and himself marked.
  blueApp.Activate();
  lumiko::CommonFunc::OpenRankPage(3, 6);
  blueApp.UntilPage("NewRankView");
  blueApp.Until("小红");
  blueApp.Until([&] { return host::FindPage("NewRankView")->GetText("self_ranking") == "2"; });
  EXPECT_EQ(host::FindPage("NewRankView")->GetText("self_name"), "小蓝");
  EXPECT_EQ(host::FindPage("NewRankView")->GetText("self_value"), " 3级");
  // The online hall, from the leaderboard; nobody has shared a world yet.
  blueApp.Click("open_hall");
  blueApp.UntilPage("OnlineHallView");
  blueApp.Until("还没有同学分享世界");
  blueApp.Click("hall_close");
  blueApp.UntilClosed("OnlineHallView");

  // Feedback, through the HUD's button.
  Use<lumiko::MainUIButtons>().Click("ClickFeedback");
  blueApp.UntilPage("SubmitFeedback");
  // Sent while still empty, it must only ask for content; the single row expected below shows that
  // this press stored nothing.
  blueApp.Click("feedback_send");
  blueApp.Until("请输入反馈内容");
  blueApp.Type("feedback_content", "排行榜很好看，希望多一些游戏");
  // The count is of characters, the full-width comma included: 6 + 1 + 7 = 14. Counted in UTF-8
  // bytes it would be 42.
  blueApp.Until("14/100");
  Shot(blueApp, "feedback");
  blueApp.Click("feedback_send");
  blueApp.Until("提交成功，感谢您的反馈");
  const List kept = lumiko_->Sql("SELECT userId, content, record FROM feedbacks");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["userId"].TextOr(), blue);
  EXPECT_EQ(kept[0]["content"], Value("排行榜很好看，希望多一些游戏"));
  // The record is stored as JSON text. If it does not decode, the empty Value makes the comparison
  // fail instead of ending the test run. Here the labels are expected with nothing filled in after
  // them.
  EXPECT_EQ(json::Decode(kept[0]["record"].TextOr()).ValueOr(Value())["back_device"],
            Value("Device: Board: Model: Manufacturer:"));
  blueApp.Click("feedback_close");
  blueApp.UntilClosed("SubmitFeedback");
  blueApp.UntilClosed("FeedbackBackdrop");
}

/// In the hall, with nobody ranked yet, the leaderboard's two foot buttons are clicked with the
/// mouse: the list's empty notice lay over them.
TEST_P(LumikoRanks, InTheHallTheFootButtonsOpenTheOnlineHallAndTheOlderRanks) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002283", "ranks-22");
  lumiko_->Sql("UPDATE users SET nickname = '小绿' WHERE mobile = '13900002283'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002283", "ranks-22");
  CloseServerNotice(app);
  struct Case {
    const char* button;
    const char* page;
    const char* shown;
    const char* close;
  };
  // Each round starts from the HUD again, because either button closes the leaderboard as it opens
  // its own page.
  for (const Case c : {Case{"open_hall", "OnlineHallView", "还没有同学分享世界", "hall_close"},
                       Case{"open_old_rank", "RankPage", "学科排行", "rank_close"}}) {
    SCOPED_TRACE(c.button);
    app.Click("ClickNewRank");
    app.UntilPage("NewRankView");
    // The notice has to be up before the click, since the test is about the buttons being
    // reachable while it is shown.
    app.Until("暂时还没有人上榜");
    Shot(app, "rank-hall-empty");
    app.Click(c.button);
    app.UntilPage(c.page);
    app.Until(c.shown);
    EXPECT_FALSE(host::FindPage("NewRankView"));
    Shot(app, fmt::format("rank-hall-{}", c.page));
    app.Click(c.close);
    app.UntilClosed(c.page);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoRanks, kLumikoScreens, ScreenName);

class LumikoOlderRanksAway : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  LumikoLocal lumiko_;
};

// A range or a choice whose ranking did not come says so, where an empty board would say that
// nobody is ranked; pressed again with the service back, it shows the board.
TEST_P(LumikoOlderRanksAway, ARankingThatDidNotComeIsNotShownAsAnEmptyBoard) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002284", "ranks-22");
  lumiko_->Sql("UPDATE users SET nickname = '小橙' WHERE mobile = '13900002284'");
  // Gives points to every user in the table, who is only the one just signed up. The expType 1
  // matches choose_1, pressed at the end.
  lumiko_->Sql(
      "INSERT INTO exps(userId, gameId, exp, expType, createdAt) "
      "SELECT id, 'c1', 730, 1, 'now' FROM users");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002284", "ranks-22");
  CloseServerNotice(app);
  app.Click("ClickNewRank");
  app.UntilPage("NewRankView");
  app.Click("open_old_rank");
  app.UntilPage("RankPage");
  app.Until("学科排行");
  const auto ranked = [] { return !Use<lumiko::RankPage>().userinfo.empty(); };
  app.Until(ranked);

  // Notices pile up in app.notices, so one press is judged by whether the count grows, not by
  // whether the text is there.
  const auto told = [&] {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };
  lumiko_.Stop();
  struct Case {
    const char* press;
  };
  for (const Case c : {Case{"range_2"}, Case{"range_1"}, Case{"choose_2"}}) {
    SCOPED_TRACE(c.press);
    // Taken before the click. From the second round on, the page's failure text may still stand
    // from the press before, and only a new notice proves that this press failed too.
    const auto before = told();
    app.Click(c.press);
    app.Until("排行榜暂时获取不到，请稍后再试");
    app.Until([&] { return told() > before; });
    EXPECT_FALSE(app.Shows("暂时还没有人上榜"));
    // The rows of the earlier choice must go as well, or they would stand under a range they do
    // not belong to.
    EXPECT_FALSE(ranked());
  }
  app.Shot(fmt::format("lumiko-old-rank-away-{}", GetParam().name));

  lumiko_.Restart();
  app.Click("choose_1");
  app.Until(ranked);
  EXPECT_FALSE(app.Shows("排行榜暂时获取不到，请稍后再试"));
  app.Shot(fmt::format("lumiko-old-rank-back-{}", GetParam().name));
  app.Click("rank_close");
  app.UntilClosed("RankPage");
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoOlderRanksAway, kEveryProfile, ProfileName);

class LumikoStandToEnd : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  LumikoLocal lumiko_;
};

// The quiz ranking's two days: the tab that is lit names the day whose rounds are listed, also
// when a press finds another under way or finds no service.
TEST_P(LumikoStandToEnd, TheDayThatIsLitIsTheDayListed) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002285", "ranks-22");
  lumiko_.SignUp("13900002286", "ranks-22");
  lumiko_->Sql("UPDATE users SET nickname = '今天的' WHERE mobile = '13900002285'");
  lumiko_->Sql("UPDATE users SET nickname = '昨天的' WHERE mobile = '13900002286'");
  // Gives the local date so many days back: day(0) is today, day(1) is 86400 seconds earlier,
  // yesterday. The service stores rounds under such a date.
  const auto day = [](std::int64_t back) {
    return FormatTime("%Y-%m-%d", ToLocalTime(UnixTime() - back * 86400));
  };
  // One pupil for each day, so the names listed tell by themselves which day's rounds are on the
  // page.
  lumiko_->Sql(
      "INSERT INTO quizRounds(userId, rounds, date, questionRound) SELECT id, 1, ?, 7 FROM users "
      "WHERE mobile = '13900002285'",
      {day(0)});
  lumiko_->Sql(
      "INSERT INTO quizRounds(userId, rounds, date, questionRound) SELECT id, 1, ?, 4 FROM users "
      "WHERE mobile = '13900002286'",
      {day(1)});
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002285", "ranks-22");
  CloseServerNotice(app);
  app.Click("ClickNewRank");
  app.UntilPage("NewRankView");
  app.Click("open_old_rank");
  app.UntilPage("RankPage");
  app.Click("show_stand_to_end");
  app.UntilPage("StandToEnd");
  const auto listed = [] {
    std::vector<std::string> names;
    for (const Value& row : host::FindPage("StandToEnd")->GetValue("steRows").Items())
      names.push_back(row["name"].TextOr());
    return names;
  };
  // Reads which tab is lit, apart from listed(), which reads the rows; the test is about the two
  // agreeing.
  const auto today = [] {
    return host::FindPage("StandToEnd")->GetValue("ste_today") == Value(true);
  };
  app.Until([&] { return listed() == std::vector<std::string>{"今天的"}; });
  app.Shot(fmt::format("lumiko-ste-today-{}", GetParam().name));
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("ste_day_2");
  app.Until([&] { return listed() == std::vector<std::string>{"昨天的"}; });
  EXPECT_FALSE(today());
  app.Shot(fmt::format("lumiko-ste-yesterday-{}", GetParam().name));
  // Two presses in a row: the second comes while the first is under way and is let go.
  const local::RequestFilter days{"GET", "/custom-questions/pass-count-rank"};
  const std::size_t asked = lumiko_->Requests(days).size();
  // Holding the answer keeps the first press under way. The wait for its request then makes sure
  // that the second press really comes in between.
  lumiko_->AddFault({.on = days, .kind = local::Fault::Kind::Hold});
  app.Click("ste_day_1");
  app.Until([&] { return lumiko_->Requests(days).size() > asked; });
  app.Click("ste_day_2");
  lumiko_->ReleaseHeld();
  app.Until([&] { return listed() == std::vector<std::string>{"今天的"}; });
  // Leaves time for a second request or a late change of tab to show itself before the checks that
  // neither happened.
  app.Advance(1s);
  EXPECT_TRUE(today()) << "yesterday lit over today's rounds";
  EXPECT_EQ(lumiko_->Requests(days).size(), asked + 1) << "the second press went out too";
  EXPECT_EQ(listed(), std::vector<std::string>{"今天的"});

  // A day that did not come leaves the day shown, lit; a page with none shown says so.
  lumiko_.Stop();
  app.Click("ste_day_2");
  app.Until([&] { return app.Shows(lumiko::api::kUnreachableNotice); });
  app.Advance(1s);
  EXPECT_TRUE(today());
  EXPECT_EQ(listed(), std::vector<std::string>{"今天的"});
  // Reopening the page with the service stopped gives the other case: there is no earlier day to
  // keep, so the failure text must appear and not the one for a day without rounds.
  app.Click("ste_close");
  app.UntilClosed("StandToEnd");
  app.Click("show_stand_to_end");
  app.UntilPage("StandToEnd");
  app.Until("排行榜暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("今天还没有人闯关，快去挑战吧"));
  app.Shot(fmt::format("lumiko-ste-away-{}", GetParam().name));
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());

  lumiko_.Restart();
  app.Click("ste_day_2");
  app.Until([&] { return listed() == std::vector<std::string>{"昨天的"}; });
  app.Advance(1s);
  EXPECT_FALSE(today());
  EXPECT_FALSE(app.Shows("排行榜暂时获取不到，请稍后再试"));
  // With the rows gone, pressing the day already lit must ask the service again, and the empty
  // text must name yesterday, not today.
  lumiko_->Sql("DELETE FROM quizRounds");
  app.Click("ste_day_2");
  app.Until("昨天没有人闯关");
  EXPECT_FALSE(app.Shows("今天还没有人闯关，快去挑战吧"));
  app.Shot(fmt::format("lumiko-ste-back-{}", GetParam().name));
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoStandToEnd, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
