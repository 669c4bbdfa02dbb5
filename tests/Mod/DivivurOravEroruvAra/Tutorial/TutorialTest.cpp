/*
 * Runs the tutorial's scripts inside a test host and checks what a player would notice: messages,
 * positions, keys and windows. Scripts enter either as short snippets with the sandbox bound to T,
 * or as the camp demo with part of its text replaced to start at a chosen time. Advance then moves
 * the clock and WaitForNetwork lets requests finish, after which notices_, the log and the host's
 * objects are compared. Notices gather in order, so several tests also prove the sequence of
 * events.
 */
#include "Mod/DivivurOravEroruvAra/Tutorial/BlockStrategy.h"
#include "Mod/DivivurOravEroruvAra/main.h"
#include "engine/data/TableNotation.h"
#include "engine/fs/Files.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/view/SceneContext.h"
#include "host/world/Game.h"
#include "tests/support/host/CodeBlocks.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(BlockStrategy, MatchesALeftClickOnBlock56At123WithBlock10InHand) {
  const ruz::tutorial::Click click{.eventType = "mousePressEvent",
                                   .pos = {1, 2, 3},
                                   .blockId = 56,
                                   .handBlockId = 10,
                                   .mouseKeyState = 1};
  // A list of ids wins over a blockId that does not fit. A range with only an upper bound matches,
  // but BlockIdRange without any bound does not, nor does BlockPosId without its id. BlockPosRange
  // fails on z alone (3 > 2). Under All, conditions left out do not count, and hand block and
  // event take one value or a list. An unknown type matches nothing.
  const std::pair<const char*, bool> cases[] = {
      {"{blockId=56}", true},
      {"{blockId=1, blockIdList={2, 56}}", true},
      {"{blockId=1}", false},
      {"{type='BlockPos', blockPosList={{blockX=1, blockY=2, blockZ=3}}}", true},
      {"{type='BlockPosId', blockX=1, blockY=2, blockZ=3}", false},
      {"{type='BlockPosIdRange', blockX=1, blockY=2, blockZ=3, maxBlockId=56}", true},
      {"{type='BlockIdRange'}", false},
      {"{type='BlockPosRangeId', blockId=56, maxBlockX=1, maxBlockY=2, maxBlockZ=3}", true},
      {"{type='BlockPosRange', maxBlockX=1, maxBlockY=2, maxBlockZ=2}", false},
      {"{type='All', shiftKeyState=2, handBlockId={10}, eventType='mousePressEvent'}", true},
      {"{type='All', shiftKeyState=1}", false},
      {"{type='All', mouseKeyState=2}", false},
      {"{type='All', handBlockId=11}", false},
      {"{type='All', eventType={'mouseReleaseEvent'}}", false},
      {"{type='Other', blockId=56}", false}};
  for (const auto& [rule, matches] : cases) {
    EXPECT_EQ(ruz::tutorial::BlockStrategy(*notation::Parse(rule)).IsMatch(click), matches) << rule;
  }
}

// Each test begins in a freshly entered world, with a local platform in place of the real one.
class TutorialTest : public HostTest {
 protected:
  void SetUp() override {
    environment_.settings["platform_url"] = platform_.Url();
    Restart();
    StartHost<ruz::DivivurOravEroruvAra>();
    world_ = EnterNewWorld();
    // Clearing comes last, because tests compare the whole list and must not see notices from
    // starting or entering.
    notices_.clear();
  }

  // Each call is a chunk of its own, so T is bound anew, while callbacks and settings in the
  // sandbox last from one call to the next.
  static void Run(const std::string& code) {
    RunCodeBlock("local T = require('Mod/DivivurOravEroruvAra/Tutorial/TutorialSandbox') " + code);
  }

  /// The camp's script with another start, or another setting, in its text.
  static void RunCamp(std::string_view given, std::string_view wanted) {
    const std::string code =
        *fs::ReadResource("Mod/DivivurOravEroruvAra/Tutorial/Demo/WinterCamp.zem");
    // If the demo's text changed, the replacement would do nothing and the camp would run at the
    // wrong time; this check reports it instead.
    ASSERT_THAT(code, HasSubstr(given));
    RunCodeBlock(text::ReplaceAll(code, given, wanted));
  }
  // This must match the demo's text letter for letter.
  static constexpr std::string_view kCampStart = "day = 25, hour = 10, min = 59, sec = 50";

  /// Whether the context kept it from the host's bindings.
  static bool Press(gui::Key key) {
    gui::KeyEvent event{.key = key};
    Use<host::SceneContextManager>().GetCurrentContext()->KeyPressEvent(event);
    return event.accepted;
  }
  static host::Entity& Me() { return *Use<host::EntityManager>().GetPlayer(); }

  LocalPlatform platform_;
  std::filesystem::path world_;
};

TEST_F(TutorialTest, StepsAndLoadItemsRunTheirTasksWhichMayWait) {
  // Finishing "a" leaves "b" open, hence "false". Finishing "b" runs the load function, which
  // starts step 1 with the word "first". The task waits a second inside that call, so "first"
  // comes before the "true" that the call returns. Reset then puts the step back to 1 after
  // GoStep.
  Run(R"(T:Reset()
    T:SetStepTask(1, function(word) wait(1) tip(word) end)
    T:SetLoadItems({"a", "b"}, function() T:NextStep(true, "first") end)
    tip(tostring(T:FinishLoadItem("a")))
    tip(tostring(T:FinishLoadItem("b")))
    T:GoStep("3")
    T:Reset()
    tip(TutorialSandbox:GetStep()))");
  Advance(2s);
  EXPECT_THAT(notices_, ElementsAre("false", "first", "true", "1"));
}

TEST_F(TutorialTest, KeysObeyTheScriptUntilTheWorldIsLeft) {
  Run("T:Reset() T:RegisterWorldUnloadedCallBack(function() tip('left') end)");
  Press(gui::Key::F);
  EXPECT_FALSE(Me().IsFlying());
  Run("T:SetCanFly(true)");
  EXPECT_FALSE(Press(gui::Key::F));
  EXPECT_TRUE(Me().IsFlying());
  Run("T:RegisterKeyPressedEvent(function(event) tip(event.keyname) return true end)");
  // A handler that returns true keeps the key from the host, so F does not end the flight as it
  // otherwise would.
  EXPECT_TRUE(Press(gui::Key::F));
  EXPECT_TRUE(Me().IsFlying());
  EXPECT_FALSE(Use<host::PlayerController>().canJumpInAir);

  Use<host::Game>().Exit();
  // DIK_F appears once, as the two earlier presses came before the handler was registered. Leaving
  // the world runs the callback and gives the jump in the air back.
  EXPECT_THAT(notices_, ElementsAre("DIK_F", "left"));
  EXPECT_TRUE(Use<host::PlayerController>().canJumpInAir);
}

TEST_F(TutorialTest, AScriptUsesTheTokenButCannotReadItOrSendItElsewhere) {
  const Account alice = platform_.AddUser("alice");
  Use<host::UserRecord>() = {.wevoratoken = alice.token, .wevoraUsername = "alice"};
  // The script sees no token in the user or in the headers it asks for, yet the profile request
  // succeeds as alice. The alias reaches the same machine under another host name, so that request
  // is answered with 401. It is sent from within the first one's callback, so the wait must cover
  // both.
  Run(R"(local api = T:GetWevoraAPI()
    assert(T:GetSystemUser().wevoratoken == nil)
    assert(api:HandleTransformRequest({}, {url = api:GetUrl({}), headers = {}}).headers.Authorization == nil)
    api:Get("users/profile"):Then(function(response)
      tip(response.data.username)
      local alias = api:GetUrl({url = "users/profile"}):gsub("127.0.0.1", "localhost")
      api:Get(alias):Catch(function(refusal) tip(refusal.status) end)
    end))");
  WaitForNetwork();
  EXPECT_THAT(notices_, ElementsAre("alice", "401"));
}

TEST_F(TutorialTest, TheShortDemosRun) {
  // The last line needs pcall because a download path that climbs out with ".." raises an error,
  // which is the expected result.
  Run(R"(local demos = "Mod/DivivurOravEroruvAra/Tutorial/Demo/"
    require(demos .. "Date").Demo()
    require(demos .. "Http").GetServerTime()
    require(demos .. "Test")
    assert(not pcall(download, "http://127.0.0.1/", "temp/../settings.json")))");
  WaitForNetwork();
  EXPECT_THAT(notices_, IsEmpty());
  for (const char* printed : {"2024-03-15", "timestamp", "temp/test.jpg"}) {
    EXPECT_THAT(log_.Text(), HasSubstr(printed));
  }
  EXPECT_TRUE(fs::IsFile("temp/test.jpg"));
}

TEST_F(TutorialTest, TheCampWarnsHoldsItsCeremonyAndSeatsThePunctual) {
  // The empty file is enough for the sound to be reported as "♪ school_0".
  WriteFile(world_ / "school_0.ogg", "");
  Use<host::BlockEngine>().SetBlock({19328, 10, 19464}, {host::block_id::kMovieClip}, 0,
                                    host::BlockEntity::NodeWith("欢迎\n开始"));
  RunCamp(kCampStart, "day = 25, hour = 10, min = 27, sec = 50");
  // From 10:27:50, 131 seconds lead to 10:30:01. That passes the warning at 10:28 and ends just
  // after the ceremony's start, while the keyboard is blocked.
  Advance(131s);
  EXPECT_TRUE(Use<host::CameraController>().keyboardBlocked);
  // The movie's lines come in the host's movie text window.
  std::vector<std::string> subtitles;
  // The window is sampled each second and a line is noted only when it differs from the last, so
  // lines shown for several seconds count once. After six seconds the movie is over and the
  // keyboard free.
  for (int second = 0; second < 6; ++second) {
    const auto window = host::FindPage(host::MovieText::kPageName);
    const std::string line = window ? window->GetText("text") : "";
    if (!line.empty() && (subtitles.empty() || subtitles.back() != line)) subtitles.push_back(line);
    Advance(1s);
  }
  EXPECT_FALSE(Use<host::CameraController>().keyboardBlocked);
  EXPECT_THAT(notices_,
              ElementsAre("冬令营开营典礼将在两分钟后开始，请尽快前往大礼堂", "♪ school_0"));
  EXPECT_THAT(subtitles, ElementsAre("欢迎", "开始"));

  // The same spot is entered twice. The first time leads to a seat, at x 19226 or less; the second
  // to x 19237, where latecomers are put as well.
  Me().SetBlockPos({19250, 5, 19250});
  Advance(1s);
  EXPECT_LE(Me().GetBlockPos().x, 19226);
  Me().SetBlockPos({19250, 5, 19250});
  Advance(1s);
  EXPECT_EQ(Me().GetBlockPos().x, 19237);
}

TEST_F(TutorialTest, TheCampTurnsLatecomersAway) {
  // The player is already inside when the script starts at 10:36, six minutes after the ceremony
  // began.
  Me().SetBlockPos({19250, 5, 19250});
  RunCamp(kCampStart, "day = 25, hour = 10, min = 36, sec = 0");
  Advance(2s);
  EXPECT_EQ(Me().GetBlockPos().x, 19237);
  EXPECT_THAT(host::FindPage("MessageBox")->GetText("text"), HasSubstr("请下一场再进来"));
}

TEST_F(TutorialTest, OnAClassDayTheBellRingsAndTheGuideGathersItsTour) {
  // The guide must exist before the script runs, which finds him and moves him to the meeting
  // point.
  const auto guide = std::make_shared<host::Entity>("guide");
  guide->Attach();
  // Three seconds from 11:27:58 pass 11:28, two minutes before the lesson.
  RunCamp(kCampStart, "day = 26, hour = 11, min = 27, sec = 58");
  Advance(3s);
  EXPECT_THAT(notices_, ElementsAre("两分钟后就要开始上课了, 请大家尽快前往教学楼集合!"));
  EXPECT_EQ(guide->GetBlockPos().x, 19263);
  EXPECT_EQ(guide->GetHeadOnLines().at(0).text, "游学活动就要开始了啦");
}

TEST_F(TutorialTest, OutsideTestModeTheCampKeepsTheServersTime) {
  // The handler is placed in the script's own text so that it can call the script's date function;
  // the broadcast then asks from outside. The network wait comes first because the time is fetched
  // from the server.
  RunCamp("TEST_MODE = true",
          "TEST_MODE = false registerBroadcastEvent('ask', function() "
          "tip(GetCurrentDateObject().year) end)");
  WaitForNetwork();
  Run("broadcast('ask')");
  Advance(1s);
  EXPECT_THAT(notices_, ElementsAre("2024"));
}

}  // namespace
}  // namespace tovimar::test
