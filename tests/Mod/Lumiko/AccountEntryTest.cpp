/*
 * Exercises what surrounds a signed-in account: the age question, the password and unregister
 * prompts, play-time reminders, click reports and the task lists. Most tests press buttons on the
 * alert window or apply filters, then wait until the test server has recorded the resulting
 * request. Because answers arrive later than the action that caused them, the tests wait for both
 * the request and its effect on the client before going on. Server faults stand in for failing,
 * odd or delayed answers, and local data holds what must outlast one prompt.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/GUI/Common/UserPopUpManager.h"
#include "Mod/Lumiko/cellar/PreventIndulge/PreventIndulge.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/data/Json.h"
#include "host/code/CodeBlock.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/lumiko/LumikoTest.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::lumiko {
namespace {

using testing::ElementsAre;

constexpr char kMobile[] = "13800000501";
constexpr char kPassword[] = "secret-501";

class AccountEntryTest : public test::LumikoTest {
 protected:
  // A failed ASSERT in a helper leaves only the helper, so the test that called it runs on with
  // the failure recorded.
  void SignIn() { ASSERT_TRUE(test::SignInWithPassword(lumiko_, kMobile, kPassword)); }
  // Invokes the button by name on the alert page. With no alert open it fails the test and returns
  // before the null page is used.
  static void Press(const char* button) {
    const auto page = host::FindPage(AlertWindow::kPageName);
    ASSERT_TRUE(page);
    page->Invoke(button);
  }
  // Empty when no alert is showing, so a missing step appears as an empty title in the comparison.
  static std::string Title() {
    return Use<AlertWindow>().IsShowing() ? Use<AlertWindow>().GetCurrentTitle() : "";
  }
  static Value Agreed() {
    return Use<host::LocalData>().LoadLocalData(UserPopUpManager::kMinorsProtectionKey);
  }
  // The bodies of the reports recorded so far, in the server's order. The list is built anew on
  // each call, so it also serves as a counter while waiting.
  std::vector<Value> Tracks() {
    std::vector<Value> bodies;
    for (const auto& request : lumiko_->Requests({.method = "POST", .target = "/users/track"})) {
      bodies.push_back(request.Json());
    }
    return bodies;
  }
};

TEST_F(AccountEntryTest, TheAgeQuestionRemembersOnlyAnAgreement) {
  struct Path {
    std::vector<const char*> presses;
    std::vector<std::string> titles;
    bool agreed;
  };
  // Each "cancel" leads to the next of three prompts: protection of minors, asking the guardian,
  // and a last reminder. "confirm" agrees at any of them. Nothing in the loop resets the exit
  // status, so the one refusing path has to stay last.
  const std::vector<Path> paths = {
      {{"confirm"}, {"青少年守护"}, true},
      {{"cancel", "confirm"}, {"青少年守护", "征求监护人意见"}, true},
      {{"cancel", "cancel", "confirm"}, {"青少年守护", "征求监护人意见", "温馨提示"}, true},
      {{"cancel", "cancel", "cancel"}, {"青少年守护", "征求监护人意见", "温馨提示"}, false},
  };
  for (const Path& path : paths) {
    // Removes the agreement saved by the path before, so that the question starts afresh.
    Use<host::LocalData>().SaveLocalData(UserPopUpManager::kMinorsProtectionKey, Value());
    int signInPages = 0;
    Use<UserPopUpManager>().PopUpMinorsProtectionFirst([&] { ++signInPages; });
    std::vector<std::string> titles;
    for (const char* button : path.presses) {
      // The title is read before the press, since pressing replaces or closes the prompt.
      titles.push_back(Title());
      Press(button);
    }
    EXPECT_EQ(titles, path.titles);
    EXPECT_FALSE(Use<AlertWindow>().IsShowing()) << "each step replaces the one before";
    EXPECT_TRUE(Use<AlertWindow>().Queued().empty());
    EXPECT_EQ(signInPages, path.agreed ? 1 : 0);
    EXPECT_EQ(Agreed() == Value(true), path.agreed);
    EXPECT_EQ(GetRuntime().ExitStatus().has_value(), !path.agreed);
  }
}

TEST_F(AccountEntryTest, TheAgeStepsShowTheirOwnButtons) {
  Use<UserPopUpManager>().PopUpMinorsProtectionFirst({});
  EXPECT_EQ(Use<AlertWindow>().GetData().type, AlertWindow::Layout::Type2);
  EXPECT_EQ(Use<AlertWindow>().GetConfirmBtnInfo().width, 345);
  EXPECT_NE(Use<AlertWindow>().GetConfirmBtnInfo().url, Use<AlertWindow>().GetCancelBtnInfo().url);
  // Two cancels lead to the third prompt, whose cancel button has an image of its own.
  Press("cancel");
  Press("cancel");
  EXPECT_THAT(Use<AlertWindow>().GetCancelBtnInfo().url, testing::HasSubstr("common3"));
}

TEST_F(AccountEntryTest, ThePasswordCancelTipGoesBackToThePageOnlyWithoutACallback) {
  SignIn();
  auto& manager = Use<UserPopUpManager>();
  manager.PopUpPasswordCancelTip();
  Press("cancel");
  EXPECT_TRUE(host::FindPage("PasswordSettingPage"));
  // Closed again, so that the later check for no page cannot find this one.
  host::FindPage("PasswordSettingPage")->CloseWindow();
  Settle();

  int given = 0;
  manager.PopUpPasswordCancelTip([&] { ++given; });
  Press("cancel");
  EXPECT_FALSE(host::FindPage("PasswordSettingPage"));
  // Cancelling with a callback neither opens the page nor calls back. Only the confirm below does,
  // and a new prompt is needed for it because the press closed the last one.
  EXPECT_EQ(given, 0);
  manager.PopUpPasswordCancelTip([&] { ++given; });
  Press("confirm");
  EXPECT_EQ(given, 1);
}

TEST_F(AccountEntryTest, OnlyAnAccountWithoutAPasswordIsAskedToSetOne) {
  EXPECT_FALSE(UserPopUpManager::ShouldPopUpPasswordTip()) << "nobody signed in";
  // The flag is tried as the number 0 and as a boolean; 0 counts as no password.
  Use<Store>().Set(keys::kUserInfo, Record{{"password_setted", 0}});
  EXPECT_TRUE(UserPopUpManager::ShouldPopUpPasswordTip());
  Use<Store>().Set(keys::kUserInfo, Record{{"password_setted", true}});
  EXPECT_FALSE(UserPopUpManager::ShouldPopUpPasswordTip());
  // An empty record has no flag at all, which leaves the visitor state to decide.
  Use<Store>().Set(keys::kUserInfo, Record{});
  Use<host::UserRecord>().isVisitor = true;
  EXPECT_FALSE(UserPopUpManager::ShouldPopUpPasswordTip()) << "a visitor upgrades instead";
  EXPECT_TRUE(UserPopUpManager::ShouldPopUpRegisterTip());
}

TEST_F(AccountEntryTest, UnregisteringSignsOutOnlyOnAPlainSuccess) {
  SignIn();
  auto& manager = Use<UserPopUpManager>();
  // Runs one whole attempt: prompt, confirmation, and the wait until the server has answered, seen
  // by a status other than 0.
  const auto unregister = [&] {
    manager.PopUpUnRegister();
    EXPECT_EQ(Title(), "温馨提示");
    Press("confirm");
    ASSERT_TRUE(RunUntil([&] {
      const auto sent = lumiko_->Requests({.method = "POST", .target = "/users/logout"});
      return !sent.empty() && sent.back().status != 0;
    }));
    // Until the answer has reached the client too.
    test::WaitForNetwork();
    Settle();
    // An answered request left in the record would satisfy the next attempt's wait at once.
    lumiko_->ClearRequests();
  };

  lumiko_->AddFault({.on = {"POST", "/users/logout"}, .status = 500});
  unregister();
  // The notice says that unregistering failed and should be tried again.
  EXPECT_THAT(notices_, testing::Contains("账号注销失败，请重试"));
  EXPECT_TRUE(LumikoService::IsSignedIn());

  lumiko_->ClearFaults();
  // The body reports success, but the HTTP status is 201 and not 200, so the user stays signed in
  // and the program keeps running.
  lumiko_->AddFault({.on = {"POST", "/users/logout"}, .status = 201, .body = R"({"code":200})"});
  unregister();
  EXPECT_TRUE(LumikoService::IsSignedIn()) << "another accepting status does nothing";
  EXPECT_FALSE(GetRuntime().ExitStatus());

  lumiko_->ClearFaults();
  unregister();
  EXPECT_FALSE(LumikoService::IsSignedIn());
  EXPECT_TRUE(GetRuntime().ExitStatus());
  // The server has removed the user as well, not just ended the session.
  EXPECT_TRUE(lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {kMobile}).empty());
}

TEST_F(AccountEntryTest, ThePlayTimeRemindersAreRedNoticesOnce) {
  PreventIndulge::Init();
  std::vector<host::Notice> shown;
  // Declared after the vector that the handler fills, so the subscription ends before the vector
  // is destroyed.
  Lifetime listening;
  listening.Keep(Use<host::Notices>().added.Connect(
      [&](const host::Notice& notice) { shown.push_back(notice); }));
  // One second short of 40 minutes, the first notice is already there.
  Advance(2399s);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "您已连续使用了40分钟，建议您休息下眼睛，眺望远方会有助于放松。");
  EXPECT_EQ(shown[0].color, host::kNoticeRed);
  EXPECT_EQ(shown[0].duration, 10s);
  // A sign-in at 39 minutes would count again from there; here the clock runs to 4 hours on.
  Advance(std::chrono::seconds(14'400 - 2'400 + 3'600));
  // The clock now stands at 2399 + 15600 = 17999 seconds, almost an hour past the 4-hour mark of
  // 14400. That hour would show a reminder that kept repeating.
  ASSERT_EQ(shown.size(), 3u) << "nothing after the 4-hour notice";
  EXPECT_THAT(shown[2].text, testing::StartsWith("您已连续使用了4个小时"));
}

TEST_F(AccountEntryTest, TheActionTableFollowsItsBlocks) {
  // Rows are counted from 1, and the same number serves as "type" in a report. A track id alone
  // does not identify a row: 31 stands in rows 41, 42 and 52, told apart by scene and type.
  const auto& rows = ClickStatistics::ClickInfo();
  struct Expect {
    std::size_t row;
    std::int64_t id, scene, type;
  };
  for (const Expect& e : std::vector<Expect>{{1, 0, 0, 0},
                                             {10, 9, 0, 0},
                                             {11, 10, 9, 0},
                                             {23, 22, 8, 0},
                                             {28, 27, 2, 0},
                                             {29, 28, 1, 0},
                                             {34, 30, 3, 0},
                                             {40, 30, 4, 0},
                                             {41, 31, 5, 0},
                                             {42, 31, 5, 1},
                                             {51, 36, 5, 1},
                                             {52, 31, 6, 0},
                                             {84, 36, 9, 1},
                                             {95, 36, 11, 1}}) {
    const auto& row = rows[e.row - 1];
    EXPECT_EQ(row.track_id, e.id) << "row " << e.row;
    EXPECT_EQ(row.track_scene, e.scene) << "row " << e.row;
    EXPECT_EQ(row.track_type, e.type) << "row " << e.row;
  }
}

TEST_F(AccountEntryTest, ReportsCarryTheWorldTheUserIsIn) {
  Lifetime owner;
  // Connects the reports to the filter used below. The handlers are tied to the owner, which must
  // therefore outlive the reports.
  Use<ClickStatistics>().StaticInit(owner);
  auto& runtime = Use<SystemLumiko>();
  // Each report is a request of its own, and requests may overtake each other: one at a time.
  const auto report = [&](Value record) {
    // Waiting for exactly one more report keeps the recorded order equal to the order of sending,
    // which the indexes below rely on.
    const std::size_t before = Tracks().size();
    host::ApplyFilters("ClickStatistics", {std::move(record)});
    ASSERT_TRUE(RunUntil([&] { return Tracks().size() == before + 1; }));
  };
  runtime.Coursewares = Record{{"wevora_project_id", 77}};
  // The table wins over the caller's own fields: type 41 sends track id 31, and the 5 is dropped.
  report(Record{{"type", 41}, {"track_id", 5}});
  // Row 96 gives no action fields, so only the world's id is sent.
  report(Record{{"type", 96}});
  // Without a type the caller's fields are sent as they are, and the scene 24 is also remembered
  // in WechatSceneId.
  report(Record{{"track_id", 197}, {"track_scene", 24}, {"track_type", 3}});
  // The course world is still set here, so the 0 expected for this report comes from isHome alone.
  runtime.isHome = true;
  report(Record{{"type", 1}});
  runtime.isHome = false;
  runtime.Coursewares = {};
  report(Record{{"type", 2}});
  host::ApplyFilters("ClickStatistics", {Value()});
  // A nil record must send nothing. These frames give a stray sixth report the time to show up
  // before the count.
  RunFrames(5);
  ASSERT_EQ(Tracks().size(), 5U);
  const auto tracks = Tracks();
  EXPECT_EQ(json::Encode(tracks[0]),
            R"({"track_id":31,"track_scene":5,"track_type":0,"wevora_id":77})");
  EXPECT_EQ(json::Encode(tracks[1]), R"({"wevora_id":77})");
  EXPECT_EQ(tracks[2]["track_id"], Value(197));
  EXPECT_EQ(runtime.WechatSceneId, Value(24));
  EXPECT_EQ(tracks[3]["wevora_id"], Value(0)) << "in the own home";
  EXPECT_EQ(tracks[4]["wevora_id"], Value(0)) << "without a course world";
  EXPECT_EQ(lumiko_->Sql("SELECT trackId FROM tracks ORDER BY id")[0]["trackId"], Value(31));
}

// The push and the reports go beside what the user opened: their failures are not told.
TEST_F(AccountEntryTest, TheCodeBlockPushGoesOncePerUserAfterItWasTaken) {
  Lifetime owner;
  auto& statistics = Use<ClickStatistics>();
  statistics.StaticInit(owner);
  // Sends nothing; a request from here would upset the counts below.
  statistics.UpdateOpenCodeBlockEvent();  // nobody signed in
  SignIn();
  // Counts requests whether or not they succeeded, so the failed first push is number 1 and the
  // retry number 2.
  const auto pushes = [&] {
    return lumiko_->Requests({.method = "GET", .target = "/wechat_push/code_block"}).size();
  };
  std::vector<std::string> told;
  owner.Keep(Use<host::Notices>().added.Connect(
      [&](const host::Notice& notice) { told.push_back(notice.text); }));
  lumiko_->AddFault({.on = {"GET", "/wechat_push/code_block"}, .status = 500});
  lumiko_->AddFault({.on = {"POST", "/users/track"}, .status = 500});
  host::ApplyFilters("Mod.Lumiko.GUI.ClickStatistics.UpdateOpenCodeBlockEvent");
  ClickStatistics::TrackRow(11);
  ASSERT_TRUE(RunUntil([&] { return pushes() == 1; }));
  ASSERT_TRUE(RunUntil([&] { return !Tracks().empty(); }));
  Settle();
  EXPECT_THAT(told, testing::IsEmpty());
  lumiko_->ClearFaults();
  statistics.UpdateOpenCodeBlockEvent();
  ASSERT_TRUE(RunUntil([&] { return pushes() == 2; })) << "a failed push is tried again";
  // The server sees the request before the client has handled the answer. The push counts as done
  // only once the record under this user's id is saved; calling again earlier could send another.
  ASSERT_TRUE(RunUntil([&] {
    return Use<host::LocalData>()
        .LoadLocalData(ClickStatistics::kCodeBlockRecord +
                       (*Use<host::UserRecord>().info)["id"].ToText().value_or(""))
        .IsTruthy();
  }));
  statistics.UpdateOpenCodeBlockEvent();
  Settle();
  EXPECT_EQ(pushes(), 2u);
  // The record's key ends in the user id, so 999 has none yet and the push goes out again.
  Use<host::UserRecord>().info = std::make_shared<Value>(Record{{"id", 999}});
  statistics.UpdateOpenCodeBlockEvent();
  EXPECT_TRUE(RunUntil([&] { return pushes() == 3; })) << "another user gets a push of their own";
}

TEST_F(AccountEntryTest, AWorldProgramReportsClicksAndTaskProgressWithTables) {
  Lifetime owner;
  Use<ClickStatistics>().StaticInit(owner);
  Use<TaskSystem>().StaticInit(owner);
  std::vector<std::string> events;
  // The handler returns its argument, so the filter's value passes on unchanged.
  owner.Keep(Use<host::Filters>().AddFilter("TaskSystemList", [&](Args arguments) {
    events.push_back(arguments[0]["type"].TextOr());
    return arguments[0];
  }));
  EnterNewWorld();
  const auto block = std::make_shared<host::CodeBlock>();
  block->Run(R"(
    ClickStatistics({type = 41})
    TaskSystemList({type = "game", id = 3})
    TaskSystemList("not a table"))",
             "program");
  Settle();
  // The call with plain text produced no event, and it did not keep the earlier two calls from
  // working.
  EXPECT_THAT(events, ElementsAre("game"));
  ASSERT_TRUE(RunUntil([&] { return Tracks().size() == 1; }));
  EXPECT_EQ(Tracks()[0]["track_id"], Value(31));
  block->Stop();
}

TEST_F(AccountEntryTest, SigningOutEmptiesTheTaskListsAndDropsALateAnswer) {
  SignIn();
  Lifetime owner;
  auto& tasks = Use<TaskSystem>();
  tasks.StaticInit(owner);
  // The held answer leaves the request under way, so that the lists are cleared between question
  // and answer.
  lumiko_->AddFault({.on = {"POST", "/tasks/user-tasks"}, .kind = local::Fault::Kind::Hold});
  host::ApplyFilters("Mod.Lumiko.TaskSystem.GetTask");
  ASSERT_TRUE(
      RunUntil([&] { return !lumiko_->Requests({.target = "/tasks/user-tasks"}).empty(); }));
  host::ApplyFilters("Mod.Lumiko.TaskSystem.Clear");
  lumiko_->ReleaseHeld();
  ASSERT_TRUE(RunUntil(
      [&] { return lumiko_->Requests({.target = "/tasks/user-tasks"}).back().status != 0; }));
  // The answer has left the server by now; settling lets the client handle it before the lists are
  // checked.
  Settle();
  EXPECT_TRUE(tasks.Goal().empty());
  EXPECT_TRUE(tasks.Plan().empty());

  host::ApplyFilters("Mod.Lumiko.TaskSystem.GetTask");
  // The same user does have goals, so the empty lists above come from dropping the late answer and
  // not from a lack of tasks.
  ASSERT_TRUE(RunUntil([&] { return !tasks.Goal().empty(); }));
  host::ApplyFilters("Mod.Lumiko.TaskSystem.Clear");
  EXPECT_TRUE(tasks.Goal().empty());
}

}  // namespace
}  // namespace tovimar::lumiko
