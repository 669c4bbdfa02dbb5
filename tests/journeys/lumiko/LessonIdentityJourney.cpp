#include <deque>

#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/online/Online.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Jwt.h"
#include "engine/data/PlayToken.h"
#include "engine/net/HttpClient.h"
#include "host/entities/EntityManager.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/server/TestPlayer.h"

// A live lesson on the real server, with raw clients that try what an attacker would: every id
// that a client acts on must be one that the education service vouched for.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Not;

constexpr int kRoomWorld = 2;
constexpr std::string_view kMuted = "已改为全员禁言模式";
constexpr std::string_view kCommandsOff = "本服务器不核验身份，老师的指令已关闭";

std::int64_t OwnId() { return *Use<host::UserRecord>().id; }

class LumikoLessonIdentity : public LumikoOnlineJourney {
 protected:
  /// The raw clients speak through the runtime of the app that was active when they came, so they
  /// go before the apps.
  void TearDown() override {
    intruders_.clear();
    LumikoOnlineJourney::TearDown();
  }

  /// A teacher (staff, whom the room names) and a pupil, both in the room's world.
  void OpenLesson(bool checksIds) {
    StartServer(checksIds);
    teacher_ = &StartPerson();
    PublishWorld(*teacher_, 1);
    PublishWorld(*teacher_, kRoomWorld);
    SignIn(*teacher_, {.mobile = "13900000010", .nickname = "王老师"});
    teacherId_ = OwnId();
    lumiko_->Sql("UPDATE users SET isEmployee = 1 WHERE id = ?", {teacherId_});
    lumiko_->Sql(
        "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES ('123456', ?, ?)",
        {teacherId_, kRoomWorld});
    pupil_ = &StartPerson();
    SignIn(*pupil_, {.mobile = "13900000020", .nickname = "小一"});
    pupilId_ = OwnId();
    for (App* app : players_) app->Command("/liveLessonEntrance 123456");
    for (App* app : players_) {
      PlayUntil(*app, [] { return IsIn() && Players().GetPlayers().size() == 1; });
      ASSERT_TRUE(lumiko::LiveLessonBasic::IsInLiveLesson());
    }
    pupil_->Activate();
    const Record& options = ruz::GeneralGameClient::GetOptions();
    room_ = {{"worldId", options["worldId"]},
             {"worldName", options["worldName"]},
             {"worldKey", options["worldKey"]}};
    state_ = options["threadName"].TextOr();
    pupilBlock_ = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
  }

  /// The education service's answer to a signed-in user who asks for a play token, after he has
  /// entered the room of the match code `room`, if one is given, as anybody who has it may.
  std::string GenuineToken(const std::string& mobile, bool staff = false,
                           std::string_view nickname = {}, std::string_view room = {}) {
    const std::string session = lumiko_.SignUp(mobile, "secret-" + mobile);
    lumiko_->Sql("UPDATE users SET isEmployee = ? WHERE mobile = ?", {staff ? 1 : 0, mobile});
    if (!nickname.empty()) {
      lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
    }
    if (!room.empty()) {
      net::HttpRequest enter{
          .url = lumiko_.Url(fmt::format("/api/game/class-room/enter?match_code={}", room))};
      enter.headers["Authorization"] = "Bearer " + session;
      EXPECT_EQ(net::FetchAndWait(std::move(enter)).status, 200) << room;
    }
    net::HttpRequest request{.method = "POST", .url = lumiko_.Url("/api/game/online/play-token")};
    request.headers["Authorization"] = "Bearer " + session;
    return net::FetchAndWait(std::move(request)).Data()["data"]["token"].TextOr();
  }

  /// A raw client that logs in to the room's world with `token`, claiming in its player info to be
  /// the teacher and staff; the login's answer.
  Value Intrude(const std::string& token, std::string_view name = "王老师") {
    TestPlayer& intruder = intruders_.emplace_back(port_.Text(), state_);
    Record login = room_;
    login.Set("password", token);
    login.Set("options", Record{{"isSyncCmd", true}});
    Value answer = intruder.Login(name, login);
    if (answer["result"] == "ok") {
      // Where the pupil stands, so that the room's area takes it in.
      intruder.SendPacket(test::packet::kEntityInfo,
                          AsUser({{"id", teacherId_},
                                  {"is_employee", 1},
                                  {"nickname", "王老师"},
                                  {"username", "王老师"}},
                                 At(pupilBlock_.x, pupilBlock_.z, pupilBlock_.y)));
      intruder.Sync();
    }
    return answer;
  }

  /// What each intruder that got in says, in the teacher's name where the stamp is concerned.
  void Command(TestPlayer& intruder, const std::string& line) {
    intruder.SendPacket(
        test::packet::kGeneral,
        {{"action", "SyncCmd"},
         {"from", Record{{"userId", std::to_string(teacherId_)}, {"issuer", "lumiko"}}},
         {"data", Record{{"cmd", line}, {"sender", "王老师"}}}});
    intruder.Sync();
  }

  void PlayAWhile() {
    for (int frame = 0; frame < 60; ++frame) {
      for (App* app : players_) app->Advance(host::Game::kFrameTime);
    }
  }

  App* teacher_ = nullptr;
  App* pupil_ = nullptr;
  std::int64_t teacherId_ = 0, pupilId_ = 0;
  Record room_;
  std::string state_;
  host::BlockPos pupilBlock_;
  std::deque<TestPlayer> intruders_;
};

TEST_F(LumikoLessonIdentity, WhatAnAttackerTriesIsRefusedOrIgnoredAndTheTeacherIsObeyed) {
  OpenLesson(true);
  // The service's own key, from its data folder, makes the tokens that only a thief could have.
  const play_token::Signer service = *play_token::Signer::OpenOrCreate(lumiko_.Folder(), "lumiko");
  TempFolder elsewhere;
  const play_token::Signer stranger = *play_token::Signer::OpenOrCreate(elsewhere.Path(), "lumiko");
  const play_token::Signer platform = *play_token::Signer::OpenOrCreate(elsewhere.Path(), "wevora");
  const auto now = std::chrono::system_clock::now();
  const std::string teacherId = std::to_string(teacherId_);
  const std::string good = service.Sign(teacherId, "王老师", true, now);
  const struct {
    const char* what;
    std::string token;
  } refused[] = {
      {"none", ""},
      {"signed by another key", stranger.Sign(teacherId, "王老师", true, now)},
      {"from the other service", platform.Sign(teacherId, "王老师", true, now)},
      {"expired", service.Sign(teacherId, "王老师", true, now - 10min)},
      {"alg none", base64::EncodeUrlSafe(R"({"alg":"none","typ":"JWT"})") + "." +
                       text::Split(good, ".")[1] + "."},
      {"HS256 keyed with the public key",
       jwt::Sign(jwt::Decode(good).value(), service.PublicKeyPem())},
  };
  for (const auto& attempt : refused) {
    const Value answer = Intrude(attempt.token);
    EXPECT_EQ(answer["result"], "failed") << attempt.what;
    EXPECT_TRUE(answer["entityId"].IsNil()) << attempt.what;
  }
  EXPECT_NE(server_->Errors().find("玩家登录被拒绝"), std::string::npos);

  // A pupil who has entered the room gets in with a token of her own, and claims the teacher's
  // name and id; the teacher of another room, with his own room in his token, does not get in.
  const std::string mallory = GenuineToken("13900000030", false, {}, "123456");
  lumiko_->Sql(
      "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES ('654321', 0, ?)",
      {kRoomWorld});
  const std::string otherTeacher = GenuineToken("13900000040", true, {}, "654321");
  lumiko_->Sql(
      "UPDATE classRooms SET openUserId = (SELECT id FROM users WHERE mobile = '13900000040') "
      "WHERE matchCode = '654321'");
  const Value malloryIn = Intrude(mallory);
  ASSERT_EQ(malloryIn["result"], "ok");
  EXPECT_NE(malloryIn["username"], "王老师");
  EXPECT_THAT(Intrude(otherTeacher, "李老师")["errmsg"].TextOr(),
              testing::HasSubstr("the world is a live lesson's"));
  // A token admits once.
  EXPECT_EQ(Intrude(mallory)["errmsg"], "the play token has been used already");

  for (TestPlayer& intruder : intruders_) {
    if (intruder.EntityId().IsNil()) continue;
    Command(intruder, "/liveLesson voice -type=0");
    Command(intruder, fmt::format("/liveLesson kickout -userid={}", pupilId_));
  }
  PlayAWhile();
  pupil_->Activate();
  EXPECT_TRUE(lumiko::LiveLessonBasic::IsInLiveLesson());
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldName"], "123456");
  EXPECT_THAT(pupil_->notices, Not(Contains(kMuted)));

  // The teacher sees the claimant as what she is, a pupil with her own id, in his list.
  teacher_->Activate();
  PlayUntil(*teacher_, [] { return lumiko::LiveLessonBasic::GetStudents().size() == 2; });
  for (const auto& student : lumiko::LiveLessonBasic::GetStudents()) {
    EXPECT_NE(student.userid.ToString(), teacherId) << student.name;
    EXPECT_NE(student.name, "王老师");
  }
  // Over their heads as in the list, each goes by the name that his token gives.
  for (const auto& [name, player] : Players().GetPlayers()) {
    EXPECT_THAT(Texts(*player), Not(Contains(testing::HasSubstr("王老师")))) << name;
  }
  ShotsAtBothSizes(*teacher_, "lumiko-lesson-identity-teacher");

  // The genuine teacher is obeyed.
  teacher_->Command("/ruz cmd liveLesson voice -type=0");
  PlayUntil(*pupil_, [&] { return std::ranges::count(pupil_->notices, kMuted) == 1; });
  pupil_->Activate();
  EXPECT_FALSE(lumiko::Online::AreTeacherCommandsOff());
  EXPECT_FALSE(pupil_->Shows(kCommandsOff));

  // A pupil who has named himself as the teacher is, with a token of his own, another player:
  // the teacher stays on his link and is obeyed.
  teacher_->Activate();
  const std::int64_t teacherEntity = Players().GetMainPlayer()->GetEntityId();
  const Value namesake = Intrude(GenuineToken("13900000050", false, "王老师", "123456"));
  ASSERT_EQ(namesake["result"], "ok");
  EXPECT_NE(namesake["username"], "王老师");
  PlayAWhile();
  teacher_->Activate();
  ASSERT_NE(Players().GetMainPlayer(), nullptr) << "the teacher was thrown out of the world";
  EXPECT_EQ(Players().GetMainPlayer()->GetEntityId(), teacherEntity);
  teacher_->Command(fmt::format("/ruz cmd liveLesson kickout -userid={}", pupilId_));
  PlayUntil(*pupil_, [] {
    return IsIn() && ruz::GeneralGameClient::GetOptions()["worldId"] == "1" &&
           !lumiko::LiveLessonBasic::IsInLiveLesson();
  });
}

// The world list and the Debug answers gave every player every lesson's code, with
// which anyone walked into its copy, and the service took about 2,000 guesses a second.
TEST_F(LumikoLessonIdentity, ALessonsCodeIsInNoListAndWhoGuessesItIsHeldBack) {
  OpenLesson(true);
  // An outsider in a world of her own, with a token of her own.
  const std::string session = lumiko_.SignUp("13900000060", "secret-13900000060");
  const auto token = [&] {
    net::HttpRequest request{.method = "POST", .url = lumiko_.Url("/api/game/online/play-token")};
    request.headers["Authorization"] = "Bearer " + session;
    return net::FetchAndWait(std::move(request)).Data()["data"]["token"].TextOr();
  };
  TestPlayer& eve = intruders_.emplace_back(port_.Text(), state_);
  ASSERT_EQ(eve.Login("eve", {{"worldId", "1"}, {"password", token()}})["result"], "ok");
  eve.SendPacket(test::packet::kEntityInfo, At(1, 1));
  eve.Sync();
  // Once the lists know both worlds, nothing in them names the lesson.
  const auto worlds = [&] {
    eve.SendGeneral("BrindleMoor", Record{{"cmd", "Worlds"}});
    return eve.AwaitAction("BrindleMoor")["worlds"];
  };
  const auto listsKnowBoth = [&] {
    return eve.Ask("StatisticsInfo")["totalWorldCount"].ToInteger().value_or(0) >= 2 &&
           !worlds().Items().empty();
  };
  for (int round = 0; round < 20 && !listsKnowBoth(); ++round) PlayAWhile();
  ASSERT_TRUE(listsKnowBoth()) << server_->Errors();
  const std::string code = "123456";
  for (const char* cmd : {"ServerList", "ServerInfo", "StatisticsInfo"}) {
    EXPECT_THAT(json::Encode(eve.Ask(cmd)), Not(testing::HasSubstr(code))) << cmd;
  }
  EXPECT_THAT(json::Encode(worlds()), Not(testing::HasSubstr(code)));
  for (const Value& broadcast : eve.Take(test::packet::kGeneral, "BrindleMoor")) {
    EXPECT_THAT(json::Encode(broadcast), Not(testing::HasSubstr(code)));
  }
  TestPeer admin(port_.Text(), "501");
  for (const char* query :
       {"Servers", "AvailableServers", "Worlds", "WorldsPeoNum", "PlayerPool"}) {
    admin.Send(Record{{"action", query}});
    EXPECT_THAT(json::Encode(admin.AwaitAction(query)), Not(testing::HasSubstr(code))) << query;
  }
  // The room's own people still find their world in the list, as the entrance looks for it.
  pupil_->Activate();
  PlayUntil(*pupil_, [&] {
    return json::Encode(Use<lumiko::online::ServerLines>().worlds).find(code) != std::string::npos;
  });

  // Knowing the code, with a good token of her own, she is refused at the lesson's world.
  EXPECT_THAT(Intrude(token(), "eve")["errmsg"].TextOr(),
              testing::HasSubstr("the world is a live lesson's"));

  // Guessing the code: after five wrong ones, even the right one waits, and waits longer.
  const auto enter = [&](std::string_view guess) {
    net::HttpRequest request{
        .url = lumiko_.Url(fmt::format("/api/game/class-room/enter?match_code={}", guess))};
    request.headers["Authorization"] = "Bearer " + session;
    return net::FetchAndWait(std::move(request));
  };
  for (int guess = 0; guess < 5; ++guess) {
    EXPECT_EQ(enter(std::to_string(200000 + guess)).status, 404);
  }
  int heldBack = 0;
  for (int guess = 5; guess < 25; ++guess)
    heldBack += enter(std::to_string(200000 + guess)).status == 409;
  EXPECT_GE(heldBack, 19);
  const net::HttpResponse waiting = enter(code);
  EXPECT_EQ(waiting.status, 409);
  EXPECT_THAT(waiting.body, testing::HasSubstr("秒后再试"));
  // A code out of range is a wrong argument, not the service's fault.
  const std::string other = lumiko_.SignUp("13900000070", "secret-13900000070");
  net::HttpRequest huge{
      .url = lumiko_.Url("/api/game/class-room/enter?match_code=99999999999999999999999")};
  huge.headers["Authorization"] = "Bearer " + other;
  EXPECT_EQ(net::FetchAndWait(std::move(huge)).status, 400);
}

TEST_F(LumikoLessonIdentity, AServerWithoutKeysTurnsTheTeachersCommandsOffAndSaysWhy) {
  OpenLesson(false);
  EXPECT_NE(server_->Errors().find("player ids are unchecked"), std::string::npos);
  pupil_->Activate();
  PlayUntil(*pupil_, [] { return lumiko::Online::AreTeacherCommandsOff(); });
  PlayUntil(*pupil_, [&] { return pupil_->Shows(kCommandsOff); });
  ShotsAtBothSizes(*pupil_, "lumiko-lesson-identity-unchecked");

  teacher_->Activate();
  teacher_->Command("/ruz cmd liveLesson voice -type=0");
  teacher_->Command(fmt::format("/ruz cmd liveLesson kickout -userid={}", pupilId_));
  PlayAWhile();
  pupil_->Activate();
  EXPECT_TRUE(lumiko::LiveLessonBasic::IsInLiveLesson());
  EXPECT_THAT(pupil_->notices, Not(Contains(kMuted)));
}

}  // namespace
}  // namespace tovimar::test
