#include <csignal>
#include <limits>

#include <gmock/gmock.h>

#include "engine/data/Json.h"
#include "engine/data/Jwt.h"
#include "engine/data/PlayToken.h"
#include "engine/data/Sqlite.h"
#include "engine/net/HttpClient.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

/// The real education service, asked by a client that keeps none of the client's rules: it has an
/// account of its own and sends what it likes.
class OutsideClient : public RuntimeTest {
 protected:
  OutsideClient()
      : service_(
            {Program("lumiko-local"), "--data", data_.Path().string(), "--port", port_.Text()}) {}

  void SetUp() override { ASSERT_TRUE(service_.WaitForText("lumiko-local serves")); }

  net::HttpResponse Ask(const std::string& method, std::string_view path, const Value& body,
                        const std::string& token) const {
    net::HttpRequest request{
        .method = method,
        .url = fmt::format("http://127.0.0.1:{}/api/game{}", port_.Number(), path),
        .headers = {{"Content-Type", "application/json"}},
        .body = body.IsNil() ? std::string() : json::Encode(body)};
    if (!token.empty()) request.headers["Authorization"] = "Bearer " + token;
    return net::FetchAndWait(request);
  }
  Value Data(const std::string& method, std::string_view path, const Value& body,
             const std::string& token) const {
    return json::Decode(Ask(method, path, body, token).body).ValueOr(Value())["data"];
  }
  std::string Visitor(std::string_view id) const {
    return Data("POST", "/users/visitor-login", Record{{"visitor_id", id}, {"app_market", "t"}},
                {})["token"]
        .TextOr();
  }
  double Coins(const std::string& token) const {
    const Value profile = Data("GET", "/users/profile", {}, token);
    for (const Value& wallet : profile["user_wallets"].Items()) {
      if (wallet["currency_id"] == Value(1)) return wallet["amount"].ToNumber().value_or(0);
    }
    return 0;
  }

  TempFolder data_;
  ReservedPort port_;
  Process service_;
};

TEST_F(OutsideClient, AnAwardPointPaysEachUserOnceADay) {
  const std::string mine = Visitor("v1");
  const std::string other = Visitor("v2");
  const Record point{{"courseware_id", 12}, {"sort", 1}};
  ASSERT_EQ(Ask("POST", "/user-awards", point, mine).status, 200);
  const double earned = Coins(mine);
  ASSERT_GT(earned, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Ask("POST", "/user-awards", point, mine).status, 409);
  EXPECT_EQ(Coins(mine), earned);
  // Another who reaches the same point is given its award.
  EXPECT_EQ(Ask("POST", "/user-awards", point, other).status, 200);
  EXPECT_EQ(Coins(other), earned);
  // The course played again on a later day pays again, once.
  {
    auto database = sqlite::Database::Open(data_.Path() / "lumiko.db");
    ASSERT_TRUE(database) << database.Message();
    ASSERT_TRUE(
        database->Execute("UPDATE userAwards SET createdAt = "
                          "strftime('%Y-%m-%dT%H:%M:%S.000Z', createdAt, '-1 day')"));
  }
  EXPECT_EQ(Ask("POST", "/user-awards", point, mine).status, 200);
  EXPECT_EQ(Ask("POST", "/user-awards", point, mine).status, 409);
  EXPECT_EQ(Coins(mine), 2 * earned);
}

// A pupil who had run a course himself got nothing of its awards in a live lesson of it on the
// same day: 409, which the code API gives the lesson's program as a failed award.
TEST_F(OutsideClient, ALiveLessonOfACoursePaysItsAwardsOnceMoreThatDay) {
  const std::string teacher = Visitor("teacher");
  const std::string pupil = Visitor("pupil");
  const Record point{{"courseware_id", 12}, {"sort", 1}};
  {
    auto database = sqlite::Database::Open(data_.Path() / "lumiko.db");
    ASSERT_TRUE(database) << database.Message();
    ASSERT_TRUE(database->Execute("UPDATE users SET isEmployee = 1 WHERE visitorId = 'teacher'"));
  }
  const auto open = [&](int world) {
    const Value room = Data("POST", "/class-room/store",
                            Record{{"wev_ora_id", world}, {"room_name", "三班"}}, teacher);
    return room["match_code"].ToString();
  };
  const auto enter = [&](const std::string& code) {
    return Ask("GET", "/class-room/enter?match_code=" + code, {}, pupil).status;
  };
  // Courseware 12 is the course world of project 21011; the next course is 21012's.
  const std::string lesson = open(21011), otherCourse = open(21012);

  ASSERT_EQ(Ask("POST", "/user-awards", point, pupil).status, 200) << "his own run";
  const double earned = Coins(pupil);
  // In a lesson of another course the point is his own run's again.
  ASSERT_EQ(enter(otherCourse), 200);
  EXPECT_EQ(Ask("POST", "/user-awards", point, pupil).status, 409);
  // In the lesson of its course it pays once, and only once however often the program asks.
  ASSERT_EQ(enter(lesson), 200);
  EXPECT_EQ(Ask("POST", "/user-awards", point, pupil).status, 200);
  EXPECT_EQ(Ask("POST", "/user-awards", point, pupil).status, 409);
  ASSERT_EQ(enter(lesson), 200) << "back after a crash";
  EXPECT_EQ(Ask("POST", "/user-awards", point, pupil).status, 409);
  EXPECT_EQ(Coins(pupil), 2 * earned);
  // Out of the room, his own runs that day have had theirs.
  const Value room = Data("GET", "/class-room/enter?match_code=" + lesson, {}, pupil);
  const Record left{{"room_id", room["id"]},
                    {"entry_at", "2026-12-30 10:00:00"},
                    {"leave_at", "2026-12-30 11:00:00"}};
  ASSERT_EQ(Ask("POST", "/class-room/log", left, pupil).status, 200);
  EXPECT_EQ(Ask("POST", "/user-awards", point, pupil).status, 409);
  EXPECT_EQ(Coins(pupil), 2 * earned);
}

// Wrong match codes were counted by user alone, and anyone may make visitors at will: from one
// address 400 new visitors tried five codes each, 2,000 codes in 3 s, all 900,000 in some twenty
// minutes.
TEST_F(OutsideClient, VisitorsMadeAtWillBringTheirAddressNoMoreFreeCodes) {
  const std::string teacher = Visitor("teacher");
  {
    auto database = sqlite::Database::Open(data_.Path() / "lumiko.db");
    ASSERT_TRUE(database) << database.Message();
    ASSERT_TRUE(database->Execute("UPDATE users SET isEmployee = 1 WHERE visitorId = 'teacher'"));
  }
  const std::string code =
      Data("POST", "/class-room/store", Record{{"wev_ora_id", 21011}, {"room_name", "三班"}},
           teacher)["match_code"]
          .ToString();
  const std::string wrong = code == "100000" ? "100001" : "100000";
  const auto enter = [&](std::string_view visitor, const std::string& tried) {
    return Ask("GET", "/class-room/enter?match_code=" + tried, {}, Visitor(visitor)).status;
  };
  // A class types the code as it was wrongly given: each pupil is told that there is no such room.
  for (int pupil = 0; pupil < 60; ++pupil) {
    ASSERT_EQ(enter(fmt::format("pupil{}", pupil), wrong), 404) << pupil;
  }
  // So are the codes that a school's classes mistype in a quarter of an hour, one each.
  std::vector<std::string> codes;
  for (int next = 100002; codes.size() < 49; ++next) {
    if (std::to_string(next) != code) codes.push_back(std::to_string(next));
  }
  for (std::size_t visitor = 0; visitor < codes.size(); ++visitor) {
    ASSERT_EQ(enter(fmt::format("farm{}", visitor), codes[visitor]), 404) << visitor;
  }
  // Beyond them a further visitor waits, even with the right code, as he would after five wrong
  // codes of his own.
  EXPECT_EQ(enter("farm49", wrong), 409);
  EXPECT_EQ(enter("farm50", code), 409);
}

TEST_F(OutsideClient, ADatabaseOfTheSchemaBeforeMembershipKeepsItsAccounts) {
  constexpr char kBoy03[] = "character/CC/02human/paperman/boy03.x";
  const std::string mine = Visitor("v1");
  ASSERT_EQ(Ask("PUT", "/users/profile", Record{{"nickname", "小明"}, {"gender", 1}}, mine).status,
            200);
  service_.Signal(SIGTERM);
  ASSERT_TRUE(service_.Wait());
  {
    // The file as the service left it before accounts had a membership.
    auto database = sqlite::Database::Open(data_.Path() / "lumiko.db");
    ASSERT_TRUE(database) << database.Message();
    ASSERT_TRUE(database->Execute("ALTER TABLE users DROP COLUMN isVip"));
    ASSERT_TRUE(database->Execute("ALTER TABLE userAwards DROP COLUMN roomId"));
    ASSERT_TRUE(database->Execute("UPDATE skins SET itemPath = ? WHERE id = 8", {kBoy03}));
    ASSERT_TRUE(database->Execute("PRAGMA user_version = 22"));
  }
  Process again({Program("lumiko-local"), "--data", data_.Path().string(), "--port", port_.Text()});
  ASSERT_TRUE(again.WaitForText("lumiko-local serves"));
  const Value profile = Data("GET", "/users/profile", {}, mine);
  EXPECT_EQ(profile["nickname"], Value("小明"));
  EXPECT_EQ(profile["isVip"], Value(false));
  // The older chooser's figures are every pupil's, also where the reward skin was one of them.
  EXPECT_EQ(
      Ask("PUT", "/users/profile", Record{{"player_info", Record{{"asset", kBoy03}}}}, mine).status,
      200);
}

TEST_F(OutsideClient, ANameThatTheAccountHasChangesOnlyAsARenamePaysForIt) {
  const std::string mine = Visitor("v1");
  const auto rename = [&](const Record& body) {
    return Ask("PUT", "/users/profile", body, mine).status;
  };
  const auto name = [&] { return Data("GET", "/users/profile", {}, mine)["nickname"]; };
  // The role's first name, then the first rename, are free.
  ASSERT_EQ(rename({{"nickname", "小明"}, {"gender", 1}}), 200);
  ASSERT_EQ(rename({{"nickname", "小明明"}, {"gender", 1}, {"renametype", true}}), 200);
  ASSERT_EQ(name(), Value("小明明"));
  // Later ones cost coins that a new account lacks, with the dialog's mark or without it.
  for (const Value& mark : {Value(), Value(false), Value(true)}) {
    Record body{{"nickname", "王老师"}, {"gender", 1}};
    if (!mark.IsNil()) body.Set("renametype", mark);
    EXPECT_EQ(rename(body), 400) << json::Encode(mark);
  }
  EXPECT_EQ(name(), Value("小明明"));
  EXPECT_EQ(rename({{"nickname", "小明明"}, {"gender", 2}}), 200) << "the same name is no rename";
}

TEST_F(OutsideClient, ExperienceBeyondEveryLevelNeitherWrapsNorBreaksTheSubjectRanks) {
  const std::string mine = Visitor("v1");
  const std::string other = Visitor("v2");
  const auto add = [&](const std::string& token, std::string_view exp) {
    net::HttpRequest request{
        .method = "POST",
        .url = fmt::format("http://127.0.0.1:{}/api/game/users/exps", port_.Number()),
        .headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}},
        .body = fmt::format(R"({{"exp": {}, "exp_type": 1, "game_id": 12}})", exp)};
    return net::FetchAndWait(request).status;
  };
  EXPECT_EQ(add(mine, "1e400"), 400) << "no number holds it";
  ASSERT_EQ(add(mine, "1e308"), 200);
  ASSERT_EQ(add(mine, "1e308"), 200);
  ASSERT_EQ(add(other, "250"), 200);
  ASSERT_EQ(add(other, "-1000"), 200);

  const Value ranks = Data("GET", "/user-exps/ranks/1", {}, other);
  ASSERT_EQ(ranks.Items().size(), 2U) << json::Encode(ranks);
  EXPECT_EQ(ranks.At(0)["current_level"], Value(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(ranks.At(1)["current_level"], Value(1)) << "no level below the first";
}

TEST_F(OutsideClient, AClassroomCountsOnlyThePassesAndAnswersOfThoseWhoEnteredIt) {
  const std::string teacher = Visitor("teacher");
  const std::string pupil = Visitor("pupil");
  const std::string outsider = Visitor("outsider");
  {
    auto database = sqlite::Database::Open(data_.Path() / "lumiko.db");
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->Execute("UPDATE users SET isEmployee = 1 WHERE visitorId = 'teacher'"));
  }
  const Value room =
      Data("POST", "/class-room/store", Record{{"wev_ora_id", 1}, {"room_name", "数学"}}, teacher);
  const Value roomId = room["id"];
  ASSERT_FALSE(roomId.IsNil());
  ASSERT_EQ(
      Ask("GET", fmt::format("/class-room/enter?match_code={}", room["match_code"].ToString()), {},
          pupil)
          .status,
      200);
  const Value pupilId = Data("GET", "/users/profile", {}, pupil)["id"];
  ASSERT_EQ(Ask("POST", "/class-room/supplement",
                Record{{"room_id", roomId}, {"user_id", pupilId}, {"group", 2}}, teacher)
                .status,
            200);

  EXPECT_EQ(
      Ask("POST", "/class-room/pass", Record{{"room_id", roomId}, {"group", 1}}, outsider).status,
      400);
  EXPECT_EQ(Ask("POST", "/class-room/pass", Record{{"room_id", 999}}, pupil).status, 404);
  ASSERT_EQ(
      Ask("POST", "/class-room/pass", Record{{"room_id", roomId}, {"group", 1}}, pupil).status,
      200);
  const auto rank = [&](int group) {
    return Data("GET",
                fmt::format("/class-room/get-rank?room_id={}&group={}", roomId.ToString(), group),
                {}, pupil)["group_rank"];
  };
  EXPECT_EQ(rank(2), Value(1));
  EXPECT_EQ(rank(1), Value(0));

  // A right answer's place is among the room's people only.
  const auto answer = [&](const std::string& token) {
    return Ask("POST", "/answers",
               Record{{"question_id", 12}, {"is_right", 1}, {"room_id", roomId}}, token)
        .status;
  };
  EXPECT_EQ(answer(outsider), 400);
  ASSERT_EQ(answer(pupil), 200);
  const Value results =
      Data("GET", fmt::format("/class-room/class-over?room_id={}", roomId.ToString()), {}, teacher);
  ASSERT_EQ(results.Items().size(), 1U) << json::Encode(results);
  EXPECT_EQ(results.At(0)["rank_total"], Value(1)) << "the first right answer";
}

// The room's places travel signed in the play tokens of its people, so that the lesson's world
// opens where the whole room fits.
TEST_F(OutsideClient, APupilsPlayTokenNamesTheRoomsWorldCodeAndPlaces) {
  const std::string teacher = Visitor("teacher");
  const std::string pupil = Visitor("pupil");
  {
    auto database = sqlite::Database::Open(data_.Path() / "lumiko.db");
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->Execute("UPDATE users SET isEmployee = 1 WHERE visitorId = 'teacher'"));
  }
  const Value room =
      Data("POST", "/class-room/store",
           Record{{"wev_ora_id", 7}, {"room_name", "数学"}, {"person_limit", 30}}, teacher);
  const std::string code = room["match_code"].ToString();
  ASSERT_EQ(Ask("GET", "/class-room/enter?match_code=" + code, {}, pupil).status, 200);
  play_token::Verifier verifier;
  ASSERT_TRUE(verifier.AddKey("lumiko", Ask("GET", "/online/play-token/key", {}, {}).body));
  const std::string token = Data("POST", "/online/play-token", {}, pupil)["token"].TextOr();
  // At the service's own time, which its clock keeps.
  const auto issued = std::chrono::seconds(jwt::Decode(token).value()["iat"].AsInteger().value());
  const auto identity = verifier.Verify(token, play_token::Clock::time_point(issued));
  ASSERT_TRUE(identity) << identity.Message();
  ASSERT_TRUE(identity->lesson);
  EXPECT_EQ(identity->lesson->world, "7");
  EXPECT_EQ(identity->lesson->code, code);
  EXPECT_EQ(identity->lesson->places, 30);
}

}  // namespace
}  // namespace tovimar::test
