/*
 * Tests the score formatting and answer parsing behind the leaderboards on hand-built values, then
 * drives the leaderboard, hall and feedback pages against a local service with two accounts. The
 * page tests share one pattern: put rows in the database with SQL, act on a page, wait for its
 * busy flag, a toast or the request log, then compare the page state and the queries that were
 * sent. Pages, model and notices are shared objects reached through `Use`, so what one step leaves
 * in them is the starting point of the next. Reading the request log also empties it, which makes
 * the order of the checks matter.
 */
#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Feedback/FeedbackPage.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankController.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankModel.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/RankEntries.h"
#include "Mod/Lumiko/cellar/GUI/OnlineHall/OnlineHallView.h"
#include "Mod/Lumiko/cellar/GUI/Researchers/Researchers.h"
#include "Mod/Lumiko/cellar/GUI/rank/RankPage.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/data/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Time.h"
#include "host/code/CodeAPI.h"
#include "host/core/Notices.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

class RankEntries : public test::RuntimeTest {};

TEST_F(RankEntries, ActivityTextsAndColumnFormats) {
  // Digits past the first decimal are cut, not rounded: 99999 / 10000 = 9.9999 gives "9.9w+", not
  // "10w+". A zero decimal is dropped, and 9999, just below the first unit, stays a plain number.
  for (const auto& [number, text] :
       {std::pair{9999.0, "9999"}, std::pair{10000.0, "1w+"}, std::pair{12000.0, "1.2w+"},
        std::pair{12345.0, "1.2w+"}, std::pair{99999.0, "9.9w+"}, std::pair{123456.0, "12.3w+"},
        std::pair{1000000.0, "100w+"}}) {
    EXPECT_EQ(rank::DigitalProcessing(number), text) << number;
  }
  // The width is a minimum. 12 is padded to four characters, while "1.2w+" already has five and
  // comes back whole. A whole double such as 7.0 prints without a decimal part.
  EXPECT_EQ(rank::FormatScope("%4s", 12), "  12");
  EXPECT_EQ(rank::FormatScope("%2s级", 5), " 5级");
  EXPECT_EQ(rank::FormatScope("%4s", "1.2w+"), "1.2w+");
  EXPECT_EQ(rank::FormatScope("%2s", 7.0), " 7");
}

Record Entry(bool top, int current, std::string name, int score) {
  return {{"is_top_n", top},
          {"current_user", current},
          {"score", score},
          {"user", Record{{"nickname", std::move(name)}}}};
}

TEST_F(RankEntries, OwnRowsOffTheListAndWithoutAnEntry) {
  // The third entry has `is_top_n` false, so it gives no row, but its `current_user` of 1 still
  // makes it the own row with its score of 10. The rankings of the rows come from their position,
  // hence "2" for the second.
  const auto older = ReadTopRanks(
      List{Entry(true, 0, "甲", 90), Entry(true, 0, "乙", 80), Entry(false, 1, "我", 10)}, "score");
  ASSERT_TRUE(older);
  ASSERT_EQ(older->rows.size(), 2u);
  EXPECT_EQ(older->rows[1].ranking, "2");
  EXPECT_EQ(older->self, (SelfRank{"未上榜", "我", 10, true}));

  // The total ranking shows the total, though the entry carries the week's too.
  const auto family = ReadFamilyRanks(List{Record{{"name", "一班"},
                                                  {"weekly_activity", 500},
                                                  {"total_activity", 123456},
                                                  {"is_my_school", true}}},
                                      "total_activity");
  ASSERT_TRUE(family);
  // The school is listed as a row and is also the own entry, yet its own ranking still reads as
  // unranked. The score is formatted too: 123456 becomes "12.3w+".
  EXPECT_EQ(family->self, (SelfRank{"未上榜", "一班", "12.3w+", true}));
  EXPECT_EQ(family->rows[0].scopeValue, Value("12.3w+"));

  const Record winner{{"user", Record{{"id", 5}, {"nickname", "甲"}}}, {"win_count", 3}};
  // The own row is found by comparing the user id with the text passed in. "9" matches nobody and
  // there is no `current` record to fall back on, so the placeholder is left; "5" below matches
  // the numeric id 5 and takes its position, "1".
  const auto none = ReadWinRanks(Record{{"rank", List{winner}}}, "9");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->self, SelfRank::Placeholder());
  EXPECT_EQ(ReadWinRanks(Record{{"rank", List{winner}}}, "5")->self,
            (SelfRank{"1", "甲", 3, true}));
  // With no match in `rank`, the name and count come from `current`. Zero wins is a real result
  // here and must not turn into the placeholder.
  EXPECT_EQ(ReadWinRanks(
                Record{{"rank", List{}},
                       {"current", Record{{"user", Record{{"nickname", "我"}}}, {"win_count", 0}}}},
                "9")
                ->self,
            (SelfRank{"未上榜", "我", 0, true}));
  // An answer of another shape is a failure, not an empty ranking.
  EXPECT_FALSE(ReadTopRanks(Record{}, "score"));
  EXPECT_FALSE(ReadWinRanks(List{}, "5"));
}

/// The leaderboards, the hall and the feedback page against the service, signed in.
class RankPages : public test::LumikoTest {
 protected:
  // The order of the sign-ups matters: the SQL in the tests refers to the first account as user 1
  // and to the second as user 2. The last call makes user 1 the current one at the start of each
  // test.
  void SetUp() override {
    LumikoTest::SetUp();
    SignUp("13800002281", "ranks-1");
    SignUp("13800002282", "ranks-2");
    SignIn("13800002281", "ranks-1");
  }

  static void SignIn(const std::string& mobile, const std::string& password) {
    // A failed ASSERT in a helper returns from the helper only; the test that called it goes on
    // and is reported as failed.
    ASSERT_TRUE(test::LogInWithPassword(mobile, password));
  }

  /// The requests to `path` since the last call, each with its query.
  std::vector<std::string> Sent(std::string_view path) {
    // A request without a query adds an empty string, so `{""}` means one plain request and an
    // empty vector means none.
    std::vector<std::string> sent;
    for (const auto& request : lumiko_->Requests()) {
      if (request.rawPath.ends_with(path)) sent.push_back(request.rawQuery);
    }
    // This drops the whole log, not just the matches for `path`. Requests to another path must be
    // read before this call or they are lost.
    lumiko_->ClearRequests();
    return sent;
  }

  static std::vector<std::string> Toasts() {
    std::vector<std::string> texts;
    for (const host::Notice& notice : Use<host::Notices>().Shown()) texts.push_back(notice.text);
    return texts;
  }

  /// Opens the leaderboard at a selection and waits until it has stopped loading.
  static void Open(const Value& parent, const Value& child) {
    // A static function can't reach the `view` member, so the page is looked up again.
    NewRankView& view = Use<NewRankView>();
    view.Create();
    view.ShowWindowPage(parent, child);
    // Returns at once when nothing is loading, as after an answer from the cache or refused
    // arguments.
    WaitUntil([&] { return !view.isLoading; });
  }

  NewRankView& view = Use<NewRankView>();
  NewRankModel& model = Use<NewRankModel>();
};

TEST_F(RankPages, AnswersAreCachedPerMenuAndRangeAndNotForTheNextUser) {
  lumiko_->Sql(
      "INSERT INTO exps(userId, gameId, exp, expType, createdAt) VALUES "
      "(1, 'g', 250, 1, 'now'), (2, 'g', 420, 1, 'now')");
  // Removes the requests made while signing in, so the checks below count only what the page
  // sends.
  lumiko_->ClearRequests();
  Open(3, 1);
  ASSERT_EQ(model.pageTableData.size(), 2u);
  // User 2 leads: 420 is shown as 5, and the current user's 250 as 3, which puts them second.
  EXPECT_EQ(model.pageTableData[0].scopeValue, Value(5));
  EXPECT_EQ(model.selfRankingData, (SelfRank{"2", "", 3, true}));
  Open(3, 1);
  // Two openings, one request: the second was answered from the cache.
  EXPECT_EQ(Sent("/user-exps/ranks/1"), std::vector<std::string>{""});

  // World, friends, world: the cache holds one range.
  view.OnTabClick("2");
  WaitUntil([&] { return !view.isLoading; });
  view.OnTabClick("1");
  WaitUntil([&] { return !view.isLoading; });
  // Going to friends replaced the cached world answer, so returning to the world had to ask again.
  EXPECT_EQ(Sent("/user-exps/ranks/1"), (std::vector<std::string>{"friend=1", ""}));
  // The selected item again sends nothing.
  view.OnTabClick("1");
  EXPECT_TRUE(Sent("/user-exps/ranks/1").empty());

  // The survey is fetched on every selection; the newer games send no range.
  Open(1, 6);
  Open(1, 6);
  EXPECT_EQ(Sent("/temporary-rank/list"), (std::vector<std::string>{"game_type=3", "game_type=3"}));
  Open(1, 1);
  EXPECT_EQ(Sent("/game-scores/ranks"),
            std::vector<std::string>{"game_name=parkour&game_limited_time_rank_config_id=0"});

  SignIn("13800002282", "ranks-2");
  Open(3, 1);
  EXPECT_EQ(Sent("/user-exps/ranks/1").size(), 1u);
  // The same selection now asks the service once more, and the own row belongs to the new user:
  // first, with 5.
  EXPECT_EQ(model.selfRankingData, (SelfRank{"1", "", 5, true}));
}

TEST_F(RankPages, AnAnswerIsKeptForTheMenuAndUserThatAskedAndShownOnlyToThem) {
  lumiko_->Sql(
      "INSERT INTO gameScores(userId, gameId, score, timestamp, createdAt) VALUES "
      "(1, 'parkour', 1200, 0, 'now'), (1, 'monopoly', 77, 0, 'now')");
  // Holding the first menu's answer lets the second menu's request overtake it, which fixes the
  // order of two answers that would otherwise race.
  lumiko_->AddFault({.on = {"GET", "game_name=parkour"}, .kind = local::Fault::Kind::Hold});
  view.Create();
  view.ShowWindowPage();
  // The request must have reached the service before the menu changes; otherwise there might be no
  // held answer to come late.
  WaitUntil([&] { return !lumiko_->Requests({.target = "game_name=parkour"}).empty(); });
  view.onChildMenuClick("2");
  WaitUntil([&] { return !view.isLoading; });
  lumiko_->ReleaseHeld();
  WaitUntil([&] { return model.Child("1", "1")->cacheData.contains(1); });
  // The late 1200 went into its own menu's cache without replacing the 77 on screen.
  ASSERT_EQ(model.pageTableData.size(), 1u);
  EXPECT_EQ(model.pageTableData[0].scopeValue, Value(77));
  EXPECT_EQ(model.Child("1", "1")->cacheData.at(1).pageTableData.at(0).scopeValue, Value(1200));
  EXPECT_EQ(model.Child("1", "2")->cacheData.at(1).pageTableData.at(0).scopeValue, Value(77));
  // Back at the first menu, its answer comes from the cache.
  lumiko_->ClearRequests();
  view.onChildMenuClick("1");
  // Checked without waiting: an answer from the cache is shown within the click itself.
  EXPECT_FALSE(view.isLoading);
  EXPECT_EQ(model.pageTableData.at(0).scopeValue, Value(1200));
  EXPECT_TRUE(Sent("/game-scores/ranks").empty());

  // An answer that comes after another user has signed in is neither shown nor kept.
  lumiko_->AddFault({.on = {"GET", "game_name=monopoly"}, .kind = local::Fault::Kind::Hold});
  // Without this the click would be served from the cache, and no request would be there to hold.
  model.Child("1", "2")->cacheData.clear();
  view.onChildMenuClick("2");
  WaitUntil([&] { return !lumiko_->Requests({.target = "game_name=monopoly"}).empty(); });
  SignIn("13800002282", "ranks-2");
  Open(3, 1);
  lumiko_->ReleaseHeld();
  // That something did not happen can be checked only after the released answer has had its chance
  // to be handled.
  test::WaitForNetwork();
  EXPECT_TRUE(model.Child("1", "2")->cacheData.empty());
  // The second user has no experience rows in this test, so their own row is the placeholder.
  EXPECT_EQ(model.selfRankingData, SelfRank::Placeholder());
}

TEST_F(RankPages, WorldProgramsOpenTheLeaderboardAndReadTheShortGamesRanking) {
  Lifetime registered;
  NewRankView::Register(registered);
  Researchers::AddCodeGlobals();
  const Value open = Use<host::CodeAPI>().Functions()["RankPage"]["OpenRankPage"];
  ASSERT_TRUE(open.IsFunction());
  open.Call({3, 6});
  WaitUntil([&] { return !view.isLoading; });
  EXPECT_EQ(view.selectedParentMenuIndex, "3");
  EXPECT_EQ(view.selectedChildMenuIndex, "6");
  EXPECT_NE(host::FindPage("NewRankView"), nullptr);
  EXPECT_THAT(Toasts(), testing::Not(testing::Contains("即将开放")));

  // The ranking is a record whose entries lie under `rank`: the first holds the most wins.
  EXPECT_EQ(CommonFunc::GetTemporaryank(2), 0);
  lumiko_->Sql(
      "INSERT INTO temporaryRanks(userId, gameType, winCount) VALUES (1, 2, 3), (2, 2, 7)");
  // User 1 is signed in with 3 wins, but the result is 7: the highest count in the ranking, not
  // the caller's own. A game type without rows gives 0.
  EXPECT_EQ(CommonFunc::GetTemporaryank(2), 7);
  EXPECT_EQ(CommonFunc::GetTemporaryank(4), 0);
  // A bare list in `data`, without the `rank` record, is read as well.
  lumiko_->AddFault({.on = {"GET", "/temporary-rank/list"},
                     .status = 200,
                     .body = R"({"code": 200, "data": [{"win_count": 5}]})"});
  EXPECT_EQ(CommonFunc::GetTemporaryank(2), 5);
}

TEST_F(RankPages, OpeningChecksItsArgumentsAndAFailureEmptiesTheOwnRow) {
  // Starting from 3 and 6 gives the refused calls below a selection they could visibly disturb;
  // child 6 must survive each of them.
  Open(3, 6);
  EXPECT_EQ(view.selectedParentMenuIndex, "3");
  EXPECT_EQ(view.selectedChildMenuIndex, "6");
  // Whole numbers that name no menu item get the out-of-range toast. Zero, text and fractions get
  // the invalid-argument toast, even the text "1", although the view keeps its own indices as
  // text.
  for (const auto& [parent, child, toast] :
       {std::tuple{Value(2), Value(3), "打开排行榜参数越界"},
        std::tuple{Value(4), Value(1), "打开排行榜参数越界"},
        std::tuple{Value(0), Value(1), "打开排行榜参数不合法"},
        std::tuple{Value("1"), Value("1"), "打开排行榜参数不合法"},
        std::tuple{Value(1.5), Value(1), "打开排行榜参数不合法"}}) {
    view.ShowWindowPage(parent, child);
    EXPECT_EQ(Toasts().back(), toast) << parent.ToString();
    EXPECT_EQ(view.selectedChildMenuIndex, "6");
  }
  // One argument is ignored: the selection after Create.
  Open(1, Value());
  EXPECT_EQ(view.selectedParentMenuIndex, "1");
  EXPECT_EQ(view.selectedChildMenuIndex, "1");

  view.onChildMenuClick("2");
  view.OnTabClick("2");
  WaitUntil([&] { return !view.isLoading; });
  // The HTTP status is 200, so the failure is visible only in the body's `code`.
  lumiko_->AddFault({.on = {"GET", "/game-scores/ranks"},
                     .status = 200,
                     .body = R"({"code": 500, "message": "忙", "data": []})"});
  view.onChildMenuClick("3");
  WaitUntil([&] { return !view.isLoading; });
  EXPECT_EQ(view.selectedTabIndex, "2");
  EXPECT_EQ(Toasts().back(), "请求竞技排行数据错误，请重新打开界面");
  // After a failure the own row has no value at all, which is different from the placeholder of a
  // user without a score.
  EXPECT_FALSE(model.selfRankingData.has_value());
  EXPECT_TRUE(model.pageTableData.empty());
  // Another parent starts at its first child in the world.
  view.onParentMenuClick("2");
  EXPECT_EQ(view.selectedTabIndex, "1");
  EXPECT_EQ(view.selectedChildMenuIndex, "1");
  EXPECT_FALSE(view.isCurrentTabShow());
}

TEST_F(RankPages, OlderPagesWaitForTheServiceAndTheQuizRankingTakesOneRequestAtATime) {
  lumiko_->Sql(
      "INSERT INTO schools(name, weeklyActivity, totalActivity, createdAt) VALUES "
      "('一班', 30000, 40000, 'now')");
  lumiko_->ClearRequests();
  RankPage& page = Use<RankPage>();
  const RankPage::Lists subject = page.GetSubjectItem(13, 2);
  EXPECT_EQ(Sent("/user-exps/ranks/13"), std::vector<std::string>{"friend=1"});
  EXPECT_TRUE(subject.rows.empty());
  ASSERT_EQ(subject.own.size(), 1u);
  EXPECT_EQ(subject.own[0]["rank"], Value("未上榜"));
  const RankPage::Lists schools = page.GetSchoolyardItem("week");
  ASSERT_EQ(schools.rows.size(), 1u);
  // The weekly 30000 gives "3w+"; the total of 40000 would have given "4w+". An unknown period
  // such as "month" gives no rows.
  EXPECT_EQ(schools.rows[0]["score"], Value("3w+"));
  EXPECT_TRUE(page.GetSchoolyardItem("month").rows.empty());

  // A selection that isn't a number starts no request, so the busy flag stays down.
  page.GetRankTable("today", {});
  EXPECT_FALSE(page.is_get_sterank_info);
  page.GetRankTable(2, {});
  // The request for 2 is still running, so this call is dropped. The single query below therefore
  // carries the date of selection 2, which is yesterday.
  page.GetRankTable(1, {});
  WaitUntil([&] { return !page.is_get_sterank_info; });
  const auto sent = Sent("/custom-questions/pass-count-rank");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "date=" + FormatTime("%Y-%m-%d", ToLocalTime(UnixTime() - 86400)));
  EXPECT_TRUE(page.ste_show_empty_content);
}

TEST_F(RankPages, OlderPagesOpenAfterTheirRankingAndAskForTheActivitiesOncePerRun) {
  lumiko_->AddFault({.on = {"GET", "/game-scores/limited-time-lists"},
                     .status = 500,
                     .body = R"({"code": 500, "data": null})"});
  lumiko_->ClearRequests();
  RankPage& page = Use<RankPage>();
  page.ShowPage(2);
  ASSERT_TRUE(page.ui && page.ui->IsVisible());
  // `ShowPage` has already fetched the ranking when it returns, so no wait is needed. Reading the
  // log here also clears it, so the later check for activity requests sees only new ones.
  EXPECT_EQ(Sent("/game-scores/ranks"),
            std::vector<std::string>{"game_name=parkour&game_limited_time_rank_config_id=0"});
  ASSERT_EQ(page.myinfo.size(), 1u);
  EXPECT_EQ(page.myinfo[0]["rank"], Value("未上榜"));
  WaitUntil([&] { return !Toasts().empty() && Toasts().back() == "获取活动列表失败"; });
  EXPECT_EQ(page.ShowActivityNavig, 0);
  // Not asked again, and without an activity its page does not open.
  page.ShowPage(4);
  page.ShowPage(3);
  Settle();
  EXPECT_TRUE(Sent("/game-scores/limited-time-lists").empty());
  EXPECT_FALSE(page.ui.has_value());
}

TEST_F(RankPages, TheHallAppendsPagesAndARefusedRoomIsNotJoined) {
  for (int i = 1; i <= 14; ++i) {
    lumiko_->Sql(
        "INSERT INTO ugcWorlds(userId, name, category, fileUrl, createdAt) VALUES "
        "(2, ?, ?, 'http://127.0.0.1/w.zip', 'now')",
        {fmt::format("世界{}", i), i % 2 + 1});
  }
  OnlineHallView& hall = Use<OnlineHallView>();
  hall.OnInit();
  // A second list while one runs sends nothing of its own.
  hall.GetRoomList({}, false);
  WaitUntil([&] { return !hall.requestLock; });
  // The first page holds 12 of the 14 worlds; page 2 adds the remaining two to the same list.
  EXPECT_EQ(hall.room_list.size(), 12u);
  hall.GetRoomList(Record{{"page", 2}}, false);
  WaitUntil([&] { return !hall.requestLock; });
  EXPECT_EQ(hall.room_list.size(), 14u);
  EXPECT_EQ(hall.pagination["current_page"], Value(2));
  EXPECT_EQ(Sent("/new-ugc/list").size(), 2u);
  hall.SwitchTab("2");
  WaitUntil([&] { return !hall.requestLock; });
  // Switching the tab replaces the list instead of adding to it: seven worlds, not 21.
  EXPECT_EQ(hall.room_list.size(), 7u);
  EXPECT_EQ(Sent("/new-ugc/list"), std::vector<std::string>{"category=2"});

  lumiko_->AddFault({.on = {"GET", "/new-ugc/show"},
                     .status = 200,
                     .body = R"({"code": 403, "message": "no", "data": null})"});
  hall.ShowPage();
  hall.JoinRoom(1);
  WaitUntil([&] { return !Toasts().empty() && Toasts().back() == "进入房间失败"; });
  // The refusal leaves the hall open, so the player can pick another room.
  EXPECT_TRUE(hall.popui.has_value());
  hall.ClosePage();
}

TEST_F(RankPages, FeedbackIsCheckedCountedInCharactersAndARefusalInTheBodyFails) {
  FeedbackPage& feedback = Use<FeedbackPage>();
  EXPECT_FALSE(feedback.submit("text"));
  // Content made only of ASCII whitespace counts as empty.
  EXPECT_FALSE(feedback.submit(Record{{"content", " \n\t \v\f"}}));
  EXPECT_EQ(Toasts().back(), "请输入反馈内容");
  std::string hundred;
  // Each of these characters takes three bytes in UTF-8. The 300 bytes pass and one more character
  // fails, so the limit of 100 counts characters, not bytes.
  for (int i = 0; i < 100; ++i) hundred += "好";
  EXPECT_FALSE(feedback.submit(Record{{"content", hundred + "好"}}));
  EXPECT_EQ(Toasts().back(), "提交失败，字数超过限制");
  // True means only that the text was accepted for sending; the outcome arrives later as a toast.
  ASSERT_TRUE(feedback.submit(Record{{"content", hundred}, {"kind", "bug"}}));
  WaitUntil([&] { return Toasts().back() == "提交成功，感谢您的反馈"; });
  // Full-width blanks are text.
  ASSERT_TRUE(feedback.submit(Record{{"content", "　　"}}));
  // The success toast of the first submission is already showing, so waiting for the same text
  // would prove nothing. The row count does.
  WaitUntil(
      [&] { return lumiko_->Sql("SELECT COUNT(*) FROM feedbacks")[0]["COUNT(*)"] == Value(2); });
  // One goes at a time: the next is taken once this one's answer has come.
  WaitUntil([&] { return net::PendingRequestCount() == 0; });
  Settle();
  // The oldest row is the first submission, the one that carried `kind`. The record is stored as
  // JSON text and has to be decoded.
  const Value record =
      json::Decode(
          lumiko_->Sql("SELECT record FROM feedbacks ORDER BY id LIMIT 1")[0]["record"].TextOr())
          .ValueOr(Value());
  EXPECT_EQ(record["kind"], Value("bug"));
  EXPECT_EQ(record["back_device"], Value("Device: Board: Model: Manufacturer:"));
  EXPECT_EQ(record["device_system_version"], Value(""));
  EXPECT_TRUE(record["back_world_id"].IsNil());

  lumiko_->AddFault({.on = {"POST", "/feedback"},
                     .status = 200,
                     .body = R"({"code": 429, "message": "反馈太频繁了", "data": null})"});
  EXPECT_TRUE(feedback.submit(Record{{"content", "再来一次"}}));
  // The service's own message is shown, in the red colour, rather than a fixed text.
  WaitUntil([&] { return Toasts().back() == "反馈太频繁了"; });
  EXPECT_EQ(Use<host::Notices>().Shown().back().color, host::kNoticeRed);
}

}  // namespace
}  // namespace tovimar::lumiko
