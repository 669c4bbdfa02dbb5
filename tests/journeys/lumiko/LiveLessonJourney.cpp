#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/core/CommandManager.h"
#include "host/entities/EntityManager.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/support/host/CodeBlocks.h"

// The classroom's pages are not here yet, so the teacher's and the pupils' tools are their lines.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Not;

using LumikoLiveLesson = LumikoOnlineJourney;

constexpr int kRoomWorld = 2;

std::int64_t OwnId() { return *Use<host::UserRecord>().id; }
host::BlockPos OwnBlock() { return Use<host::EntityManager>().GetPlayer()->GetBlockPos(); }

TEST_F(LumikoLiveLesson, ATeacherGathersPupilsSeesAHandAndKicksOneOutWhileAPupilCannot) {
  StartServer();
  App& teacher = StartPerson();
  PublishWorld(teacher, 1);
  PublishWorld(teacher, kRoomWorld);
  SignIn(teacher, {.mobile = "13900000010", .nickname = "王老师", .title = "园丁"});
  const std::int64_t teacherId = OwnId();
  lumiko_->Sql(
      "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES ('123456', ?, ?)",
      {teacherId, kRoomWorld});

  std::vector<App*> pupils;
  const char* names[] = {"小一", "小二", "小三"};
  for (int i = 0; i < 3; ++i) {
    App& pupil = StartPerson();
    SignIn(pupil, {.mobile = "1390000002" + std::to_string(i),
                   .nickname = names[i],
                   .school = "星光小学",
                   .schoolLevel = 1});
    pupils.push_back(&pupil);
  }
  for (App* app : players_) app->Command("/liveLessonEntrance 123456");
  for (App* app : players_) {
    PlayUntil(*app, [] { return IsIn() && Players().GetPlayers().size() == 3; });
    EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldName"], "123456");
    EXPECT_TRUE(lumiko::LiveLessonBasic::IsInLiveLesson());
  }

  // The teacher comes in: every pupil is told, and their students' lists have three names. The
  // teacher's client has told the room once already, as soon as its player was there; a pupil who
  // was in by then, as on a slow machine, is told twice.
  teacher.Activate();
  teacher.Command(fmt::format(
      "/ruz cmd liveLesson entrance -type=1 -username=王老师 -isteacher=true -userid={}",
      teacherId));
  for (App* pupil : pupils) {
    PlayUntil(*pupil, [&] {
      return std::ranges::count(pupil->notices, "老师 王老师 进来了") >= 1 &&
             lumiko::LiveLessonBasic::GetStudents().size() == 3;
    });
  }

  // "call" gathers the three around the teacher, on a half circle of radius 5.
  teacher.Activate();
  Use<host::EntityManager>().GetPlayer()->SetBlockPos({19200, 5, 19200});
  teacher.Command("/ruz cmd liveLesson call -position=19200,5,19200 -r=5");
  const std::set<std::pair<int, int>> circle{{19200, 19205}, {19205, 19200}, {19200, 19195}};
  std::set<std::pair<int, int>> places;
  for (App* pupil : pupils) {
    PlayUntil(*pupil, [&] { return circle.contains({OwnBlock().x, OwnBlock().z}); });
    places.insert({OwnBlock().x, OwnBlock().z});
  }
  EXPECT_EQ(places, circle);

  // The first pupil raises a hand as he is announced again, both in one turn of his client, so
  // that each other client draws him for the entrance together with the hand; the teacher and
  // the others see it over the pupil's head for 3000 ms all the same.
  App& first = *pupils[0];
  first.Activate();
  const std::int64_t firstId = OwnId();
  const std::int64_t firstEntity = Players().GetMainPlayer()->GetEntityId();
  {
    host::CommandManager& commands = Use<host::CommandManager>();
    ASSERT_TRUE(commands.RunTyped(fmt::format(
        "/ruz cmd liveLesson entrance -type=1 -username=小一 -isteacher=false -userid={}",
        firstId)));
    ASSERT_TRUE(commands.RunTyped(
        fmt::format("/ruz cmd liveLesson behavior -type=1 -username=小一 -userid={} "
                    "-entityid={}",
                    firstId, firstEntity)));
  }
  const auto hand = [&] {
    const auto figure = Players().GetPlayerByEntityId(firstEntity);
    return figure && !figure->GetHeadOnLines().empty() &&
           figure->GetHeadOnLines().front().text == "举手";
  };
  for (App* app : {&teacher, pupils[1], pupils[2]}) PlayUntil(*app, hand);
  teacher.Activate();
  Use<host::EntityManager>().GetPlayer()->SetBlockPos({19193, 5, 19200});
  teacher.Advance(200ms);
  ShotsAtBothSizes(teacher, "lumiko-live-lesson-hand");
  teacher.Advance(3s);
  PlayUntil(teacher, [&] { return !hand(); });

  // A pupil's teacher tools are ignored everywhere, and so is what he says in another's name; the
  // teacher's send the first pupil to world 1.
  App& second = *pupils[1];
  second.Activate();
  second.Command(fmt::format("/ruz cmd liveLesson kickout -userid={}", firstId));
  second.Command(
      fmt::format("/ruz cmd liveLesson forceplaymode -userid={} -type=1 -mode=0", firstId));
  second.Command("/ruz cmd liveLesson voice -type=0");
  second.Command("/ruz cmd liveLesson call -position=19100,5,19100 -r=5");
  second.Command(fmt::format("/ruz cmd liveLesson voiceself -type=1 -userid={}", firstId));
  second.Command(
      fmt::format("/ruz cmd liveLesson behavior -type=2 -username=小一 -userid={} -entityid={}",
                  firstId, firstEntity));
  for (int frame = 0; frame < 60; ++frame) {
    for (App* app : players_) app->Advance(host::Game::kFrameTime);
  }
  first.Activate();
  const host::BlockPos gathered = OwnBlock();
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldName"], "123456");
  EXPECT_THAT(first.notices, Not(Contains("你已被禁用编辑模式")));
  EXPECT_THAT(first.notices, Not(Contains("已改为全员禁言模式")));
  EXPECT_THAT(first.notices, Not(Contains("已开启语音模式")));
  EXPECT_TRUE(circle.contains({gathered.x, gathered.z}));
  teacher.Activate();
  const auto figure = Players().GetPlayerByEntityId(firstEntity);
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(figure->GetHeadOnLines().empty() || figure->GetHeadOnLines().front().text != "举牌√");

  teacher.Command("/ruz cmd liveLesson voice -type=0");
  PlayUntil(first, [&] { return std::ranges::count(first.notices, "已改为全员禁言模式") == 1; });

  teacher.Activate();
  teacher.Command(fmt::format("/ruz cmd liveLesson kickout -userid={}", firstId));
  // Out of the lesson once the hall has loaded.
  PlayUntil(first, [] {
    return IsIn() && ruz::GeneralGameClient::GetOptions()["worldId"] == "1" &&
           !lumiko::LiveLessonBasic::IsInLiveLesson();
  });
  PlayUntil(teacher, [] { return Players().GetPlayers().size() == 2; });
}

// A pupil who had run a course himself got nothing of its awards in a live lesson of it on the same
// day: the lesson's program was told that its award had failed.
TEST_F(LumikoLiveLesson, APupilWhoRanTheCourseHimselfIsGivenItsAwardsInItsLessonThatDay) {
  constexpr int kCourseWorld = 145;
  StartServer();
  App& pupil = StartPerson();
  PublishWorld(pupil, 1);
  lumiko_->Sql("INSERT INTO worlds(id, wevoraProjectId, name, world) VALUES (12, ?, '认识方块', ?)",
               {kCourseWorld, lumiko_.PublishWorld("course12")});
  lumiko_->Sql(
      "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES ('123456', 0, ?)",
      {kCourseWorld});
  SignIn(pupil, {.mobile = "13900000020", .nickname = "小一"});
  const auto award = [&](std::string_view where) {
    RunCodeBlock(fmt::format(R"(local award = awardUser(1)
tip("{} " .. award.total_exp)
)",
                             where));
  };

  pupil.Command(fmt::format("/loadworld {}", kCourseWorld));
  PlayUntil(pupil, [] { return Use<host::Game>().IsStarted(); });
  award("alone");
  PlayUntil(pupil, [&] { return std::ranges::count(pupil.notices, "alone 10") == 1; });

  pupil.Command("/liveLessonEntrance 123456");
  PlayUntil(pupil, [] {
    return IsIn() && lumiko::LiveLessonBasic::IsInLiveLesson() && Use<host::Game>().IsStarted();
  });
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldName"], "123456");
  award("lesson");
  PlayUntil(pupil, [&] {
    return std::ranges::count_if(pupil.notices, [](const std::string& notice) {
             return notice.starts_with("lesson ");
           }) == 1;
  });
  EXPECT_THAT(pupil.notices, Contains("lesson 10"));
  pupil.Shot("lumiko-live-lesson-award");
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1").at(0)["amount"],
            Value(40));
}

}  // namespace
}  // namespace tovimar::test
