#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/Shots.h"

// A newcomer runs a lesson's server as docs/server.md says, from examples/server/lesson.xml.

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr int kRoomWorld = 2;
constexpr std::string_view kRefused = "没能进入课堂：服务器拒绝了登录。";

class LumikoLessonServer : public LumikoOnlineJourney {
 protected:
  /// The example's key route is the service's at its default port; here nothing answers there, as
  /// when the service runs elsewhere.
  void StartLessonServer(const std::vector<std::string>& settings = {}) {
    server_.reset();
    server_.emplace(
        ExampleConfig("lesson.xml", {{"9000", port_.Text()}, {kExampleKeyRoute, Nowhere()}}),
        std::map<std::string, std::string>{}, std::nullopt, "data", "server.xml", settings);
    if (!server_->WaitUntilLinked()) throw std::runtime_error(server_->Errors());
  }

  std::string Nowhere() const {
    return fmt::format("http://127.0.0.1:{}{}", nobody_.Number(), kKeyRoute);
  }

  /// The pupils' window of the lesson: one of those that the classroom opens over the world.
  static bool ShowsTheLesson() {
    for (const std::string_view key : {"left", "right", "right_closed", "bottom", "video"}) {
      if (lumiko::LiveLessonBasic::Window(key).IsVisible()) return true;
    }
    return false;
  }

  /// A signed-in pupil, and a teacher's room of code 123456 for him to enter.
  App& PupilOfARoom() {
    App& pupil = StartPerson();
    PublishWorld(pupil, 1);
    PublishWorld(pupil, kRoomWorld);
    lumiko_.SignUp("13900000010", "secret-teacher");
    lumiko_->Sql(
        "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) SELECT '123456', id, ? "
        "FROM users WHERE mobile = '13900000010'",
        {kRoomWorld});
    SignIn(pupil, {.mobile = "13900000020", .nickname = "小一"});
    return pupil;
  }

  ReservedPort nobody_;
};

TEST_F(LumikoLessonServer, ARefusedPupilIsToldWhyAndGetsInOnceTheServerHasTheKey) {
  StartLessonServer();
  EXPECT_THAT(server_->Errors(), HasSubstr("no key for lumiko yet"));
  EXPECT_THAT(server_->Errors(), Not(HasSubstr("wevora")));

  App& pupil = PupilOfARoom();
  pupil.Command("/liveLessonEntrance 123456");
  PlayUntil(pupil, [&] { return pupil.Shows(kRefused); });
  pupil.Activate();
  EXPECT_TRUE(pupil.Shows("the server cannot check lumiko's play tokens yet"));
  EXPECT_FALSE(lumiko::LiveLessonBasic::IsInLiveLesson());
  PlayUntil(pupil, [] { return !ShowsTheLesson(); });
  EXPECT_FALSE(pupil.Shows("登录失败!")) << "the host's notice would lie over the box";
  ShotsAtBothSizes(pupil, "lumiko-lesson-server-refused");
  pupil.Click("OK");

  // The key named on the command line, as the document says for a service elsewhere.
  StartLessonServer({fmt::format("lumikoKey={}", lumiko_.Url(kKeyRoute))});
  pupil.Command("/liveLessonEntrance 123456");
  PlayUntil(pupil, [] { return IsIn() && lumiko::LiveLessonBasic::IsInLiveLesson(); });
}

// The server is started before the service, its key named as the document says: once the service
// is up, the first pupil who comes gets in, though the server's next try of the key is still to
// come.
TEST_F(LumikoLessonServer, AServerStartedBeforeTheServiceLetsThePupilInOnceTheServiceIsUp) {
  App& pupil = PupilOfARoom();
  lumiko_.Stop();
  StartLessonServer({fmt::format("lumikoKey={}", lumiko_.Url(kKeyRoute))});
  EXPECT_THAT(server_->Errors(), HasSubstr("no key for lumiko yet"));
  lumiko_.Restart();
  pupil.Command("/liveLessonEntrance 123456");
  PlayUntil(pupil, [&] {
    return (IsIn() && lumiko::LiveLessonBasic::IsInLiveLesson()) || pupil.Shows(kRefused);
  });
  EXPECT_FALSE(pupil.Shows(kRefused)) << server_->Errors();
  EXPECT_TRUE(lumiko::LiveLessonBasic::IsInLiveLesson());
}

}  // namespace
}  // namespace tovimar::test
