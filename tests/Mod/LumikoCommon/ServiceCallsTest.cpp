#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/LumikoCommon/api/ApiService.h"
#include "engine/data/Digest.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "tests/Mod/LumikoCommon/LumikoCommonTest.h"

namespace tovimar::lumiko_common {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ServiceCallsTest : public LumikoCommonTest {
 protected:
  void SetUp() override {
    LumikoCommonTest::SetUp();
    SignIn();
    kept_.Keep(Use<host::Filters>().AddFilter(
        "TaskSystemList", [this](Args arguments) { tasks_.push_back(arguments[0].ToString()); }));
  }

  static api::Response Sync(const ApiService::Outcome& outcome) {
    return std::get<api::Response>(outcome);
  }

  std::vector<std::string> tasks_;
  Lifetime kept_;
};

TEST_F(ServiceCallsTest, ValuesFromProgramsArePercentEncodedInPathsAndQueries) {
  Sync(ApiService::getCourseware("12/../../users/profile?x=1", true));
  EXPECT_EQ(LastRequest().rawPath, "/api/game/coursewares/12%2F..%2F..%2Fusers%2Fprofile%3Fx%3D1");
  ApiService::getGroupRanking("3&group=9", Value("1 2"));
  EXPECT_EQ(LastRequest().rawQuery, "room_id=3%26group%3D9&group=1%202");

  // The commas between question ids are the service's own.
  ApiService::getQuestions(List{3, "5,6", 8}, true);
  EXPECT_EQ(LastRequest().rawQuery, "id=3,5%2C6,8");
  EXPECT_EQ(Sync(*ApiService::getQuestions(List{12, 7}, true)).data["data"].Items().size(), 2U);
  EXPECT_EQ(Sync(*ApiService::getQuestions(12, true)).data["data"]["id"], Value(12));
  EXPECT_FALSE(ApiService::getQuestions("7", true)) << "a text id sends nothing";
  EXPECT_THROW(ApiService::getMaxScore(Value(), true), std::invalid_argument);
}

TEST_F(ServiceCallsTest, AScoreIsSignedAndTheServiceChecksTheSign) {
  const std::int64_t now = UnixTime();
  EXPECT_EQ(ApiService::ScoreSigningText(12, 340, now, "k"),
            fmt::format("game_id=12&score=340&timestamp={}&secret=k", now));
  EXPECT_EQ(ApiService::ScoreSigningText(Value(), 99.5, now, "k"),
            fmt::format("score=99.5&timestamp={}&secret=k", now));

  const api::Response saved = ApiService::saveScore(12, 340);
  EXPECT_EQ(saved.status, 200) << saved.data;
  const Value body = LastRequest().Json();
  EXPECT_EQ(body["sign"].TextOr(), text::ToUpper(digest::Md5(ApiService::ScoreSigningText(
                                       12, 340, now, local::lumiko::ServiceOptions{}.codingKey))));
  EXPECT_EQ(Sync(ApiService::getMaxScore(12, true)).data["data"]["score"], Value(340));
  EXPECT_THAT(tasks_, ElementsAre(R"({type="game", courseware_id=12})"));

  // Signed with another key, the score is refused.
  const std::string token = *Use<host::UserRecord>().lumikoToken;
  environment_.settings["lumiko_coding_key"] = "not-the-service!";
  StopHost();
  Restart();
  StartHost(host::Mods{});
  Use<lumiko::Store>().SetUserinfo(token, Record{{"id", 1}});
  EXPECT_EQ(ApiService::saveScore(12, 340).status, 400);
}

TEST_F(ServiceCallsTest, BodiesCarryNumbersAndLeaveOutWhatIsNone) {
  ApiService::submitAnswers(12, "1", false, 10, 0, 1, "abc");
  EXPECT_EQ(LastRequest().Json(), Value(Record{{"is_right", 0},
                                               {"courseware_id", 12},
                                               {"question_id", 1},
                                               {"answer_duration", 10},
                                               {"is_team", 0},
                                               {"node", 1}}));
  ApiService::submitAnswers(12, 1, 0, 10, 0, 1, Value());
  EXPECT_EQ(LastRequest().Json()["is_right"], Value(1)) << "0 is an answer too";

  ApiService::setBehaviors(12, 2, 3);
  EXPECT_EQ(LastRequest().Json()["ext_data"], Value(Record()));

  // The last node counts a course event, compared without conversion.
  Use<lumiko::SystemLumiko>().Coursewares = Record{{"id", 12}, {"course", Record{{"category", 1}}}};
  ApiService::setLearnRecords(12, 1, "8", 8);
  EXPECT_THAT(tasks_, IsEmpty());
  EXPECT_EQ(ApiService::setLearnRecords(12, 1, 8, 8).status, 200);
  EXPECT_THAT(tasks_, ElementsAre(R"({type="course", courseware_id=12, category=1})"));

  std::optional<api::Response> rounds;
  ApiService::saveMaxRoundSTE(9, "2024-03-15", 65, [&](const api::Response& r) { rounds = r; });
  ApiService::saveMaxRoundSTE(10, "2024-03-15", 65, {});
  ASSERT_TRUE(RunUntil([&] { return rounds.has_value(); }));
  EXPECT_EQ(tasks_.size(), 2U);
  EXPECT_EQ(tasks_.back(), R"({type="game"})");

  EXPECT_FALSE(ApiService::Login(13900000021, kPassword));
  EXPECT_FALSE(ApiService::Profile(""));
}

}  // namespace
}  // namespace tovimar::lumiko_common
