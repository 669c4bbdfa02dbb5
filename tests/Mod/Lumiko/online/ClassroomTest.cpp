/*
 * Runs the live lesson code against a local education service, with the players in the room, the
 * link to its server and the native bridge under the test's control. Most tests sign a user in,
 * make a room, set players_ and call GetPlayers; they then use the lesson's calls or dispatch
 * world events, and read the results from the recorded commands, the notices, the bridge calls and
 * the service's tables. Answers arrive later, so RunUntil waits for them and Advance moves the
 * clock. The current room is the record in SystemLumiko::LiveLessonData, which both MakeRoom and
 * an entry replace. The last tests check pure functions for trial lists, grades and versions.
 */
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonEntrance.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonSettlement.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/SmallMap.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "Mod/LumikoCommon/util/Agora.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"
#include "host/world/WorldCommon.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

namespace basic = LiveLessonBasic;
namespace video = LiveLessonVideo;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::int64_t kTeacher = 500;

// The entity id gives a player his place in the roster, while the user id inside userinfo is what
// the lesson's calls look him up by.
basic::PlayerView Player(std::int64_t entity, std::int64_t id, std::string name,
                         bool employee = false, std::string state = "online") {
  return {
      .entityId = entity,
      .playerInfo = Record{
          {"state", std::move(state)},
          {"username", name},
          {"userinfo",
           Record{{"id", id}, {"nickname", name}, {"username", name}, {"is_employee", employee}}}}};
}

/// A classroom over the real education service, with the room's players given by the test and
/// the host's commands of the relay and the modes only recorded.
class ClassroomTest : public test::LumikoTest {
 protected:
  // The two sources read the fixture's fields at each call, so a test changes the room by
  // assigning players_ or linked_. The Android tests call this again after a restart, because the
  // new host knows none of these registrations.
  void SetUp() override {
    LumikoTest::SetUp();
    for (const char* name : {"ruz", "mode", "goto", "connectLumiko"}) Capture(name);
    basic::SetPlayerSource([this] { return players_; });
    basic::SetLinkCheck([this] { return linked_; });
    basic::OnInit(lifetime_);
    lifetime_.Keep(
        Use<host::Filters>().AddFilter("Mod.LumikoCommon.Agora.videoChat", [](Args arguments) {
          Use<lumiko_common::Agora>().videoChat(arguments[0].TextOr(), arguments[1], arguments[2]);
        }));
  }

  /// Signs a user of the service in as this client.
  std::int64_t SignInAs(const std::string& mobile, std::string nickname, bool employee = false) {
    // The nickname and the staff flag are written both to the service's table and to the client's
    // record, since the two sides judge by their own copy. A second call switches the client to
    // another user but leaves the room record as it was.
    Use<host::UserRecord>().lumikoToken = SignUp(mobile, "pw-" + mobile);
    const std::int64_t id =
        *lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {mobile}).at(0)["id"].ToInteger();
    lumiko_->Sql("UPDATE users SET nickname = ?, isEmployee = ? WHERE id = ?",
                 {nickname, employee ? 1 : 0, id});
    Use<host::UserRecord>().id = id;
    Use<host::UserRecord>().info = std::make_shared<Value>(
        Record{{"id", id}, {"nickname", nickname}, {"is_employee", employee ? 1 : 0}});
    return id;
  }

  // The id is looked up by the match code, so each room of a test needs a code of its own. The
  // room made last becomes the client's current one.
  std::int64_t MakeRoom(std::int64_t teacher, std::string code = "123456", Value world = 2) {
    lumiko_->Sql(
        "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId, roomName) VALUES (?, ?, ?, "
        "'一班')",
        {code, teacher, world});
    const std::int64_t id = *lumiko_->Sql("SELECT id FROM classRooms WHERE matchCode = ?", {code})
                                 .at(0)["id"]
                                 .ToInteger();
    // The record keeps the code as a number, which drops leading zeros: "012345" becomes 12345.
    Use<SystemLumiko>().LiveLessonData = Record{{"id", id},
                                                {"open_user_id", teacher},
                                                {"match_code", std::stoll(code)},
                                                {"wev_ora_id", world}};
    return id;
  }

  // Puts a recorder in place of the command. It reports success and has no other effect, so a test
  // sees what would have been run, as the name followed by its text.
  void Capture(std::string name) {
    lifetime_.Keep(Use<host::CommandManager>().Register(
        {.name = name, .handler = [this, name](const host::CommandCall& call) {
           ran_.push_back(name + " " + call.text);
           return Result<>{};
         }}));
  }

  // The whole history since the host started, oldest first, so tests compare its end or its
  // growth.
  std::vector<std::string> NativeCalls() const {
    std::vector<std::string> names;
    for (const auto& call : Use<NativeBridge>().Calls()) names.push_back(call.method);
    return names;
  }

  // What the lesson sees as the players in the room; a change shows at the roster's next refresh.
  std::vector<basic::PlayerView> players_;
  /// Whether the link to the room's server stands.
  bool linked_ = true;
  // The captured commands in the order they were run.
  std::vector<std::string> ran_;
  // Declared last and so destroyed first, while ran_, which the handlers kept in it write to,
  // still exists.
  Lifetime lifetime_;
};

TEST_F(ClassroomTest, TheRosterKeepsEachStudentsStateByUserIdAndNeverListsTheTeacher) {
  Use<SystemLumiko>().LiveLessonData = Record{{"id", 1}, {"open_user_id", kTeacher}};
  // Only 丙 and 乙 are students: the room's teacher, a member of staff and a player without userinfo
  // are left out.
  players_ = {Player(30, 3, "丙"),
              Player(10, kTeacher, "王老师"),
              Player(20, 2, "乙"),
              Player(40, 9, "员工", true),
              {.entityId = 50, .playerInfo = Record{{"state", "online"}}}};
  // Before the first GetPlayers the roster is empty although players stand in the room. After it
  // GetStudents follows players_ by itself.
  EXPECT_THAT(basic::GetStudents(), IsEmpty());
  ASSERT_EQ(basic::GetPlayers().size(), 2u);
  EXPECT_EQ(basic::GetStudents()[0].name, "乙");
  EXPECT_EQ(basic::GetStudentIndexByUserId(kTeacher), std::nullopt);
  // Students are ordered by entity id and counted from 1: 乙 with entity 20 comes first and 丙 with
  // entity 30 second, although players_ lists them the other way round.
  EXPECT_EQ(basic::GetStudentIndexByUserId(3), 2);

  basic::FindStudent(2)->voice = 0;
  basic::FindStudent(2)->voiceSelf = false;
  basic::FindStudent(3)->group = 1;
  basic::FindStudent(3)->redflower = 2;
  // Going offline keeps a student's values; leaving the world loses them.
  players_ = {Player(20, 2, "乙", false, "offline"), Player(30, 3, "丙")};
  basic::GetStudents();
  const basic::LiveLessonStudent& second = *basic::FindStudent(2);
  EXPECT_EQ(second.state, "offline");
  EXPECT_TRUE(basic::IsNumberZero(second.voice));
  // The 0 in voice outlives the refresh, but the false in voiceSelf comes back as nil, so code
  // that tells the two apart must not rely on a stored false.
  EXPECT_TRUE(second.voiceSelf.IsNil());
  EXPECT_EQ(basic::GetStudentGroupByUserId(3), 1);
  EXPECT_EQ(basic::GetStudentGroupByUserId(2), std::nullopt);
  // Keyed by the user id as text; a student without flowers is listed with 0.
  EXPECT_EQ(basic::GetRedFlowers(), (std::map<std::string, std::int64_t>{{"2", 0}, {"3", 2}}));
  players_ = {Player(30, 3, "丙")};
  // This refresh has to see the roster without him. If he left and returned between two refreshes,
  // his absence would go unnoticed and his values would stay.
  basic::GetStudents();
  players_.push_back(Player(20, 2, "乙"));
  ASSERT_EQ(basic::GetStudents().size(), 2u);
  EXPECT_TRUE(basic::FindStudent(2)->voice.IsNil());
  // A group list may give the group as text.
  basic::FindStudent(3)->group = "2";
  EXPECT_EQ(basic::GetStudentGroupByUserId(3), 2);
}

TEST_F(ClassroomTest, AGroupListTurnsTheOpenGroupingBoardIntoTheGroupPage) {
  SignInAs("13900000109", "王老师", true);
  const std::int64_t room = MakeRoom(*Use<host::UserRecord>().id);
  players_ = {Player(20, 2, "乙"), Player(30, 3, "丙")};
  basic::GetPlayers();
  basic::ShowSubPage("group");
  // While nobody has a group, the tip board stands in for the group page.
  ASSERT_TRUE(basic::Window("tipboard").IsVisible());
  EXPECT_FALSE(basic::Window("group").IsVisible());

  lumiko_->Sql("INSERT INTO classRoomGroups(roomId, userId, grp) VALUES (?, 2, 1), (?, 3, 2)",
               {room, room});
  // Fetches the groups just stored; their arrival is what swaps the two windows.
  basic::GetLiveLessonData();
  ASSERT_TRUE(RunUntil([] { return basic::Window("group").IsVisible(); }));
  EXPECT_FALSE(basic::Window("tipboard").IsVisible());
  EXPECT_EQ(basic::GetStudentGroupByUserId(3), 2);
}

// Of the seven calls that follow, three send a command. Index 7 names no student, the first
// broadcast has no text, and the first movegroup has no group. The position with a blank would add
// an option of its own, so that call is dropped, while a colour of that kind is replaced by
// #ff0000 and the text still goes out.
TEST_F(ClassroomTest, CommandsCarryNamesAsOneOptionAndSendNothingWithoutWhatTheyNeed) {
  SignInAs("13900000101", "小 明\t同学");
  MakeRoom(kTeacher);
  players_ = {Player(20, *Use<host::UserRecord>().id, "小 明\t同学"), Player(30, 3, "丙 丁")};
  basic::GetPlayers();

  basic::RunRUZCommand("entrance", Record{{"type", 1}});
  basic::RunRUZCommand("redflower", Record{{"type", 1}, {"num", 2}, {"index", 2}});
  basic::RunRUZCommand("redflower", Record{{"type", 1}, {"index", 7}});
  basic::RunRUZCommand("broadcast", Record{});
  basic::RunRUZCommand("movegroup", Record{{"position", "1,2,3"}});
  basic::RunRUZCommand("movegroup", Record{{"position", "1,2,3 -x"}, {"group", 1}});
  basic::RunRUZCommand("broadcast", Record{{"text", "安静"}, {"color", "red -x"}});
  const std::string id = std::to_string(*Use<host::UserRecord>().id);
  EXPECT_THAT(ran_,
              ElementsAre("ruz cmd liveLesson entrance -type=1 -username=小\u00a0明\u00a0同学 "
                          "-isteacher=false -userid=" +
                              id,
                          "ruz cmd liveLesson redflower -type=1 -num=2 -username=丙\u00a0丁 "
                          "-userid=3",
                          "ruz cmd tip -color #ff0000 -duration 3000 安静"));
  // The giver's own roster counts the two flowers at once, without waiting for the command to come
  // back.
  EXPECT_EQ(basic::GetRedFlowers()["3"], 2);

  // A behaviour once in five seconds; the second tool is the move to the teacher.
  ran_.clear();
  basic::QuickOperation(1);
  basic::QuickOperation(3);
  // Both entries come from tool 1. Tool 3 is pressed inside the same five seconds and adds
  // nothing, or a type 2 would appear.
  EXPECT_EQ(ran_.size(), 2u);
  EXPECT_THAT(ran_[1], HasSubstr("behavior -type=1 -username=小\u00a0明\u00a0同学 -userid=" + id));
  Advance(5s);
  basic::QuickOperation(4);
  // Tool 2 is no behaviour, so the later tools count one lower: tool 4 sends type 3.
  EXPECT_THAT(ran_.back(), HasSubstr("behavior -type=3"));

  // Without the link to the room's server what is meant for the others says that it went nowhere,
  // and its switch is not stored; his own microphone and his way in still go.
  ran_.clear();
  notices_.clear();
  linked_ = false;
  // Forgets the requests made so far, so that any save-mode seen further down comes from the
  // refused changeMode.
  lumiko_->ClearRequests();
  EXPECT_FALSE(basic::RunRUZCommand("redflower", Record{{"type", 1}, {"num", 1}, {"index", 2}}));
  EXPECT_FALSE(basic::RunRUZCommand("broadcast", Record{{"text", "安静"}}));
  EXPECT_FALSE(basic::RunRUZCommand("changeMode"));
  EXPECT_FALSE(basic::RunRUZCommand("forceplaymode", Record{{"type", 1}, {"userid", 3}}));
  // A refused flower is not counted either.
  EXPECT_EQ(basic::GetRedFlowers()["3"], 2);
  EXPECT_THAT(notices_, testing::Each(std::string(basic::kRoomUnreached)));
  // Each also holds for an empty list, so the number of notices is checked as well.
  EXPECT_EQ(notices_.size(), 4u);
  EXPECT_TRUE(basic::RunRUZCommand("changeVoiceSelf", Record{{"type", 1}}));
  EXPECT_TRUE(basic::RunRUZCommand("entrance", Record{{"type", 1}}));
  EXPECT_EQ(ran_.size(), 2u);
  // Time passes first, so that a save that is merely delayed would still be caught.
  Advance(1s);
  EXPECT_FALSE(RunUntil(
      [&] {
        return !lumiko_->Requests({"POST", "/class-room/save-mode"}).empty();
      },
      500ms));
  linked_ = true;

  // What the receivers run: the tip line takes its colour and time, and shows the rest.
  host::GameLogic::RunCommand("/tip -color #ff0000 -duration 3000 小 明 举手");
  EXPECT_EQ(notices_.back(), "小 明 举手");
}

TEST_F(ClassroomTest, TheSavedRoomStateLeavesALockedPupilPlayingAndOpensTheOwnMicrophone) {
  const std::int64_t teacher = SignInAs("13900000102", "王老师", true);
  const std::int64_t room = MakeRoom(teacher);
  const std::int64_t pupil = 77;
  // The calls take a scope, a switch number and a value, then a user id where another student is
  // meant. Read back below, global 2 is the room's mode and global 1 its voice; student 1 is the
  // teacher's hold on one voice and student 2 the student's own microphone.
  basic::SaveCacheData("global", 2, 1);
  basic::SaveCacheData("global", 1, 1);
  basic::SaveCacheData("student", 3, 1, pupil);
  basic::SaveCacheData("student", 1, 0, 78);
  // The teacher's saves must be in before the next sign-in replaces the token they are sent with.
  // The two rows are those of users 77 and 78.
  ASSERT_TRUE(RunUntil([&] {
    return lumiko_->Sql("SELECT * FROM classRoomStatus WHERE roomId = ?", {room}).size() == 2;
  }));

  // The pupil's client: the service takes the own microphone from the signed-in user.
  const std::int64_t me = SignInAs("13900000103", "小红");
  // No user id is given, so the row found below proves that the service took it from the signed-in
  // user.
  basic::SaveCacheData("student", 2, 1);
  ASSERT_TRUE(RunUntil([&] {
    return !lumiko_->Sql("SELECT * FROM classRoomStatus WHERE userId = ? AND voiceSelf = 1", {me})
                .empty();
  }));
  // Sets the pupil's lock directly in the table; LoadCacheData brings it in as his mode.
  lumiko_->Sql("UPDATE classRoomStatus SET modeSelf = 1 WHERE userId = ?", {me});
  players_ = {Player(20, me, "小红"), Player(21, 78, "小蓝")};
  basic::GetPlayers();
  basic::LoadCacheData(true);
  // The room is saved as editing, but his lock wins: he is not sent into editing to be put back.
  ASSERT_TRUE(RunUntil([&] { return !ran_.empty(); }));
  EXPECT_TRUE(video::VoiceAllFlag());
  EXPECT_TRUE(video::IsUnmuted());
  EXPECT_TRUE(basic::IsNumberZero(basic::FindStudent(78)->voice));
  EXPECT_EQ(basic::FindStudent(me)->mode, 1);
  // Exactly one command: a switch to editing first would show up here as an entry of its own.
  EXPECT_THAT(ran_, ElementsAre("mode game"));

  // A student may not change the room's switches.
  notices_.clear();
  // The pupil is still the one signed in, and the room belongs to the teacher.
  basic::SaveCacheData("global", 2, 0);
  ASSERT_TRUE(RunUntil([&] { return !notices_.empty(); }));
  EXPECT_EQ(notices_.back(), "只有本教室的老师可以操作");
}

TEST_F(ClassroomTest, ASwitchTheServiceFailedToStoreWaitsForItsNextGoodAnswerWithoutAHammering) {
  const std::int64_t teacher = SignInAs("13900000106", "王老师", true);
  const std::int64_t room = MakeRoom(teacher);
  const local::RequestFilter saves{"POST", "/class-room/save-mode"};
  // Every save is answered with 503 until the faults are cleared.
  lumiko_->AddFault({.on = saves, .status = 503, .times = local::Fault::kAlways});
  basic::SaveCacheData("global", 2, 1);
  // A service that answers with its own fault is not back: the switch is not sent again at once,
  // as often as the answers come.
  EXPECT_FALSE(RunUntil([&] { return lumiko_->Requests(saves).size() > 3; }, 2s));
  EXPECT_TRUE(lumiko_->Sql("SELECT savedMode FROM classRooms WHERE id = ?", {room})
                  .at(0)["savedMode"]
                  .IsNil());

  // Its next good answer, to whatever, brings the waiting switch in.
  lumiko_->ClearFaults();
  // This request has nothing to do with the switch; its good answer alone shows that the service
  // is back.
  api::Send({.url = "/config/basic"}, {});
  EXPECT_TRUE(RunUntil([&] {
    return lumiko_->Sql("SELECT savedMode FROM classRooms WHERE id = ?", {room})
               .at(0)["savedMode"]
               .ToInteger() == 1;
  }));
}

// The microphone is open only while both the teacher's voice value and the student's voiceSelf
// allow it. Turning his own switch on under a mute is therefore stored but has no effect until the
// teacher lifts the mute.
TEST_F(ClassroomTest, TheVoiceSwitchesKeepAStudentWhomTheTeacherMutedMuted) {
  const std::int64_t me = SignInAs("13900000104", "小明");
  MakeRoom(kTeacher);
  players_ = {Player(20, me, "小明")};
  basic::GetPlayers();
  video::ChangeVoice(1);
  video::ForceVoice(0, me);
  EXPECT_FALSE(video::IsUnmuted());
  video::ChangeVoiceSelf(1, me);
  EXPECT_FALSE(video::IsUnmuted());
  EXPECT_EQ(basic::FindStudent(me)->voiceSelf, true);
  video::ForceVoice(1, me);
  EXPECT_TRUE(video::IsUnmuted());
  // The room-wide switch lifts a single mute, and the student's own switch decides.
  video::ForceVoice(0, me);
  // Sets voice to true for him again. As voiceSelf is still on from before, the microphone opens.
  video::ChangeVoice(1);
  EXPECT_TRUE(video::IsUnmuted());
  EXPECT_EQ(basic::FindStudent(me)->voice, true);

  players_ = {Player(20, me, "小明"), Player(21, 1001, "甲"), Player(22, 1002, "乙")};
  video::Speak("[1001,1002]");
  EXPECT_EQ(basic::FindStudent(1001)->speak, true);
  // A list with a leading 0 leaves 1002 speaking, whereas the plain list [1002] further down takes
  // 1001 off.
  video::Speak("[0,1001]");
  EXPECT_EQ(basic::FindStudent(1002)->speak, true);
  video::Speak("[1002]");
  EXPECT_FALSE(basic::FindStudent(1001)->speak.IsTruthy());
}

TEST_F(ClassroomTest, OnAndroidLeavingStopsTheRestorePollAndDropsALateVideoAnswer) {
  // The registrations are dropped while the host they were made with still runs. The platform is
  // changed before Restart so that the new host starts as Android, and SetUp then registers
  // everything anew.
  lifetime_.Reset();
  StopHost();
  environment_.platform = "android";
  Restart();
  SetUp();
  const std::int64_t me = SignInAs("13900000105", "小明");
  const std::int64_t room = MakeRoom(kTeacher);
  lumiko_->Sql("UPDATE classRooms SET videoOpened = 1 WHERE id = ?", {room});
  // Set by hand, because this test loads no world that would make it a lesson.
  Use<SystemLumiko>().isLiveLesson = true;
  players_ = {Player(20, me, "小明")};
  basic::GetPlayers();

  video::GetVideoInfo();
  ASSERT_TRUE(
      RunUntil([&] { return !NativeCalls().empty() && NativeCalls().back() == "joinVideoChat"; }));
  // The order matters: the window's place is told first, then the engine is started, and only then
  // is the channel joined.
  EXPECT_THAT(NativeCalls(),
              ElementsAre("videoWindowCoordinates", "initializeAgoraEngine", "joinVideoChat"));
  const Value join = Use<NativeBridge>().Calls().back().fields;
  EXPECT_EQ(join["uid"], std::to_string(me));
  // The channel is built from the room's id and not from its match code.
  EXPECT_EQ(join["channel"], "room" + std::to_string(room));

  // The joining reply mutes him (his own switch is off) and turns his camera off.
  EXPECT_TRUE(
      Use<NativeBridge>().Deliver(lumiko_common::Agora::kJavaClass, "onJoinChannelSuccess_"));
  EXPECT_THAT(NativeCalls(), testing::IsSupersetOf({"openMuteAudio", "disableVideoChat"}));

  const auto editor = std::make_shared<host::Page>(host::PageParams{.name = "CodeBlock"});
  // Opening the code editor closes the video window; closing the editor would start the poll that
  // restores it.
  video::OnCodeBlockOpen(Value(editor));
  EXPECT_FALSE(video::GetState().videoOpenFlag);
  video::GetVideoInfo();
  // Leaves while the request of the line above is still unanswered.
  video::OnLeave();
  // Counted after the leave, so any later growth comes from the late answer or from the restore
  // poll.
  const std::size_t calls = NativeCalls().size();
  editor->CloseWindow();
  Advance(3s);
  // Nothing is expected, so the whole two seconds are waited out.
  ASSERT_FALSE(RunUntil([&] { return NativeCalls().size() != calls; }, 2s));
  const std::vector<std::string> all = NativeCalls();
  EXPECT_THAT(std::vector(all.end() - 3, all.end()),
              ElementsAre("hideEasyFloat", "leaveVideoChat", "destroyAgoraEngine"));
  // The video info is still a record after the leave, so readers can go on looking up fields in
  // it.
  EXPECT_TRUE(video::GetState().videoInfo.IsRecord());
}

TEST_F(ClassroomTest, OnAndroidTheSmallMapHidesTheOpenVideoOfALessonOnly) {
  lifetime_.Reset();
  StopHost();
  environment_.platform = "android";
  Restart();
  SetUp();
  const std::int64_t me = SignInAs("13900000106", "小红");
  const std::int64_t room = MakeRoom(kTeacher, "123457");
  lumiko_->Sql("UPDATE classRooms SET videoOpened = 1 WHERE id = ?", {room});
  // Clicks the map and returns only the bridge calls which that click caused.
  const auto openMap = [this] {
    const std::size_t before = NativeCalls().size();
    // Without a registered filter the click would do nothing, and the empty results below would
    // prove nothing.
    EXPECT_TRUE(Use<host::Filters>().HasFilter("Mod.Lumiko.HUD.ClickSamllMap"));
    host::ApplyFilters("Mod.Lumiko.HUD.ClickSamllMap");
    const std::vector<std::string> all = NativeCalls();
    return std::vector(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  };
  Use<SmallMap>().StaticInit(lifetime_);

  // Outside a lesson, and in one before the video window opened, the map touches no video.
  EXPECT_THAT(openMap(), IsEmpty());
  Use<SystemLumiko>().isLiveLesson = true;
  players_ = {Player(20, me, "小红")};
  basic::GetPlayers();
  // Being in a lesson is not enough; the video must have been opened too.
  EXPECT_THAT(openMap(), IsEmpty());

  video::GetVideoInfo();
  ASSERT_TRUE(
      RunUntil([&] { return !NativeCalls().empty() && NativeCalls().back() == "joinVideoChat"; }));
  // The joined channel alone does not show it: the map's reaction below needs this flag set.
  ASSERT_TRUE(video::GetState().videoOpenFlag);
  EXPECT_THAT(openMap(), ElementsAre("hideEasyFloat"));

  // Once the lesson is over the map leaves the bridge alone.
  Use<SystemLumiko>().isLiveLesson = false;
  EXPECT_THAT(openMap(), IsEmpty());
}

TEST_F(ClassroomTest, OnlyTheRoomsWorldMakesALessonAndTheWaitEndsWithTheWorld) {
  SignInAs("13900000106", "小明");
  MakeRoom(kTeacher);
  EnterNewWorld("hall");
  Use<SystemLumiko>().isLoadingLiveLesson = true;
  // The handler reads isLoadingLiveLesson, so the flag is set before the event. It is cleared even
  // when the world turns out to be a different one.
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  EXPECT_FALSE(basic::IsInLiveLesson());
  EXPECT_FALSE(Use<SystemLumiko>().isLoadingLiveLesson);

  // 2 is the project that MakeRoom gives a room by default, so this tag makes the loaded world the
  // room's own.
  Use<host::WorldCommon>().SetWorldTag("wvProjectId", 2);
  Use<SystemLumiko>().isLoadingLiveLesson = true;
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  EXPECT_TRUE(basic::IsInLiveLesson());
  // players_ stays empty, so the client's own player does not appear and the wait goes on until
  // the world is left.
  EXPECT_TRUE(basic::IsWaitingForPlayer());
  Advance(60s);
  // The delay has grown from 500 ms to 3000 ms during the minute of waiting.
  EXPECT_EQ(basic::RuzDelay(), 3000ms);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  EXPECT_FALSE(basic::IsWaitingForPlayer());
  // Unloading the world ends the wait but not the lesson itself.
  EXPECT_TRUE(basic::IsInLiveLesson());
  EXPECT_THAT(ran_.back(), HasSubstr("liveLesson entrance -type=2"));
  ASSERT_TRUE(RunUntil([&] { return lumiko_->Sql("SELECT * FROM classRoomLogs").size() == 1; }));
  ASSERT_TRUE(
      RunUntil([&] { return lumiko_->Sql("SELECT * FROM classRoomDurations").size() == 1; }));
  EXPECT_GE(*lumiko_->Sql("SELECT seconds FROM classRoomDurations").at(0)["seconds"].ToInteger(),
            60);

  // A new entry waits from 500 ms again.
  Use<SystemLumiko>().isLoadingLiveLesson = true;
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  EXPECT_EQ(basic::RuzDelay(), 500ms);
}

TEST_F(ClassroomTest, EnteringAnotherRoomFromARoomLogsTheStayInTheRoomLeft) {
  const std::int64_t teacher = SignInAs("13900000110", "王老师", true);
  const std::int64_t left = MakeRoom(teacher, "111222");
  const std::int64_t next = MakeRoom(teacher, "333444");
  // The second MakeRoom made the other room current, so the first one is put back as the room he
  // is in.
  Use<SystemLumiko>().LiveLessonData =
      Record{{"id", left}, {"open_user_id", teacher}, {"match_code", 111222}, {"wev_ora_id", 2}};
  EnterNewWorld("room");
  Use<host::WorldCommon>().SetWorldTag("wvProjectId", 2);
  Use<SystemLumiko>().isLoadingLiveLesson = true;
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  ASSERT_TRUE(basic::IsInLiveLesson());

  // The entry replaces the room record before the room's world unloads.
  LiveLessonEntrance::EnterRoom("333444");
  ASSERT_TRUE(RunUntil([&] { return !ran_.empty(); }));
  // The record names the new room already, so the stay logged below cannot be taken from it at
  // unload; it has to be remembered from the entry.
  ASSERT_EQ(basic::GetWorldInfo()["id"], next);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  ASSERT_TRUE(RunUntil([&] { return lumiko_->Sql("SELECT * FROM classRoomLogs").size() == 1; }));
  EXPECT_EQ(lumiko_->Sql("SELECT roomId FROM classRoomLogs").at(0)["roomId"], left);
  ASSERT_TRUE(
      RunUntil([&] { return lumiko_->Sql("SELECT * FROM classRoomDurations").size() == 1; }));
  EXPECT_EQ(lumiko_->Sql("SELECT roomId FROM classRoomDurations").at(0)["roomId"], left);
  // He is still in the room he entered.
  EXPECT_EQ(
      lumiko_
          ->Sql("SELECT * FROM classRoomPresence WHERE roomId = ? AND userId = ?", {next, teacher})
          .size(),
      1u);
}

TEST_F(ClassroomTest, AStayLeftWhileTheServiceIsAwayIsLoggedAsHisOnceItIsBackAndFreesHisPlace) {
  const std::int64_t pupil = SignInAs("13900000111", "小明");
  // The copy shares its info pointer with the live record. SignInAs assigns a new pointer instead
  // of changing the old value, so the copy still describes this pupil after someone else signs in.
  const host::UserRecord signedIn = Use<host::UserRecord>();
  const std::int64_t room = MakeRoom(kTeacher, "055666");
  // Goes around the entrance: the presence row is written by hand, and the tag, the flag and the
  // event then make the world a lesson.
  const auto enterRoom = [&](const std::string& world) {
    lumiko_->Sql("INSERT OR REPLACE INTO classRoomPresence(roomId, userId) VALUES (?, ?)",
                 {room, pupil});
    EnterNewWorld(world);
    Use<host::WorldCommon>().SetWorldTag("wvProjectId", 2);
    Use<SystemLumiko>().isLoadingLiveLesson = true;
    Use<host::Events>().DispatchEvent(host::kWorldLoaded);
    ASSERT_TRUE(basic::IsInLiveLesson());
  };
  // A table name cannot be a bound parameter in SQL, so it is formatted into the text.
  const auto rows = [&](const char* table) {
    return lumiko_->Sql(fmt::format("SELECT * FROM {} WHERE roomId = ?", table), {room});
  };
  const local::RequestFilter logs{"POST", "/class-room/log"};
  const local::RequestFilter durations{"POST", "/class-room/save-duration"};
  enterRoom("room");
  for (const auto& away : {logs, durations})
    lumiko_->AddFault(
        {.on = away, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  Advance(5s);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  // Both requests must have been tried, and dropped, before the user changes.
  ASSERT_TRUE(RunUntil(
      [&] { return !lumiko_->Requests(logs).empty() && !lumiko_->Requests(durations).empty(); }));

  // Another pupil signs in on this client before the service is back: the stay stays the first's.
  SignInAs("13900000112", "小红");
  lumiko_->ClearFaults();
  // Any good answer makes the client send what it still holds.
  api::Send({.url = "/config/basic"}, {});
  ASSERT_TRUE(RunUntil([&] { return rows("classRoomLogs").size() == 1; }));
  ASSERT_TRUE(RunUntil([&] { return rows("classRoomDurations").size() == 1; }));
  // The token is now the other pupil's, so the stay must carry its own user.
  EXPECT_EQ(rows("classRoomLogs").at(0)["userId"], pupil);
  EXPECT_EQ(rows("classRoomDurations").at(0)["userId"], pupil);
  EXPECT_GE(rows("classRoomDurations").at(0)["seconds"].ToInteger(), 5);
  EXPECT_TRUE(rows("classRoomPresence").empty()) << "his place in the room is free again";

  // A stay still unsent when he comes into the same room again does not take him out of it.
  Use<host::UserRecord>() = signedIn;
  enterRoom("room again");
  // Only the log is dropped this time; the duration gets through.
  lumiko_->AddFault({.on = logs, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  // The first try, and maybe another as the duration's answer shows the service there.
  ASSERT_TRUE(RunUntil([&] { return lumiko_->Requests(logs).size() >= 2; }));
  // Lets tries under way come to an end, so that the count taken below is final.
  test::WaitForNetwork();
  lumiko_->ClearFaults();
  const std::size_t tried = lumiko_->Requests(logs).size();
  // Coming into the same room gives up the waiting log. Sent now, it would free the place he has
  // just taken, as the first log did.
  LiveLessonEntrance::EnterRoom("055666");
  ASSERT_TRUE(RunUntil([&] { return !lumiko_->Requests({"GET", "/class-room/enter"}).empty(); }));
  // Half a minute and a little more goes by, so that a timed retry would show as well.
  Advance(31s);
  EXPECT_FALSE(RunUntil([&] { return lumiko_->Requests(logs).size() > tried; }, 1s));
  EXPECT_EQ(rows("classRoomPresence").size(), 1u);
}

TEST_F(ClassroomTest, TheEntranceChecksTheCodeTheBanAndWhatGoesIntoTheConnectCommand) {
  const std::int64_t me = SignInAs("13900000107", "小明");
  MakeRoom(kTeacher, "012345");
  // The project of this room carries a further option after its number, so connecting must be
  // refused: nothing is run for it.
  MakeRoom(kTeacher, "654321", "2 -worldFile=http://x/y.zip");
  // A code that leads into no room says so, and nothing is run: the user types it again.
  for (const char* code : {"12345", "1234567", "12a456"}) {
    // Five digits, seven digits and a letter are each turned down at once, before any answer is
    // waited for.
    LiveLessonEntrance::EnterRoom(code);
    EXPECT_EQ(notices_.back(), "请输入6位数字匹配码") << code;
  }
  LiveLessonEntrance::EnterRoom("999999");
  ASSERT_TRUE(RunUntil([&] { return notices_.back() == "匹配码不存在"; }));
  EXPECT_TRUE(ran_.empty());
  LiveLessonEntrance::EnterRoom("654321");
  ASSERT_FALSE(RunUntil([&] { return !ran_.empty(); }, 1s));

  notices_.clear();
  // Kicked out 100 s ago: 200 s to go; the record is keyed by the code without its zero.
  Use<host::LocalData>().SaveLocalData(std::to_string(me) + "liveLessonKickOut",
                                       Record{{"12345", UnixTime() - 100}});
  LiveLessonEntrance::EnterRoom("012345");
  ASSERT_TRUE(RunUntil([&] { return !notices_.empty(); }));
  // A ban lasts 300 seconds, of which 100 have passed: 300 - 100 = 200.
  EXPECT_EQ(notices_.back(), "你已被踢出房间，请200秒后再试。");
  // Exactly 300 seconds after the kick the entry is open again.
  Advance(200s);
  LiveLessonEntrance::EnterRoom("012345");
  ASSERT_TRUE(RunUntil([&] { return !ran_.empty(); }));
  EXPECT_THAT(ran_.back(), HasSubstr("-isSyncCmd -areaSize=10000"));
  // The command ends with the world's project and the code as a number, so the zero is gone here
  // too.
  EXPECT_THAT(ran_.back(), testing::EndsWith(" 2 12345"));
  EXPECT_TRUE(Use<SystemLumiko>().isLoadingLiveLesson);
  // The expired ban is deleted on entry, so the record does not pile up.
  EXPECT_FALSE(Use<host::LocalData>()
                   .LoadLocalData(std::to_string(me) + "liveLessonKickOut", Record{})
                   .Fields()
                   .Contains("12345"));
}

// At 9:10 the class of 9:00 is still listed, as a quarter of an hour has not passed; at 9:16 only
// the one of 9:30 is left. A date without a time and a class that is over are left out at both
// times.
TEST_F(ClassroomTest, TrialClassesFromTheQuarterHourAndOnlyWithATimeOfDay) {
  const List rooms = {
      Record{{"is_show", 1},
             {"is_over", 0},
             {"class_time", "2026-12-29 09:00:00"},
             {"room_name", "九点"},
             {"online_num", 20},
             {"person_limit", 20}},
      Record{{"is_show", 1}, {"is_over", 0}, {"class_time", "2026-12-29"}, {"room_name", "无时间"}},
      Record{{"is_show", 1}, {"is_over", 1}, {"class_time", "2026-12-29 10:00:00"}},
      Record{{"is_show", 1},
             {"is_over", 0},
             {"class_time", "2026-12-29 09:30:00"},
             {"room_name", "九点半"},
             {"online_num", 3},
             {"person_limit", 20}}};
  const auto at910 = LiveLessonEntrance::AuditionRows(rooms, 9, 10);
  ASSERT_EQ(at910.size(), 2u);
  EXPECT_EQ(at910[0].class_time, "09:00");
  // Action 2 marks the full class with 20 of 20, and action 1 below one that still has places.
  EXPECT_EQ(at910[0].action, 2);
  EXPECT_EQ(at910[1].action, 1);
  EXPECT_EQ(LiveLessonEntrance::AuditionRows(rooms, 9, 16).size(), 1u);
}

TEST_F(ClassroomTest, ATrialClassIsEnteredTenMinutesEarlyWithAPlaceAndABoundParent) {
  SignInAs("13900000108", "小明");
  const std::int64_t room = MakeRoom(kTeacher, "222333");
  // A trial room, as the trial list gives them: one with places, whose population is told.
  lumiko_->Sql("UPDATE classRooms SET personLimit = 20 WHERE id = ?", {room});
  std::vector<Value> prompts;
  lifetime_.Keep(
      Use<host::Filters>().AddFilter("Mod.Lumiko.EldershipTips.ShowEditNameTips",
                                     [&](Args arguments) { prompts.push_back(arguments[0]); }));
  // Takes the binding flag, the limit and the opening time, and clears the notices and commands
  // first, so that each case sees only its own.
  const auto enter = [&](Value binding, Value limit, Value opens) {
    notices_.clear();
    ran_.clear();
    LiveLessonEntrance::EnterRoomAudition(binding, "222333", limit, opens);
  };

  // One second too early: ten minutes are 600 seconds, and the next entry at exactly 600 gets past
  // this check.
  enter(0, 20, UnixTime() + 601);
  EXPECT_EQ(notices_.back(), "此课程只能提前10分钟进入，请稍后再试。");
  for (std::int64_t other = 1; other <= 3; ++other)
    lumiko_->Sql("INSERT INTO classRoomPresence(roomId, userId) VALUES (?, ?)",
                 {room, 900 + other});
  // Three are present and the limit passed in is 3, so the class is full although the room's own
  // row says 20.
  enter(0, 3, UnixTime() + 600);
  ASSERT_TRUE(RunUntil([&] { return !notices_.empty(); }));
  EXPECT_EQ(notices_.back(), "此课程人数已满,请选择其他课程。");
  // The binding flag is set and the user has no user_wechat_id, so he is prompted instead. Without
  // an opening time the time check is skipped.
  enter(1, 20, Value());
  ASSERT_TRUE(RunUntil([&] { return !prompts.empty(); }));
  EXPECT_EQ(prompts.back(), "绑定提醒");
  EXPECT_THAT(ran_, IsEmpty());

  // From the trial list, whose opener set the placeholders' colour: an entry sets it back.
  Use<host::UserRecord>().info->Set("user_wechat_id", "wx-1");
  host::ApplyFilters("Mod.Lumiko.HUD.audition");
  ASSERT_EQ(Use<host::EditBoxStyle>().placeholder, gui::Color::Rgb(0xd4d4d4));
  enter(1, 20, Value());
  ASSERT_TRUE(RunUntil([&] { return !ran_.empty(); }));
  EXPECT_THAT(ran_.back(), testing::EndsWith(" 2 222333"));
  EXPECT_EQ(Use<host::EditBoxStyle>().placeholder, gui::Color::Rgb(0x888888));
  // Staff go in at once, whatever the room says.
  Use<host::UserRecord>().info->Set("is_employee", 1);
  // The entry before left this on; it is cleared so that the check at the end proves something.
  Use<SystemLumiko>().isLoadingLiveLesson = false;
  // Two hours early and full, which would stop anyone else twice.
  enter(0, 3, UnixTime() + 7200);
  ASSERT_TRUE(RunUntil([&] { return ran_.size() == 1; }));
  EXPECT_TRUE(Use<SystemLumiko>().isLoadingLiveLesson);
}

// A node share of 7 in 10 gives B whatever the rest, and 8 in 10 passes. Above that, the share of
// right answers, the group rank and the rewards decide: all three met give SSS, one missed gives
// SS, and the last case misses all three for an A. Rank 2 is enough among 4 groups but not among
// 3. A zero in answer_count, total_node or the group count is not held against the student.
TEST_F(ClassroomTest, GradesAndPercentTexts) {
  struct Case {
    Record record;
    std::int64_t groups;
    std::string grade;
  };
  const Record sss{{"current_node", 8}, {"total_node", 10}, {"answer_count", 10},
                   {"right_count", 7},  {"group_rank", 2},  {"reward_num", 2}};
  // Changes a single field of a copy, so that each case shows the weight of that field alone.
  const auto with = [&](std::string_view key, Value value) {
    Record changed = sss;
    changed.Set(key, std::move(value));
    return changed;
  };
  const std::vector<Case> cases = {
      {sss, 4, "SSS"},
      {with("current_node", 7), 4, "B"},
      {with("right_count", 6), 4, "SS"},
      {with("answer_count", 0), 4, "SSS"},
      {sss, 3, "SS"},
      {sss, 0, "SSS"},
      {with("reward_num", 1), 4, "SS"},
      {with("total_node", 0), 4, "SSS"},
      {with("current_node", 0), 4, "B"},
      {Record{{"current_node", 9},
              {"total_node", 10},
              {"answer_count", 10},
              {"right_count", 1},
              {"group_rank", 4}},
       4, "A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LiveLessonSettlement::CalculateGrade(c.record, c.groups), c.grade) << Value(c.record);
  // In floating point 0.29 * 100 comes out just under 29, so cutting that product off would show
  // 28%.
  EXPECT_EQ(LiveLessonSettlement::PercentText(29, 100), "29%");
  // Rounded down: 66.67 becomes 66.
  EXPECT_EQ(LiveLessonSettlement::PercentText(2, 3), "66%");
  EXPECT_EQ(LiveLessonSettlement::PercentText(0, 10), "0%");
  // Nothing counted shows as none.
  EXPECT_EQ(LiveLessonSettlement::PercentText(0, 0), "——");
  EXPECT_EQ(LiveLessonSettlement::PercentText(3, 0), "——");
}

// Versions below 1.0.20 are too old. Text around the three numbers is ignored, and "1..2.3.4" is
// read as 2.3.4. Where three numbers cannot be found, as in "1.0" or an empty text, the answer is
// false, so an unreadable version does not count as old.
TEST_F(ClassroomTest, TheAppVersionCheckReadsThreeNumbersWhereverTheyStand) {
  const std::pair<std::string_view, bool> cases[] = {
      {"1.0.19", true},        {"1.0.20", false},   {"1.1.0", false},    {"2.0.0", false},
      {"0.1.0", true},         {"v1.0.19", true},   {"1.0.19-rc", true}, {"1.0", false},
      {"12345678.0.0", false}, {"1..2.3.4", false}, {"", false}};
  for (const auto& [version, older] : cases)
    EXPECT_EQ(video::IsBelowLeastVersion(version), older) << version;
}

}  // namespace
}  // namespace tovimar::lumiko
