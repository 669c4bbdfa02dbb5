#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonEntrance.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonSettlement.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.h"
#include "Mod/Lumiko/chat/newchat/ChatView.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Events.h"
#include "host/core/GameMode.h"
#include "host/entities/EntityManager.h"
#include "host/ui/PageManager.h"
#include "host/view/SelectionManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Answers.h"
#include "tests/journeys/lumiko/FullChat.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/TouchPanels.h"
#include "tests/journeys/lumiko/TouchProfile.h"

// A teacher and students in a live lesson on the real multiplayer server, each in a client
// process of its own, clicking the classroom's pages.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Not;
namespace basic = lumiko::LiveLessonBasic;

constexpr int kRoomWorld = 2;

class LumikoClassroom : public LumikoOnlineJourney {
 protected:
  struct Member {
    App* app;
    std::string nickname;
    std::int64_t id = 0;
  };

  Member Join(const Person& person, bool teacher, Environment::Table extra = {},
              gui::Size screen = gui::Screen::kDefaultSize) {
    Environment::Table settings = lumiko_.Settings();
    settings["lumiko_online_server"] = "127.0.0.1:" + port_.Text();
    settings["lumiko_course_server"] = "127.0.0.1:" + port_.Text();
    settings["lumiko_room_server"] = "127.0.0.1:" + port_.Text();
    for (auto& [key, value] : extra) settings[key] = value;
    App& app = Start(settings);
    Use<gui::Screen>().Resize(screen);
    PassAgeQuestion(app);
    players_.push_back(&app);
    if (!published_) {
      PublishWorld(app, 1);
      PublishWorld(app, kRoomWorld);
      published_ = true;
    }
    SignIn(app, person);
    const std::int64_t id = *Use<host::UserRecord>().id;
    if (teacher) {
      lumiko_->Sql("UPDATE users SET isEmployee = 1 WHERE id = ?", {id});
      Value info = *Use<host::UserRecord>().info;
      info.Set("is_employee", 1);
      *Use<host::UserRecord>().info = info;
    }
    // Into the hall first, where the HUD is.
    app.Command("/connectLumiko 1");
    PlayUntil(app, [] { return IsIn() && host::FindPage("MainUIButtons") != nullptr; });
    return {&app, person.nickname, id};
  }

  /// The teacher makes a room on the establish page and goes in; the code it got.
  /// A class time late today, after any time at which a journey runs.
  static std::string LateToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("{:04}-{:02}-{:02} 23:59:00", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday);
  }

  std::string OpenRoom(Member& teacher) {
    // Two trial classes late today, one of them full.
    const std::string late = LateToday();
    lumiko_->Sql(
        "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId, roomName, classTime, "
        "personLimit) VALUES ('900001', ?, ?, '编程体验课', ?, 20), ('900002', ?, ?, '搭建体验课', "
        "?, 0)",
        {teacher.id, kRoomWorld, late, teacher.id, kRoomWorld, late});
    App& app = teacher.app->Activate();
    app.Click("audition");
    app.UntilPage("LiveLessonAudition");
    app.Until("搭建体验课");
    Shots(app, "lumiko-classroom-audition");
    app.Click("enter_audition_2");
    app.UntilPage("LiveLessonFullRoom");
    Shots(app, "lumiko-classroom-full-room");
    app.Click("full_close");
    app.UntilClosed("LiveLessonFullRoom");
    app.Click("show_advertising");
    app.UntilPage("LiveLessonAdvertising");
    Shots(app, "lumiko-classroom-advertising");
    app.Click("advertising_close");
    app.UntilClosed("LiveLessonAdvertising");
    app.Click("show_entrance");
    app.UntilPage("LiveLessonEntrance");
    Shots(app, "lumiko-classroom-entrance");
    app.Click("show_establish");
    app.UntilPage("LiveLessonEstablish");
    app.Type("wev_ora_id", std::to_string(kRoomWorld));
    app.Type("room_name", "三年级二班");
    app.Click("get_match_code");
    app.Until([] {
      const auto page = host::FindPage("LiveLessonEstablish");
      return page && page->GetText("matchcode").size() == 6;
    });
    std::string code = host::FindPage("LiveLessonEstablish")->GetText("matchcode");
    Shots(app, "lumiko-classroom-establish");
    app.Click("enter_own_room");
    PlayUntil(app, [] { return InRoom(); });
    return code;
  }

  void TypeCode(Member& student, const std::string& code) {
    App& app = student.app->Activate();
    app.Click("audition");
    app.UntilPage("LiveLessonAudition");
    app.Click("show_entrance");
    app.UntilPage("LiveLessonEntrance");
    app.Type("match_code", code);
    app.Click("enter_room");
  }

  /// A room of the teacher's under that code, as the establish page would make it, with him in it.
  /// The teacher opens the room under that code and the pupil comes in: each sees the other.
  void TogetherInRoom(Member& teacher, Member& pupil, const std::string& code) {
    TeacherInRoom(teacher, code);
    TypeCode(pupil, code);
    PlayUntil(*pupil.app, [] { return InRoom(); });
    PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });
  }

  /// The teacher says on the room's panel that the class is over.
  static void PressClassOver(Member& teacher) {
    teacher.app->Activate();
    teacher.app->Click("teach_tool_5");
    teacher.app->Click("roominfo_class_over");
    teacher.app->Click("confirm_yes");
  }

  /// Every player's clock goes on by that much, a tenth of a second at a time for each in turn.
  void AdvanceTogether(std::chrono::milliseconds time) {
    for (auto passed = 0ms; passed < time; passed += 100ms) {
      for (App* app : players_) app->Advance(100ms);
    }
  }

  void TeacherInRoom(Member& teacher, const std::string& code) {
    lumiko_->Sql(
        "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId, roomName) VALUES (?, ?, ?, "
        "'三年级一班')",
        {code, teacher.id, kRoomWorld});
    TypeCode(teacher, code);
    PlayUntil(*teacher.app, [] { return InRoom(); });
  }

  /// Esc, 返回大厅.
  static void LeaveForTheHall(App& app) {
    app.Activate();
    app.Key("escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
  }

  static bool InTheHall() {
    return IsIn() && !basic::IsInLiveLesson() &&
           ruz::GeneralGameClient::GetOptions()["worldId"] == "1";
  }

  static bool InRoom() {
    return IsIn() && basic::IsInLiveLesson() && !basic::IsWaitingForPlayer() &&
           basic::Window("right").IsVisible();
  }

  void Shots(App& app, const std::string& name) {
    // A phone's on-screen controls keep the place that the screen gave them at the start, so it is
    // photographed at the size it started with.
    app.Activate();
    if (lumiko::touch::IsTouchPlatform()) {
      const gui::Size size = Use<gui::Screen>().GetSize();
      return app.Shot(fmt::format("{}-{}x{}", name, size.width, size.height));
    }
    Use<gui::Screen>().Resize({1920, 1080});
    app.Shot(name + "-1920x1080");
    Use<gui::Screen>().Resize({1024, 768});
    app.Shot(name + "-1024x768");
    Use<gui::Screen>().Resize({1920, 1080});
  }

  /// The number that the open list of students shows.
  static std::int64_t ListedStudents() {
    for (const char* key : {"right", "right_closed"}) {
      const lumiko::AdaptWindow window = basic::Window(key);
      if (const auto page = window.GetPage(); page && window.IsVisible())
        return page->GetValue("student_count").ToInteger().value_or(-1);
    }
    return -1;
  }

  /// The teacher's settlement row of that student.
  static Value ResultRow(std::int64_t id) {
    const auto page = host::FindPage("LiveLessonTeacherSettlement");
    if (!page) return {};
    for (const Value& row : page->GetValue("resultRows").Items()) {
      if (row["userid"] == Value(std::to_string(id))) return row;
    }
    return {};
  }

  static bool Mode(std::string_view mode) { return Use<host::GameMode>().GetMode() == mode; }

  /// The mode that the service keeps for the room of `code`: 0 play, 1 editing.
  std::optional<std::int64_t> SavedMode(const std::string& code) {
    return lumiko_
        ->Sql("SELECT savedMode FROM classRooms WHERE matchCode = ?", {code})[0]["savedMode"]
        .ToInteger();
  }

  /// A room that `teacher` opens with `pupil` in it, switched to play and then back to editing
  /// as the service keeps it; its match code.
  std::string ARoomSwitchedToPlayAndBackToEditing(Member& teacher, Member& pupil) {
    const std::string code = OpenRoom(teacher);
    TypeCode(pupil, code);
    PlayUntil(*pupil.app, [] { return InRoom(); });
    PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });
    teacher.app->Activate();
    teacher.app->Click("change_mode");
    PlayUntil(*teacher.app, [&] { return SavedMode(code) == 0; });
    teacher.app->Activate();
    teacher.app->Click("change_mode");
    PlayUntil(*pupil.app, [] { return Mode("editor"); });
    PlayUntil(*teacher.app, [&] { return SavedMode(code) == 1; });
    return code;
  }

  bool published_ = false;
};

TEST_F(LumikoClassroom, ATeacherOpensARoomPupilsComeInRaiseHandsGatherAndTakeOverTheSavedMode) {
  StartServer();
  Member teacher = Join({.mobile = "13900000210", .nickname = "王老师"}, true);
  Member first = Join({.mobile = "13900000211", .nickname = "小 一", .school = "星光小学"}, false);
  Member second = Join({.mobile = "13900000212", .nickname = "小二", .school = "星光小学"}, false);
  const std::string code = OpenRoom(teacher);

  TypeCode(first, code);
  PlayUntil(*first.app, [] { return InRoom(); });
  // A code that leads into no room says so, and the page stays for the right one.
  TypeCode(second, "999999");
  PlayUntil(*second.app,
            [&] { return std::ranges::count(second.app->notices, "匹配码不存在") > 0; });
  EXPECT_TRUE(host::FindPage("LiveLessonEntrance"));
  Shots(*second.app, "lumiko-classroom-unknown-code");
  second.app->Type("match_code", code);
  second.app->Click("enter_room");
  PlayUntil(*second.app, [] { return InRoom(); });
  for (Member* member : {&teacher, &first, &second}) {
    PlayUntil(*member->app, [&] {
      return std::ranges::count(member->app->notices, "学生 小二 进来了") == 1 &&
             basic::GetStudents().size() == 2;
    });
  }
  // Pupils come in to play: a stray click of theirs takes no block of the teacher's world.
  for (Member* pupil : {&first, &second}) {
    pupil->app->Activate();
    EXPECT_TRUE(Mode("game")) << pupil->nickname;
  }
  // The blank in the first pupil's name reaches everybody whole.
  teacher.app->Activate();
  EXPECT_THAT(teacher.app->notices, Contains("学生 小\u00a0一 进来了"));
  EXPECT_TRUE(basic::Window("bottom").IsVisible());
  Shots(*teacher.app, "lumiko-classroom-teacher");
  second.app->Activate();
  EXPECT_FALSE(basic::Window("bottom").IsVisible());
  EXPECT_TRUE(basic::Window("left").IsVisible());
  Shots(*second.app, "lumiko-classroom-student");
  // The lesson keeps the HUD folded to its top navigation, which a press unfolds.
  auto& hud = Use<lumiko::MainUIButtons>();
  using HudWindow = lumiko::MainUIButtons::Window;
  second.app->Advance(16s);
  ASSERT_TRUE(hud.IsOpen(HudWindow::main_close_window));
  EXPECT_FALSE(hud.IsOpen(HudWindow::main_open_window));
  second.app->Click("unfold");
  second.app->Until([&] { return hud.IsOpen(HudWindow::main_open_window); });
  second.app->Until("脱离卡住");
  Shots(*second.app, "lumiko-classroom-student-navigation");
  second.app->Click("ClickSamllMap");
  second.app->UntilPage("SmallMap");
  second.app->Click("map_close");
  second.app->UntilClosed("SmallMap");
  // The list folds to a tab at the right edge and opens again.
  second.app->Click("switch");
  second.app->UntilPage("LiveLesson_right_closed");
  EXPECT_FALSE(basic::Window("right").IsVisible());
  Shots(*second.app, "lumiko-classroom-folded");
  second.app->Click("switch");
  second.app->UntilPage("LiveLesson_right");

  // A raised hand shows over the pupil's head on the teacher's screen for 3000 ms.
  first.app->Activate();
  const std::int64_t firstEntity = Players().GetMainPlayer()->GetEntityId();
  first.app->Click("student_tool_1");
  teacher.app->Activate();
  const auto hand = [&] {
    const auto figure = Players().GetPlayerByEntityId(firstEntity);
    return figure && !figure->GetHeadOnLines().empty() &&
           figure->GetHeadOnLines().front().text == "举手";
  };
  PlayUntil(*teacher.app, hand);
  EXPECT_THAT(teacher.app->notices, Contains("小 一 举手"));
  teacher.app->Advance(3100ms);
  PlayUntil(*teacher.app, [&] { return !hand(); });

  // "集合学生" puts the two on a half circle of radius 5 around the teacher.
  teacher.app->Activate();
  Use<host::EntityManager>().GetPlayer()->SetBlockPos({19200, 5, 19200});
  teacher.app->Click("teach_tool_2");
  const std::set<std::pair<int, int>> circle{{19203, 19203}, {19203, 19196}};
  for (Member* pupil : {&first, &second}) {
    PlayUntil(*pupil->app, [&] {
      const host::BlockPos at = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
      return circle.contains({at.x, at.z});
    });
  }

  // The teacher locks the first pupil in play mode, then switches the room twice: to play and
  // back to edit. The locked pupil stays in play mode.
  teacher.app->Activate();
  teacher.app->Click(fmt::format("lock_{}", first.id));
  // He plays already: the lock is seen by its word.
  PlayUntil(*first.app, [&] {
    return std::ranges::count(first.app->notices, std::string_view("你已被禁用编辑模式")) > 0;
  });
  first.app->Activate();
  EXPECT_TRUE(Mode("game"));
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  PlayUntil(*second.app, [] { return Mode("game"); });
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  PlayUntil(*second.app, [] { return Mode("editor"); });
  PlayFrames(30);
  first.app->Activate();
  EXPECT_TRUE(Mode("game"));

  // A late third pupil takes over the saved edit mode, and his entrance brings the second back
  // to it; the lock stays on the first.
  Member third = Join({.mobile = "13900000213", .nickname = "小三"}, false);
  second.app->Activate();
  second.app->Command("/mode game");
  TypeCode(third, code);
  PlayUntil(*third.app, [] { return InRoom() && Mode("editor"); });
  PlayUntil(*second.app, [] { return Mode("editor"); });
  PlayFrames(60);
  first.app->Activate();
  EXPECT_TRUE(Mode("game"));
  // The saved edit mode did not take him into editing only to put him back.
  EXPECT_EQ(std::ranges::count(first.app->notices, "你已被禁用编辑模式"), 1);
  teacher.app->Activate();
  PlayUntil(*teacher.app, [] { return basic::GetStudents().size() == 3; });
  Shots(*teacher.app, "lumiko-classroom-three");
}

// The mini chat that stood open in the hall moves beside the classroom's tools when its owner
// comes into a room.
TEST_F(LumikoClassroom, TheChatOpenInTheHallStandsBesideTheToolsInTheRoom) {
  StartServer();
  Member teacher = Join({.mobile = "13900000260", .nickname = "周老师"}, true);
  Member pupil = Join({.mobile = "13900000261", .nickname = "小壬"}, false);
  const std::string code = OpenRoom(teacher);
  for (Member* member : {&pupil}) {
    App& app = member->app->Activate();
    app.Advance(500ms);
    ASSERT_NE(host::FindPage(lumiko::NewChatWindow::kPageName), nullptr);
    TypeCode(*member, code);
    PlayUntil(app, [] { return InRoom(); });
    app.Advance(1s);
  }
  for (Member* member : {&teacher, &pupil}) {
    App& app = member->app->Activate();
    for (const gui::Size size : {gui::Size{1920, 1080}, gui::Size{1024, 768}}) {
      Use<gui::Screen>().Resize(size);
      app.Advance(200ms);
      EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty()) << member->nickname;
    }
  }
  Shots(*pupil.app, "lumiko-classroom-chat-beside");
}

// While the quick broadcast or the flowers stand where the mini chat was, the chat stays aside by
// every road that would bring it back, the full window closed or its own restore button, and
// comes back when the panel closes: it never lies under the panel.
TEST_F(LumikoClassroom, TheMiniChatStaysAsideWhileAPanelHoldsItsPlace) {
  StartServer();
  Member teacher = Join({.mobile = "13900000264", .nickname = "冯老师"}, true);
  Member pupil = Join({.mobile = "13900000265", .nickname = "小甲"}, false);
  TogetherInRoom(teacher, pupil, "900064");
  App& app = teacher.app->Activate();
  const auto miniShown = [] { return host::FindPage(lumiko::NewChatWindow::kPageName) != nullptr; };
  struct Road {
    const char* name;
    std::function<void()> bringBack;
  };
  const Road roads[] = {
      {"the full window closed",
       [&] {
         OpenFullChat(app);
         app.Click("chat_close");
         app.UntilClosed(lumiko::newchat::NewChatWindowV2::kPageName);
       }},
      {"its restore button",
       [&] {
         Use<lumiko::NewChatWindow>().OnClickWndMinimize();
         app.UntilPage(lumiko::NewChatWindow::kRestoreName);
         app.Click(lumiko::NewChatWindow::kRestoreName);
       }},
  };
  for (const char* panel : {"teach_tool_1", "teach_tool_4"}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(fmt::format("{}, {}", panel, road.name));
      Use<lumiko::NewChatWindow>().ShowAllPage();
      app.UntilPage(lumiko::NewChatWindow::kPageName);
      app.Click(panel);
      app.Until([&] { return !miniShown(); });
      road.bringBack();
      app.Advance(500ms);
      EXPECT_FALSE(miniShown()) << "the chat came back under the panel";
      EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
      Shots(app, fmt::format("lumiko-classroom-chat-aside-{}", panel));
      app.Click(panel);
      app.Until(miniShown);
    }
  }
}

// The teacher's pages of a room go with it when he leaves by the menu, whatever stood open: the
// tools' help, and the settlement with its grade dialog, whose buttons would act for a room left.
TEST_F(LumikoClassroom, TheTeachersPagesGoWithTheRoomHeLeaves) {
  StartServer();
  Member teacher = Join({.mobile = "13900000266", .nickname = "褚老师"}, true);
  Member pupil = Join({.mobile = "13900000267", .nickname = "小乙"}, false);
  /// A button, and the page that it opens.
  using Press = std::pair<std::string, std::string>;
  struct Case {
    const char* name;
    std::vector<Press> presses;
  };
  const Press results[] = {{"teach_tool_5", "LiveLesson_tipboard"},
                           {"roominfo_settlement", "LiveLessonTeacherSettlement"}};
  const Case cases[] = {
      {"the tools' help", {{"teach_tool_3", "LiveLesson_operation"}}},
      {"the settlement", {results[0], results[1]}},
      {"the grade dialog",
       {results[0], results[1], {fmt::format("change_rate_{}", pupil.id), "LiveLessonChangeRate"}}},
  };
  const char* kRoomPages[] = {"LiveLesson_operation", "LiveLessonTeacherSettlement",
                              "LiveLessonChangeRate", "LiveLessonChangeRateBackdrop"};
  int room = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    TogetherInRoom(teacher, pupil, fmt::format("90007{}", room++));
    App& app = teacher.app->Activate();
    for (const auto& [button, page] : each.presses) {
      app.Click(button);
      app.UntilPage(page);
      app.Advance(300ms);
    }
    // The menu opens over what holds Esc, or after the grade dialog that Esc takes away.
    app.Key("Escape");
    if (!host::FindPage("EscFramePage")) app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
    PlayUntil(app, [] { return InTheHall(); });
    app.Advance(1s);
    for (const char* page : kRoomPages) EXPECT_EQ(host::FindPage(page), nullptr) << page;
    Shots(app, "lumiko-classroom-teacher-left");
    pupil.app->Activate();
    pupil.app->Command("/connectLumiko 1");
    PlayUntil(*pupil.app, [] { return InTheHall(); });
  }
}
// A pupil who leaves by the menu with his result open takes it along: it does not stand over the
// hall.
TEST_F(LumikoClassroom, ThePupilsResultGoesWithTheRoomHeLeaves) {
  StartServer();
  Member teacher = Join({.mobile = "13900000268", .nickname = "蒋老师"}, true);
  Member pupil = Join({.mobile = "13900000269", .nickname = "小丙"}, false);
  TogetherInRoom(teacher, pupil, "900079");
  teacher.app->Activate();
  teacher.app->Click("teach_tool_5");
  teacher.app->UntilPage("LiveLesson_tipboard");
  teacher.app->Click("roominfo_settlement");
  teacher.app->UntilPage("LiveLessonTeacherSettlement");
  teacher.app->Until("小丙");
  teacher.app->Click("commit");
  teacher.app->Until("课程结算成功");
  PlayUntil(*pupil.app, [] { return host::FindPage("LiveLessonStudentSettlement") != nullptr; });
  App& app = pupil.app->Activate();
  app.Key("Escape");
  if (!host::FindPage("EscFramePage")) app.Key("Escape");
  app.UntilPage("EscFramePage");
  ASSERT_NE(host::FindPage("LiveLessonStudentSettlement"), nullptr) << "left by another road";
  app.Click("exitWorld");
  PlayUntil(app, [] { return InTheHall(); });
  app.Advance(1s);
  EXPECT_EQ(host::FindPage("LiveLessonStudentSettlement"), nullptr);
}

// The full chat window that a pupil has open in the room stays whole beside the hall's HUD when
// the teacher sends him back there.
TEST_F(LumikoClassroom, TheFullChatOpenInTheRoomFitsTheHallWhenThePupilIsSentBack) {
  StartServer();
  Member teacher = Join({.mobile = "13900000262", .nickname = "吴老师"}, true);
  Member pupil = Join({.mobile = "13900000263", .nickname = "小癸"}, false);
  const std::string code = OpenRoom(teacher);
  TypeCode(pupil, code);
  PlayUntil(*pupil.app, [] { return InRoom(); });
  teacher.app->Activate();
  PlayUntil(*teacher.app, [] { return basic::GetStudents().size() == 1; });
  OpenFullChat(*pupil.app);
  teacher.app->Activate();
  teacher.app->Click(fmt::format("kick_{}", pupil.id));
  App& app = pupil.app->Activate();
  PlayUntil(app, [] {
    return IsIn() && !basic::IsInLiveLesson() && Use<lumiko::MainUIButtons>().IsMoneyBarOpen();
  });
  app.Advance(1s);
  ASSERT_NE(host::FindPage(lumiko::newchat::NewChatWindowV2::kPageName), nullptr);
  for (const gui::Size size : {gui::Size{1920, 1080}, gui::Size{1024, 768}}) {
    Use<gui::Screen>().Resize(size);
    app.Advance(200ms);
    EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty()) << size.width;
  }
  Shots(app, "lumiko-classroom-full-chat-back");
}

// With the service away the lists of trial classes say that they could not be had, not that there
// are none today, and fill once it is back; a typed code stays on the entrance page, and the pupil
// is told why nothing came.
TEST_F(LumikoClassroom, WithoutTheServiceTheTrialListsSayTheyCouldNotTellAndTheCodeStays) {
  StartServer();
  Member pupil = Join({.mobile = "13900000215", .nickname = "小五"}, false);
  App& app = pupil.app->Activate();
  lumiko_.Stop();
  app.Click("audition");
  app.UntilPage("LiveLessonAudition");
  app.Until(lumiko::LiveLessonEntrance::kListUnknown);
  EXPECT_FALSE(app.Shows("今天没有体验课了"));
  // The list asks again by itself meanwhile; he was told once, and is not told again and again.
  const auto unreachable = [&] {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };
  const auto told = unreachable();
  EXPECT_EQ(told, 1);
  for (int i = 0; i < 400; ++i) app.Advance(100ms);
  EXPECT_EQ(unreachable(), told);
  EXPECT_TRUE(app.Shows(lumiko::LiveLessonEntrance::kListUnknown));
  Shots(app, "lumiko-classroom-audition-away");
  // Once the service is back, the open list fills by itself.
  lumiko_.Restart();
  lumiko_->Sql(
      "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId, roomName, classTime, "
      "personLimit) VALUES ('900003', ?, ?, '编程体验课', ?, 20)",
      {pupil.id, kRoomWorld, LateToday()});
  for (int i = 0; i < 150 && !app.Shows("编程体验课"); ++i) app.Advance(100ms);
  app.Until("编程体验课");
  EXPECT_FALSE(app.Shows(lumiko::LiveLessonEntrance::kListUnknown));
  lumiko_.Stop();
  app.Click("show_entrance");
  app.UntilPage("LiveLessonEntrance");
  app.Until(lumiko::LiveLessonEntrance::kListUnknown);
  EXPECT_FALSE(app.Shows("今天没有体验直播课"));
  app.Type("match_code", "123456");
  app.Click("enter_room");
  app.Until(lumiko::api::kUnreachableNotice);
  EXPECT_EQ(host::FindPage("LiveLessonEntrance")->GetText("match_code"), "123456");
  Shots(app, "lumiko-classroom-entrance-away");
}

TEST_F(LumikoClassroom, GroupsFlowersSettlementClassOverAndAKickOut) {
  StartServer();
  Member teacher = Join({.mobile = "13900000220", .nickname = "李老师"}, true);
  Member first = Join({.mobile = "13900000221", .nickname = "小甲"}, false);
  Member second = Join({.mobile = "13900000222", .nickname = "小乙"}, false);
  Member third = Join({.mobile = "13900000223", .nickname = "小丙"}, false);
  const std::string code = OpenRoom(teacher);
  for (Member* pupil : {&first, &second}) {
    TypeCode(*pupil, code);
    PlayUntil(*pupil->app, [] { return InRoom(); });
  }
  PlayUntil(*teacher.app, [] { return basic::GetStudents().size() == 2; });

  // Two groups, which every client loads from the service.
  teacher.app->Click("group_toggle");
  teacher.app->UntilPage("LiveLesson_tipboard");
  Shots(*teacher.app, "lumiko-classroom-grouping");
  // Without a number, the teacher is told what to enter.
  teacher.app->Click("grouping_confirm");
  teacher.app->Until("请输入1到50之间的小组数");
  EXPECT_FALSE(teacher.app->Shows("参数错误"));
  teacher.app->Type("group_num", "2");
  teacher.app->Click("grouping_confirm");
  for (Member* pupil : {&first, &second}) {
    PlayUntil(*pupil->app, [] {
      return basic::GetStudentGroupByUserId(*Use<host::UserRecord>().id).has_value();
    });
  }

  // A pupil who comes later is put into a group of his own choosing by the teacher.
  TypeCode(third, code);
  PlayUntil(*third.app, [] { return InRoom(); });
  teacher.app->Activate();
  PlayUntil(*teacher.app, [] { return basic::GetStudents().size() == 3; });
  teacher.app->Click("group_toggle");
  teacher.app->UntilPage("LiveLesson_group");
  teacher.app->Until("小丙");
  Shots(*teacher.app, "lumiko-classroom-groups");
  teacher.app->Click(fmt::format("choose_student_{}", third.id));
  teacher.app->UntilPage("LiveLesson_groupwindow");
  Shots(*teacher.app, "lumiko-classroom-groupwindow");
  teacher.app->Click("choose_group_1");
  teacher.app->UntilClosed("LiveLesson_groupwindow");
  PlayUntil(*third.app, [] {
    return basic::GetStudentGroupByUserId(*Use<host::UserRecord>().id) == std::int64_t{1};
  });
  teacher.app->Activate();
  teacher.app->Click("group_close");

  // A broadcast of the teacher's own words, and the tools' help.
  teacher.app->Click("teach_tool_1");
  teacher.app->UntilPage("LiveLesson_broadcast");
  teacher.app->Until("请大家安静，认真听讲");
  teacher.app->Type("broadcast_text", "下面开始做练习");
  Shots(*teacher.app, "lumiko-classroom-broadcast");
  teacher.app->Click("broadcast_send");
  PlayUntil(*second.app,
            [&] { return std::ranges::count(second.app->notices, "下面开始做练习") == 1; });
  teacher.app->Activate();
  teacher.app->Click("broadcast_close");
  teacher.app->Click("teach_tool_3");
  teacher.app->UntilPage("LiveLesson_operation");
  Shots(*teacher.app, "lumiko-classroom-operation");
  teacher.app->Click("operation_close");
  teacher.app->UntilClosed("LiveLesson_operation");

  // Two red flowers for the first pupil; everybody reads why.
  teacher.app->Click("teach_tool_4");
  teacher.app->UntilPage("LiveLesson_award");
  teacher.app->Click("flower_add_1");
  teacher.app->Click("flower_add_1");
  teacher.app->Until("小红花 × 2");
  Shots(*teacher.app, "lumiko-classroom-award");
  teacher.app->Click("award_close");
  const std::string firstName = basic::GetStudents().at(0).name;
  PlayUntil(*second.app, [&] {
    return std::ranges::count(second.app->notices,
                              firstName + "收到老师奖励的小红花，表现太棒了！") == 2;
  });

  // The kicked pupil goes to the hall and may not come back for 300 s.
  teacher.app->Activate();
  teacher.app->Click(fmt::format("kick_{}", third.id));
  PlayUntil(*third.app, [] {
    return IsIn() && !basic::IsInLiveLesson() &&
           ruz::GeneralGameClient::GetOptions()["worldId"] == "1";
  });
  // There the whole HUD is back, which in the room had folded to its navigation.
  PlayUntil(*third.app, [] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });
  // He leaves every list of students at once.
  for (Member* member : {&teacher, &first, &second}) {
    PlayUntil(*member->app, [] { return ListedStudents() == 2; });
  }
  Shots(*teacher.app, "lumiko-classroom-after-kick");
  // Once he has left, the room holds no place for him; asking again while he is kept out takes
  // none either, which in a room with a limit would keep another pupil out.
  const auto holdsAPlace = [&] {
    return lumiko_->Sql("SELECT COUNT(*) AS n FROM classRoomPresence WHERE userId = ?", {third.id})
               .at(0)["n"] != Value(0);
  };
  PlayUntil(*third.app, [&] { return !holdsAPlace(); });
  TypeCode(third, code);
  PlayUntil(*third.app, [&] {
    return std::ranges::any_of(third.app->notices, [](const std::string& notice) {
      return notice.starts_with("你已被踢出房间，请") && notice.ends_with("秒后再试。");
    });
  });
  third.app->Advance(1s);
  EXPECT_FALSE(holdsAPlace());

  // The room has no learning record, so no progress is shown; the two who answered are ranked by
  // the places of their right answers: the first was first both times.
  const Value roomId =
      lumiko_->Sql("SELECT id FROM classRooms WHERE matchCode = ?", {code})[0]["id"];
  lumiko_->Sql(
      "INSERT INTO answers(userId, questionId, isRight, roomId, createdAt) VALUES "
      "(?, 1, 1, ?, '2026-12-30 10:00:01'), (?, 1, 1, ?, '2026-12-30 10:00:02'), "
      "(?, 2, 1, ?, '2026-12-30 10:01:01'), (?, 2, 1, ?, '2026-12-30 10:01:02'), "
      "(?, 3, 0, ?, '2026-12-30 10:02:01')",
      {first.id, roomId, second.id, roomId, first.id, roomId, second.id, roomId, second.id,
       roomId});

  // The settlement: each pupil gets his own page.
  teacher.app->Activate();
  teacher.app->Click("teach_tool_5");
  teacher.app->UntilPage("LiveLesson_tipboard");
  Shots(*teacher.app, "lumiko-classroom-roominfo");
  teacher.app->Click("roominfo_settlement");
  teacher.app->UntilPage("LiveLessonTeacherSettlement");
  teacher.app->Until("小乙");
  struct Shown {
    std::int64_t id;
    const char* progress;
    const char* accuracy;
    const char* rank;
  };
  for (const Shown& expected :
       {Shown{first.id, "——", "100%", "1"}, Shown{second.id, "——", "66%", "2"},
        Shown{third.id, "——", "——", "——"}}) {
    const Value row = ResultRow(expected.id);
    EXPECT_EQ(row["rate_of_learn"], Value(expected.progress)) << row;
    EXPECT_EQ(row["accuracy"], Value(expected.accuracy)) << row;
    EXPECT_EQ(row["rank"], Value(expected.rank)) << row;
  }
  Shots(*teacher.app, "lumiko-classroom-results");
  teacher.app->Click(fmt::format("change_rate_{}", first.id));
  teacher.app->UntilPage("LiveLessonChangeRate");
  Shots(*teacher.app, "lumiko-classroom-change-rate");
  teacher.app->Click("rate_SSS");
  teacher.app->Click("commit");
  teacher.app->Until("课程结算成功");
  for (Member* pupil : {&first, &second}) {
    PlayUntil(*pupil->app, [] { return host::FindPage("LiveLessonStudentSettlement") != nullptr; });
  }
  first.app->Activate();
  first.app->Until("SSS");
  EXPECT_EQ(host::FindPage("LiveLessonStudentSettlement")->GetValue("gradeRows").At(0)["content"],
            Value("——"));
  Shots(*first.app, "lumiko-classroom-my-result");
  // Only the phone app shares the poster.
  first.app->Click("share");
  first.app->Until(
      [&] { return std::ranges::count(first.app->notices, "使用手机app才能分享") == 1; });
  first.app->Click("student_settlement_ok");
  first.app->UntilClosed("LiveLessonStudentSettlement");
  teacher.app->Activate();
  EXPECT_EQ(host::FindPage("LiveLessonStudentSettlement"), nullptr);
  teacher.app->Click("settlement_close");

  // Class over: everybody is in the hall five minutes later, and the service has the stays.
  teacher.app->Click("teach_tool_5");
  teacher.app->Click("roominfo_class_over");
  Shots(*teacher.app, "lumiko-classroom-confirm");
  teacher.app->Click("confirm_yes");
  for (Member* member : {&teacher, &first, &second}) {
    PlayUntil(*member->app, [&] {
      return std::ranges::count(member->app->notices, "下课了，教室将于5分钟后关闭") == 1;
    });
  }
  for (Member* member : {&teacher, &first, &second}) member->app->Advance(290s);
  PlayFrames(30);
  first.app->Activate();
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldId"], "2");
  for (Member* member : {&teacher, &first, &second}) member->app->Advance(15s);
  for (Member* member : {&teacher, &first, &second}) {
    PlayUntil(*member->app, [] {
      return IsIn() && !basic::IsInLiveLesson() &&
             ruz::GeneralGameClient::GetOptions()["worldId"] == "1";
    });
  }
  const auto stays = [&](std::int64_t id) {
    return lumiko_->Sql("SELECT * FROM classRoomLogs WHERE userId = ?", {id}).size() == 1 &&
           lumiko_->Sql("SELECT * FROM classRoomDurations WHERE userId = ? AND seconds >= 300",
                        {id})
                   .size() == 1;
  };
  teacher.app->Until([&] { return stays(first.id) && stays(second.id) && stays(teacher.id); });
}

// The lesson's server and the education service go away under a running lesson and come back:
// the pupil and the teacher find each other again, and the class is over only once the service
// has heard it.
TEST_F(LumikoClassroom, UnderAnOutageTheRoomComesBackTogetherAndClassOverWaitsForTheService) {
  StartServer();
  Member teacher = Join({.mobile = "13900000240", .nickname = "钱老师"}, true);
  Member pupil = Join({.mobile = "13900000241", .nickname = "小戊"}, false);
  const std::string code = OpenRoom(teacher);
  TypeCode(pupil, code);
  PlayUntil(*pupil.app, [] { return InRoom(); });
  PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });

  // The lesson's server goes and comes back on its port. Meanwhile the teacher's list counts
  // nobody, and what the teacher and the pupil send to the room reaches nobody, and each is told
  // so rather than shown it as sent.
  server_.reset();
  AdvanceTogether(4s);
  PlayUntil(*teacher.app, [] { return ListedStudents() == 0; });
  teacher.app->Activate();
  teacher.app->Click("teach_tool_1");
  teacher.app->UntilPage("LiveLesson_broadcast");
  teacher.app->Type("broadcast_text", "没人听到的话");
  teacher.app->Click("broadcast_send");
  teacher.app->Until(lumiko::LiveLessonBasic::kRoomUnreached);
  EXPECT_THAT(teacher.app->notices, Not(Contains("没人听到的话")));
  Shots(*teacher.app, "lumiko-classroom-broadcast-unlinked");
  teacher.app->Click("broadcast_close");
  teacher.app->Click("change_mode");
  pupil.app->Activate();
  pupil.app->Click("student_tool_1");
  pupil.app->Until(lumiko::LiveLessonBasic::kRoomUnreached);
  EXPECT_THAT(pupil.app->notices, Not(Contains("小戊 举手")));
  StartServer();
  AdvanceTogether(10s);
  PlayUntil(*pupil.app, [] { return IsIn() && Other("钱老师") != nullptr; });
  PlayUntil(*teacher.app, [] { return IsIn() && ListedStudents() == 1; });
  Shots(*pupil.app, "lumiko-classroom-back-pupil");
  Shots(*teacher.app, "lumiko-classroom-back-teacher");
  teacher.app->Click("teach_tool_1");
  teacher.app->UntilPage("LiveLesson_broadcast");
  teacher.app->Type("broadcast_text", "大家回来了");
  teacher.app->Click("broadcast_send");
  PlayUntil(*pupil.app, [&] { return std::ranges::count(pupil.app->notices, "大家回来了") == 1; });
  teacher.app->Activate();
  teacher.app->Click("broadcast_close");

  // Without the service the class is not over: the teacher is told, and nobody counts down.
  lumiko_.Stop();
  PressClassOver(teacher);
  teacher.app->Until(lumiko::api::kUnreachableNotice);
  PlayFrames(60);
  for (Member* member : {&teacher, &pupil}) {
    EXPECT_THAT(member->app->notices, Not(Contains("下课了，教室将于5分钟后关闭")))
        << member->nickname;
  }
  Shots(*teacher.app, "lumiko-classroom-class-over-away");
  lumiko_.Restart();
  PressClassOver(teacher);
  for (Member* member : {&teacher, &pupil}) {
    PlayUntil(*member->app, [&] {
      return std::ranges::count(member->app->notices, "下课了，教室将于5分钟后关闭") == 1;
    });
  }
  teacher.app->Until([&] {
    return lumiko_
               ->Sql("SELECT * FROM classRooms WHERE matchCode = ? AND classFinished = 1", {code})
               .size() == 1;
  });
}

// The teacher switches the room while the education service is away: the switches hold in the
// room at once, reach the service once it is back, and a pupil who comes in later takes them over
// instead of bringing everybody back to what the service had before.
TEST_F(LumikoClassroom, SwitchesMadeWhileTheServiceIsAwayReachItAndALateEntranceKeepsThem) {
  StartServer();
  Member teacher = Join({.mobile = "13900000250", .nickname = "孙老师"}, true);
  Member first = Join({.mobile = "13900000251", .nickname = "小庚"}, false);
  Member second = Join({.mobile = "13900000252", .nickname = "小辛"}, false);
  const std::string code = OpenRoom(teacher);
  TypeCode(first, code);
  PlayUntil(*first.app, [] { return InRoom(); });
  PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });
  const Value roomId =
      lumiko_->Sql("SELECT id FROM classRooms WHERE matchCode = ?", {code})[0]["id"];
  const auto saved = [&](std::string_view column) {
    return lumiko_
        ->Sql(fmt::format("SELECT {} FROM classRooms WHERE id = ?", column), {roomId})[0][column]
        .ToInteger();
  };
  const auto savedVoice = [&] {
    const auto rows = lumiko_->Sql(
        "SELECT voice FROM classRoomStatus WHERE roomId = ? AND userId = ?", {roomId, first.id});
    return rows.empty() ? std::nullopt : rows[0]["voice"].ToInteger();
  };
  const auto firstMuted = [&] {
    const basic::LiveLessonStudent* student = basic::FindStudent(Value(first.id));
    return student && basic::IsNumberZero(student->voice);
  };

  // With the service there: the room is switched to editing and the pupil is muted.
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  teacher.app->Until([&] { return saved("savedMode") == 0; });
  teacher.app->Click("change_mode");
  PlayUntil(*first.app, [] { return Mode("editor"); });
  teacher.app->Activate();
  teacher.app->Click(fmt::format("mute_{}", first.id));
  PlayUntil(*first.app, [&] { return basic::GetStudents().size() == 1 && firstMuted(); });
  teacher.app->Until([&] { return saved("savedMode") == 1 && savedVoice() == 0; });

  // Away: back to play and the pupil may speak again; the room follows at once.
  lumiko_.Stop();
  teacher.app->Activate();
  teacher.app->notices.clear();
  teacher.app->Click("change_mode");
  PlayUntil(*first.app, [] { return Mode("game"); });
  teacher.app->Activate();
  teacher.app->Click(fmt::format("mute_{}", first.id));
  PlayUntil(*first.app, [&] { return basic::GetStudents().size() == 1 && !firstMuted(); });
  teacher.app->Activate();
  teacher.app->Until(lumiko::api::kUnreachableNotice);
  // Each press is told; the saves of both have failed before the count is taken.
  teacher.app->Until([] { return net::PendingRequestCount() == 0; });
  // Sent again every 30 s meanwhile, they tell the teacher nothing more.
  const auto unreachable = [](App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };
  const auto told = unreachable(*teacher.app);
  AdvanceTogether(65s);
  teacher.app->Activate();
  EXPECT_EQ(unreachable(*teacher.app), told);
  Shots(*teacher.app, "lumiko-classroom-switches-away");

  // Back: the service learns the switches, and a late pupil's entrance keeps them everywhere.
  lumiko_.Restart();
  TypeCode(second, code);
  PlayUntil(*second.app, [] { return InRoom(); });
  for (Member* member : {&teacher, &first, &second}) {
    PlayUntil(*member->app, [] { return basic::GetStudents().size() == 2; });
  }
  // The teacher's client sends them again at the first answer that it has from the service, which
  // the late entrance brings through the room's relay and its entrance check, or else at its next
  // resend: either way the room's clocks have to run.
  PlayUntil(*teacher.app, [&] { return saved("savedMode") == 0 && savedVoice() == 1; });
  AdvanceTogether(3s);
  for (Member* member : {&first, &second}) {
    member->app->Activate();
    EXPECT_TRUE(Mode("game")) << member->nickname;
    EXPECT_FALSE(firstMuted()) << member->nickname;
  }
  teacher.app->Activate();
  EXPECT_FALSE(firstMuted());
  Shots(*first.app, "lumiko-classroom-switches-back");
}

// The room's saved state that an entrance asks for can come back after the teacher has switched
// the room again: it names the room as it was, and takes neither the teacher nor his pupils back
// there, so that his next press switches the room as its label says.
TEST_F(LumikoClassroom, ASavedStateAnsweredAfterTheTeachersSwitchLeavesTheRoomAsHeSwitchedIt) {
  StartServer();
  Member teacher = Join({.mobile = "13900000255", .nickname = "钱老师"}, true);
  Member first = Join({.mobile = "13900000256", .nickname = "小丑"}, false);
  Member second = Join({.mobile = "13900000257", .nickname = "小寅"}, false);
  const std::string code = ARoomSwitchedToPlayAndBackToEditing(teacher, first);

  // A late pupil's entrance asks every client for the saved state, whose answers are kept back.
  lumiko_->AddFault({.on = {"GET", "/class-room/get-info"},
                     .kind = local::Fault::Kind::Hold,
                     .times = local::Fault::kAlways});
  const auto askedForTheState = [&] {
    return lumiko_->Requests({"GET", "/class-room/get-info"}).size();
  };
  const auto askedBefore = askedForTheState();
  TypeCode(second, code);
  PlayUntil(*second.app, [] { return InRoom(); });
  PlayUntil(*teacher.app, [&] { return askedForTheState() >= askedBefore + 3; });

  // Meanwhile the teacher switches the room to play; then the answers come.
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  for (Member* pupil : {&first, &second}) PlayUntil(*pupil->app, [] { return Mode("game"); });
  PlayUntil(*teacher.app, [&] { return SavedMode(code) == 0; });
  lumiko_->ClearFaults();
  lumiko_->ReleaseHeld();
  AdvanceTogether(3s);
  for (Member* member : {&teacher, &first, &second}) {
    member->app->Activate();
    EXPECT_TRUE(Mode("game")) << member->nickname;
  }
  teacher.app->Activate();
  EXPECT_TRUE(teacher.app->Shows("全员编辑"));
  Shots(*teacher.app, "lumiko-classroom-late-state");

  // His next press switches the room to editing.
  teacher.app->Click("change_mode");
  for (Member* pupil : {&first, &second}) PlayUntil(*pupil->app, [] { return Mode("editor"); });
}

// The saved state that a pupil's client asked for in the room can come after he has gone back to
// the hall: it belongs to the room, and leaves the hall as it is.
TEST_F(LumikoClassroom, ARoomsSavedStateAnsweredAfterThePupilLeftLeavesTheHallAsItIs) {
  StartServer();
  Member teacher = Join({.mobile = "13900000258", .nickname = "孙老师"}, true);
  Member first = Join({.mobile = "13900000259", .nickname = "小卯"}, false);
  Member second = Join({.mobile = "13900000260", .nickname = "小辰"}, false);
  first.app->Activate();
  ASSERT_TRUE(Mode("game"));
  const std::string code = ARoomSwitchedToPlayAndBackToEditing(teacher, first);

  // A late pupil's entrance asks every client for the saved state, whose answers are kept back
  // while the first pupil goes back to the hall.
  lumiko_->AddFault({.on = {"GET", "/class-room/get-info"},
                     .kind = local::Fault::Kind::Hold,
                     .times = local::Fault::kAlways});
  const auto askedBefore = lumiko_->Requests({"GET", "/class-room/get-info"}).size();
  TypeCode(second, code);
  PlayUntil(*second.app, [] { return InRoom(); });
  PlayUntil(*first.app, [&] {
    return lumiko_->Requests({"GET", "/class-room/get-info"}).size() >= askedBefore + 3;
  });
  LeaveForTheHall(*first.app);
  PlayUntil(*first.app, [] { return InTheHall(); });
  first.app->Activate();
  ASSERT_TRUE(Mode("game"));

  lumiko_->ClearFaults();
  lumiko_->ReleaseHeld();
  AdvanceTogether(3s);
  first.app->Activate();
  EXPECT_TRUE(Mode("game"));
  EXPECT_TRUE(InTheHall());
}

// The settlement while the education service goes away: a commit that finds no service keeps
// the teacher's grades and says so, and goes through once it is back; a pupil whose result found
// no service gets it once the service answers again.
TEST_F(LumikoClassroom, TheSettlementOutlastsTheServiceGoingAwayAtItsCommit) {
  StartServer();
  Member teacher = Join({.mobile = "13900000270", .nickname = "吴老师"}, true);
  Member pupil = Join({.mobile = "13900000271", .nickname = "小癸"}, false);
  const std::string code = OpenRoom(teacher);
  TypeCode(pupil, code);
  PlayUntil(*pupil.app, [] { return InRoom(); });
  PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });

  teacher.app->Activate();
  teacher.app->Click("teach_tool_5");
  teacher.app->UntilPage("LiveLesson_tipboard");
  teacher.app->Click("roominfo_settlement");
  teacher.app->UntilPage("LiveLessonTeacherSettlement");
  teacher.app->Until("小癸");
  teacher.app->Click(fmt::format("change_rate_{}", pupil.id));
  teacher.app->UntilPage("LiveLessonChangeRate");
  teacher.app->Click("rate_SSS");
  teacher.app->UntilClosed("LiveLessonChangeRate");
  EXPECT_EQ(ResultRow(pupil.id)["rate"], Value("SSS"));

  lumiko_.Stop();
  teacher.app->notices.clear();
  teacher.app->Click("commit");
  teacher.app->Until(lumiko::api::kUnreachableNotice);
  PlayFrames(30);
  teacher.app->Activate();
  EXPECT_THAT(teacher.app->notices, Not(Contains("课程结算成功")));
  EXPECT_EQ(ResultRow(pupil.id)["rate"], Value("SSS"));
  Shots(*teacher.app, "lumiko-classroom-commit-away");
  pupil.app->Activate();
  EXPECT_EQ(host::FindPage("LiveLessonStudentSettlement"), nullptr);

  // Back, but the pupil's first question for his result finds no service.
  lumiko_.Restart();
  lumiko_->AddFault({.on = {"GET", "/class-room/student-settlement"},
                     .kind = local::Fault::Kind::Drop,
                     .times = 3});
  teacher.app->Activate();
  teacher.app->Click("commit");
  teacher.app->Until("课程结算成功");
  pupil.app->Activate();
  pupil.app->notices.clear();
  // The teacher's settlement reaches him, and his client asks for his result.
  PlayUntil(*pupil.app, [&] {
    return !lumiko_->Requests({"GET", "/class-room/student-settlement"}).empty();
  });
  PlayUntil(*pupil.app, [&] {
    return std::ranges::count(pupil.app->notices, std::string(lumiko::api::kUnreachableNotice)) > 0;
  });
  for (int i = 0; i < 400 && !host::FindPage("LiveLessonStudentSettlement"); ++i) {
    for (App* app : players_) app->Advance(100ms);
    pupil.app->Activate();
  }
  pupil.app->Until("SSS");
  // He was told of the first failure; the retries that failed as it did told him nothing.
  EXPECT_EQ(std::ranges::count(pupil.app->notices, std::string(lumiko::api::kUnreachableNotice)),
            1);
  EXPECT_EQ(lumiko_->Requests({"GET", "/class-room/student-settlement"}).size(), 4u);
  EXPECT_EQ(lumiko_->Sql("SELECT grade FROM classRoomResults WHERE userId = ?", {pupil.id})
                .at(0)["grade"],
            Value("SSS"));
  Shots(*pupil.app, "lumiko-classroom-my-result-late");
}

TEST_F(LumikoClassroom, OnAndroidTheVideoJoinsMutesShrinksForTheEditorAndLeavesForGood) {
  StartServer();
  Member teacher = Join({.mobile = "13900000230", .nickname = "赵老师"}, true,
                        {{"platform", "android"}}, {1920, 1080});
  Member pupil = Join({.mobile = "13900000231", .nickname = "小丁"}, false,
                      {{"platform", "android"}}, {1024, 768});
  const std::string code = OpenRoom(teacher);
  TypeCode(pupil, code);
  PlayUntil(*pupil.app, [] { return InRoom(); });
  const auto calls = [] {
    std::vector<std::string> names;
    for (const auto& call : Use<lumiko::NativeBridge>().Calls()) {
      if (call.className == "plugin.agora.AgoraVideo") names.push_back(call.method);
    }
    return names;
  };
  const auto has = [&](std::string_view method) { return std::ranges::count(calls(), method); };
  PlayUntil(*pupil.app, [&] { return has("joinVideoChat") == 1; });
  const auto joined = calls();
  const auto at = [&](std::string_view method) {
    return std::ranges::find(joined, method) - joined.begin();
  };
  EXPECT_LT(at("videoWindowCoordinates"), at("initializeAgoraEngine"));
  EXPECT_LT(at("initializeAgoraEngine"), at("joinVideoChat"));
  EXPECT_TRUE(basic::Window("right_btns").IsVisible());
  Shots(*teacher.app, "lumiko-classroom-android-teacher");
  Shots(*pupil.app, "lumiko-classroom-android");

  // The app says the pupil joined; the teacher mutes him.
  Use<lumiko::NativeBridge>().Deliver("plugin.agora.AgoraVideo", "onJoinChannelSuccess_");
  const auto before = has("openMuteAudio");
  teacher.app->Activate();
  teacher.app->Click(fmt::format("mute_{}", pupil.id));
  PlayUntil(*pupil.app, [&] { return has("openMuteAudio") > before; });
  EXPECT_THAT(pupil.app->notices, Contains("你已被禁言"));
  // His own microphone button opens nothing then, and says so: no word of a voice mode.
  pupil.app->Activate();
  const auto opened = has("cancelMuteAudio");
  pupil.app->notices.clear();
  pupil.app->Click("my_mic");
  PlayUntil(*pupil.app, [&] { return !pupil.app->notices.empty(); });
  EXPECT_THAT(pupil.app->notices, Contains("你已被禁言"));
  EXPECT_THAT(pupil.app->notices, Not(Contains("已开启语音模式")));
  EXPECT_EQ(has("cancelMuteAudio"), opened);
  pupil.app->Click("my_mic");
  PlayUntil(*pupil.app, [&] { return std::ranges::count(pupil.app->notices, "你已被禁言") == 2; });
  EXPECT_THAT(pupil.app->notices, Not(Contains("已改为禁言模式")));
  // 全员语音 lifts the teacher's mute of one pupil: the microphone he asked for opens.
  teacher.app->Activate();
  const auto lifted = has("cancelMuteAudio");
  teacher.app->Click("change_voice");
  PlayUntil(*pupil.app,
            [&] { return std::ranges::count(pupil.app->notices, "已改为全员语音模式") == 1; });
  PlayUntil(*pupil.app, [&] { return has("cancelMuteAudio") > lifted; });
  // 全员禁言 silences him with the class: his own button opens nothing then either, until
  // 全员语音 lets the class speak again.
  pupil.app->Activate();
  const auto classMuted = has("openMuteAudio");
  teacher.app->Activate();
  teacher.app->Click("change_voice");
  PlayUntil(*pupil.app, [&] { return has("openMuteAudio") > classMuted; });
  EXPECT_THAT(pupil.app->notices, Contains("已改为全员禁言模式"));
  pupil.app->Activate();
  const auto openedUnderClassMute = has("cancelMuteAudio");
  pupil.app->Click("my_mic");
  PlayUntil(*pupil.app, [&] { return std::ranges::count(pupil.app->notices, "你已被禁言") == 3; });
  pupil.app->Advance(300ms);
  EXPECT_THAT(pupil.app->notices, Not(Contains("已开启语音模式")));
  EXPECT_EQ(has("cancelMuteAudio"), openedUnderClassMute);
  teacher.app->Activate();
  teacher.app->Click("change_voice");
  PlayUntil(*pupil.app,
            [&] { return std::ranges::count(pupil.app->notices, "已改为全员语音模式") == 2; });
  PlayUntil(*pupil.app, [&] { return has("cancelMuteAudio") > openedUnderClassMute; });

  // The teacher, who is in no list of students, opens his own microphone and closes it again.
  teacher.app->Activate();
  const auto teacherMutes = has("openMuteAudio");
  const auto teacherOpens = has("cancelMuteAudio");
  teacher.app->Click("my_mic");
  PlayUntil(*teacher.app, [&] { return has("cancelMuteAudio") > teacherOpens; });
  teacher.app->Advance(300ms);
  teacher.app->Click("my_mic");
  PlayUntil(*teacher.app, [&] { return has("openMuteAudio") > teacherMutes; });
  EXPECT_THAT(teacher.app->notices, Contains("已改为禁言模式"));

  // The code editor shrinks the teacher's video to one pixel and brings it back when it closes.
  teacher.app->Activate();
  const auto teacherJoins = has("joinVideoChat");
  teacher.app->Command("/take CodeBlock");
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse({800, 450});
  // A phone's buttons change places in the editor.
  screen.Click({800, 450}, gui::MouseButton::Left);
  screen.Click({800, 450}, gui::MouseButton::Left);
  teacher.app->UntilPage("BlockEditor");
  PlayUntil(*teacher.app, [&] { return has("joinVideoChat") == teacherJoins + 1; });
  EXPECT_FALSE(lumiko::LiveLessonVideo::GetState().videoOpenFlag);
  host::FindPage("BlockEditor")->CloseWindow();
  teacher.app->Advance(1s);
  PlayUntil(*teacher.app, [&] { return has("joinVideoChat") == teacherJoins + 2; });
  EXPECT_TRUE(lumiko::LiveLessonVideo::GetState().videoOpenFlag);

  // Leaving: hide, leave, destroy, and nothing afterwards.
  pupil.app->Activate();
  pupil.app->Command("/connectLumiko 1");
  PlayUntil(*pupil.app, [] { return IsIn() && !basic::IsInLiveLesson(); });
  auto all = calls();
  const auto leave = std::ranges::find(all, "leaveVideoChat");
  ASSERT_NE(leave, all.end());
  EXPECT_EQ(*(leave - 1), "hideEasyFloat");
  EXPECT_EQ(*(leave + 1), "destroyAgoraEngine");
  const std::size_t count = all.size();
  pupil.app->Advance(5s);
  PlayFrames(60);
  pupil.app->Activate();
  EXPECT_EQ(calls().size(), count);
}

// On two phones the video and the voice stand through an outage of the education service and one
// of the lesson's server: the own microphones still switch, the editor still shrinks the video,
// and nobody leaves the video chat; what goes to the room while its server is away says so.
TEST_F(LumikoClassroom,
       OnAndroidTheVideoAndVoiceHoldWhileTheServiceAndThenTheLessonsServerAreAway) {
  StartServer();
  const Environment::Table phone{{"platform", "android"}, {"touch", "true"}};
  Member teacher = Join({.mobile = "13900000280", .nickname = "郑老师"}, true, phone, {1920, 1080});
  Member pupil = Join({.mobile = "13900000281", .nickname = "小壬"}, false, phone, {1024, 768});
  TogetherInRoom(teacher, pupil, "900041");
  const auto has = [](std::string_view method) {
    return std::ranges::count_if(Use<lumiko::NativeBridge>().Calls(), [&](const auto& call) {
      return call.className == "plugin.agora.AgoraVideo" && call.method == method;
    });
  };
  PlayUntil(*pupil.app, [&] { return has("joinVideoChat") == 1; });
  Use<lumiko::NativeBridge>().Deliver("plugin.agora.AgoraVideo", "onJoinChannelSuccess_");
  PlayUntil(*teacher.app, [&] { return has("joinVideoChat") == 1; });
  Use<lumiko::NativeBridge>().Deliver("plugin.agora.AgoraVideo", "onJoinChannelSuccess_");
  const auto switchOwnMicrophone = [&](Member& member, std::string_view call) {
    App& app = member.app->Activate();
    const auto before = has(call);
    app.Click("my_mic");
    PlayUntil(app, [&] { return has(call) > before; });
    app.Advance(300ms);
  };

  // The service goes. The own microphones switch on the phones, the teacher's mute reaches the
  // pupil through the room, and the editor shrinks the teacher's video and gives it back.
  lumiko_.Stop();
  switchOwnMicrophone(pupil, "cancelMuteAudio");
  switchOwnMicrophone(teacher, "cancelMuteAudio");
  pupil.app->Activate();
  const auto pupilMutes = has("openMuteAudio");
  teacher.app->Activate();
  teacher.app->Click(fmt::format("mute_{}", pupil.id));
  PlayUntil(*pupil.app, [&] { return has("openMuteAudio") > pupilMutes; });
  EXPECT_THAT(pupil.app->notices, Contains("你已被禁言"));
  teacher.app->Activate();
  const auto teacherJoins = has("joinVideoChat");
  teacher.app->Command("/take CodeBlock");
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse({800, 450});
  screen.Click({800, 450}, gui::MouseButton::Left);
  screen.Click({800, 450}, gui::MouseButton::Left);
  teacher.app->UntilPage("BlockEditor");
  PlayUntil(*teacher.app, [&] { return has("joinVideoChat") == teacherJoins + 1; });
  host::FindPage("BlockEditor")->CloseWindow();
  teacher.app->Advance(1s);
  PlayUntil(*teacher.app, [&] { return has("joinVideoChat") == teacherJoins + 2; });
  EXPECT_TRUE(lumiko::LiveLessonVideo::GetState().videoOpenFlag);
  Shots(*teacher.app, "lumiko-classroom-android-service-away-teacher");
  Shots(*pupil.app, "lumiko-classroom-android-service-away");

  // Back, the service stores the mute that it missed.
  lumiko_.Restart();
  const auto mutedStored = [&] {
    return !lumiko_->Sql("SELECT * FROM classRoomStatus WHERE userId = ? AND voice = 0", {pupil.id})
                .empty();
  };
  for (int i = 0; i < 40 && !mutedStored(); ++i) teacher.app->Advance(1s);
  EXPECT_TRUE(mutedStored());

  // The lesson's server goes: the list empties, a raised hand says that nobody hears it, and the
  // own microphones still switch.
  server_.reset();
  AdvanceTogether(4s);
  PlayUntil(*teacher.app, [] { return ListedStudents() == 0; });
  pupil.app->Activate();
  pupil.app->Click("student_tool_1");
  pupil.app->Until(lumiko::LiveLessonBasic::kRoomUnreached);
  switchOwnMicrophone(teacher, "openMuteAudio");
  Shots(*teacher.app, "lumiko-classroom-android-server-away-teacher");
  Shots(*pupil.app, "lumiko-classroom-android-server-away");

  // Back, the room is together again and a raised hand reaches the teacher; nobody left the video.
  StartServer();
  AdvanceTogether(10s);
  PlayUntil(*teacher.app, [] { return IsIn() && ListedStudents() == 1; });
  // The list has the pupil as the room left him: muted still.
  teacher.app->Until("已被老师禁言");
  EXPECT_TRUE(teacher.app->Shows("解禁"));
  pupil.app->Activate();
  pupil.app->Advance(6s);
  pupil.app->Click("student_tool_1");
  PlayUntil(*teacher.app,
            [&] { return std::ranges::count(teacher.app->notices, "小壬 举手") > 0; });
  for (Member* member : {&teacher, &pupil}) {
    member->app->Activate();
    EXPECT_EQ(has("leaveVideoChat"), 0) << member->nickname;
    EXPECT_TRUE(basic::IsInLiveLesson()) << member->nickname;
  }
  Shots(*teacher.app, "lumiko-classroom-android-back-teacher");
  Shots(*pupil.app, "lumiko-classroom-android-back");

  // Both go, and the server comes back first, with nowhere yet to fetch the service's key from.
  // The service is back before the server's next try of the key, and the clients log in with the
  // fresh tokens that it gives them: admitted, rather than refused for a key that is there by now,
  // the room is together again.
  lumiko_.Stop();
  server_.reset();
  AdvanceTogether(4s);
  StartServer();
  AdvanceTogether(5s);
  lumiko_.Restart();
  PlayUntil(*teacher.app, [] { return IsIn() && Other("小壬") != nullptr; });
  PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });
  PlayUntil(*pupil.app, [] { return IsIn() && Other("郑老师") != nullptr; });
  for (Member* member : {&teacher, &pupil}) {
    member->app->Activate();
    EXPECT_TRUE(basic::IsInLiveLesson()) << member->nickname;
    EXPECT_FALSE(member->app->Shows("没能进入课堂")) << member->nickname;
  }
  Shots(*teacher.app, "lumiko-classroom-android-both-back-teacher");
}

// A pupil kicked out while the education service is away cannot have the hall and is told so; he
// goes once the service is back, his stay and its length are logged, and his place is free again.
TEST_F(LumikoClassroom, APupilKickedOutWhileTheServiceIsAwayLeavesOnceItIsBackAndHisStayIsLogged) {
  StartServer();
  Member teacher = Join({.mobile = "13900000290", .nickname = "冯老师"}, true);
  Member pupil = Join({.mobile = "13900000291", .nickname = "小癸"}, false);
  TogetherInRoom(teacher, pupil, "900051");
  const Value room =
      lumiko_->Sql("SELECT id FROM classRooms WHERE matchCode = '900051'").at(0)["id"];
  const auto rows = [&](const char* table) {
    return lumiko_->Sql(fmt::format("SELECT * FROM {} WHERE roomId = ? AND userId = ?", table),
                        {room, pupil.id});
  };
  ASSERT_EQ(rows("classRoomPresence").size(), 1u);
  pupil.app->Advance(3s);

  lumiko_.Stop();
  teacher.app->Activate();
  teacher.app->Click(fmt::format("kick_{}", pupil.id));
  AdvanceTogether(5s);
  Shots(*pupil.app, "lumiko-classroom-kicked-service-away");

  lumiko_.Restart();
  for (int i = 0; i < 40 && !InTheHall(); ++i) pupil.app->Advance(1s);
  PlayUntil(*pupil.app, [] { return InTheHall(); });
  const auto logged = [&] {
    return !rows("classRoomLogs").empty() && !rows("classRoomDurations").empty() &&
           rows("classRoomPresence").empty();
  };
  for (int i = 0; i < 40 && !logged(); ++i) pupil.app->Advance(1s);
  ASSERT_TRUE(logged());
  EXPECT_GE(rows("classRoomDurations").at(0)["seconds"].ToInteger(), 3);
  EXPECT_EQ(rows("classRoomLogs").size(), 1u);
  Shots(*pupil.app, "lumiko-classroom-kicked-service-back");
}

// Leaving for the hall while the service is away: the pupil stays in the room, still logged in,
// is told, and goes once the service is back.
TEST_F(LumikoClassroom, APupilLeavingWhileTheServiceIsAwayStaysInTheRoomUntilTheHallCanBeHad) {
  StartServer();
  Member teacher = Join({.mobile = "13900000250", .nickname = "孙老师"}, true);
  Member pupil = Join({.mobile = "13900000251", .nickname = "小己"}, false);
  TogetherInRoom(teacher, pupil, "900011");

  lumiko_.Stop();
  LeaveForTheHall(*pupil.app);
  PlayUntil(*pupil.app,
            [&] { return std::ranges::count(pupil.app->notices, "获取世界失败") == 1; });
  AdvanceTogether(5s);
  PlayUntil(*pupil.app, [] { return InRoom(); });
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldName"], "900011");
  EXPECT_TRUE(ruz::GeneralGameClient::IsSyncBlock()) << "the room's options, not the hall's";
  PlayUntil(*teacher.app, [] { return ListedStudents() == 1 && Other("小己") != nullptr; });
  Shots(*pupil.app, "lumiko-classroom-hall-away");

  // The room goes on for him: a raised hand still reaches the teacher.
  pupil.app->Activate();
  pupil.app->Click("student_tool_1");
  PlayUntil(*teacher.app,
            [&] { return std::ranges::count(teacher.app->notices, "小己 举手") > 0; });

  lumiko_.Restart();
  LeaveForTheHall(*pupil.app);
  PlayUntil(*pupil.app, [] { return InTheHall(); });
  PlayUntil(*teacher.app, [] { return ListedStudents() == 0; });
  Shots(*pupil.app, "lumiko-classroom-hall-back");
}

// The lesson's server is away when a pupil comes, or when the room closes five minutes after the
// class is over: he is told, and gets where he was going by himself once the server is back.
TEST_F(LumikoClassroom, WhereTheLessonsServerIsAwayThePupilIsToldAndGetsInOnceItIsBack) {
  StartServer();
  Member teacher = Join({.mobile = "13900000260", .nickname = "周老师"}, true);
  Member pupil = Join({.mobile = "13900000261", .nickname = "小庚"}, false);
  lumiko_->Sql(
      "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId, roomName) VALUES ('900021', "
      "?, ?, '三年级一班')",
      {teacher.id, kRoomWorld});

  server_.reset();
  TypeCode(pupil, "900021");
  PlayUntil(*pupil.app, [&] { return pupil.app->Shows("无法链接到这个服务器"); });
  EXPECT_TRUE(pupil.app->Shows("服务器回来后会自动连上。"));
  Shots(*pupil.app, "lumiko-classroom-server-away");
  pupil.app->Click("确定");
  AdvanceTogether(10s);
  StartServer();
  PlayUntil(*pupil.app, [] { return InRoom(); });
  pupil.app->Activate();
  EXPECT_FALSE(pupil.app->Shows("无法链接到这个服务器")) << "no second box while it tried again";
  PlayUntil(*teacher.app, [] { return IsIn(); });
  TypeCode(teacher, "900021");
  PlayUntil(*teacher.app, [] { return InRoom() && ListedStudents() == 1; });

  // Class over, and the server goes before the room closes.
  PressClassOver(teacher);
  PlayUntil(*pupil.app, [&] {
    return std::ranges::count(pupil.app->notices, "下课了，教室将于5分钟后关闭") == 1;
  });
  server_.reset();
  for (Member* member : {&teacher, &pupil}) member->app->Advance(310s);
  PlayUntil(*pupil.app, [&] { return pupil.app->Shows("无法链接到这个服务器"); });
  pupil.app->Activate();
  EXPECT_FALSE(basic::IsInLiveLesson());
  Shots(*pupil.app, "lumiko-classroom-class-over-server-away");
  // Left open, the box goes by itself once the hall's server is found.
  StartServer();
  for (Member* member : {&teacher, &pupil}) {
    PlayUntil(*member->app, [] { return InTheHall(); });
  }
  pupil.app->Activate();
  EXPECT_FALSE(pupil.app->Shows("无法链接到这个服务器")) << "the box outlived its cause";
}

// The lesson's server starts again while the service is away, after the play tokens of the room
// have run out. It has the service's key from a file, as a server elsewhere may; the players have
// no fresh token to bring. Nobody is refused for good: the room waits for the service and comes
// back.
TEST_F(LumikoClassroom, ARoomWhoseServerRestartsWhileTheServiceIsAwayComesBackWithTheService) {
  StartServer();
  Member teacher = Join({.mobile = "13900000270", .nickname = "吴老师"}, true);
  Member pupil = Join({.mobile = "13900000271", .nickname = "小辛"}, false);
  TogetherInRoom(teacher, pupil, "900031");
  const net::HttpResponse key = net::FetchAndWait({.url = lumiko_.Url(kKeyRoute)});
  ASSERT_EQ(key.status, 200);
  const fs::Path keyFile = fs::Path(lumiko_.Folder()) / "lumiko-key.pem";
  ASSERT_TRUE(fs::WriteFile(keyFile, key.body));

  lumiko_.Stop();
  for (Member* member : {&teacher, &pupil}) member->app->Advance(6min);
  server_.reset();
  AdvanceTogether(4s);
  server_.emplace(
      ExampleConfig("config.xml", {{"9000", port_.Text()}, {kExampleKeyRoute, keyFile.string()}}));
  ASSERT_TRUE(server_->WaitUntilLinked()) << server_->Errors();
  // The logins that the server admits from now on, the server having started again, of each.
  std::map<const App*, int> admitted;
  std::vector<Subscription> listening;
  for (Member* member : {&teacher, &pupil}) {
    member->app->Activate();
    listening.push_back(Use<host::Events>().AddEventListener(
        "ps_client_login", [&admitted, app = member->app](const Value&) { ++admitted[app]; }));
  }
  AdvanceTogether(5s);
  for (Member* member : {&teacher, &pupil}) {
    member->app->Activate();
    UntilAnswered();
  }
  // Nobody presses anything: the links that log in again and again meanwhile, each asking the
  // service for a token, have told of its absence already.
  const auto unreachable = [](const App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };
  const auto toldBefore = unreachable(*pupil.app);
  AdvanceTogether(40s);
  for (Member* member : {&teacher, &pupil}) {
    member->app->Activate();
    EXPECT_TRUE(basic::IsInLiveLesson()) << member->nickname;
    EXPECT_FALSE(member->app->Shows("没能进入课堂")) << member->nickname;
  }
  EXPECT_EQ(unreachable(*pupil.app), toldBefore) << "told again at the logins of 40 s";
  Shots(*pupil.app, "lumiko-classroom-tokens-away");
  // A long outage: the logins have come ever more rarely, minutes apart by now.
  AdvanceTogether(10min);

  const auto online = [] {
    const ruz::NetClientHandler* link = World() ? World()->GetNetHandler() : nullptr;
    return link && link->GetConnection() != nullptr;
  };
  // A login of his may be on its way to the server, which refuses it without a token.
  ASSERT_EQ(admitted[pupil.app], 0) << "admitted while the service is away";
  // Looked at before the service starts again: a login that falls due just then may find it.
  lumiko_.Restart();
  // The seconds of the clocks until a client is admitted again. What each second sends crosses
  // real sockets before the next second is counted, however long a loaded machine takes: the
  // answers, the token, and the server's answer to the login that the token brings.
  const auto secondsUntilAdmitted = [&](Member& member, int most) {
    int seconds = 0;
    for (; seconds < most; ++seconds) {
      for (Member* each : {&teacher, &pupil}) {
        each->app->Activate();
        UntilAnswered();
      }
      member.app->Activate();
      if (online()) {
        (void)Runtime::Current().RunUntil([&] { return admitted[member.app] > 0 || !online(); },
                                          30s);
      }
      if (admitted[member.app] > 0) break;
      AdvanceTogether(1s);
    }
    return seconds;
  };
  // The first answer that the pupil's client has from the service brings his login at once.
  pupil.app->Activate();
  lumiko::api::Send({.url = "/shop/item-list"}, {});
  EXPECT_LT(secondsUntilAdmitted(pupil, 5), 5) << "seconds offline after the service answered him";
  // The teacher's client, which asks nothing meanwhile, is back within half a minute of the
  // service, not at the next of those rare logins.
  EXPECT_LT(secondsUntilAdmitted(teacher, 35), 35)
      << "seconds in the room alone after the service came back";
  PlayUntil(*pupil.app, [] { return InRoom() && Other("吴老师") != nullptr; });
  PlayUntil(*teacher.app, [] { return IsIn() && Other("小辛") != nullptr; });
  Shots(*pupil.app, "lumiko-classroom-tokens-back");
}

// Who leaves the room comes back to it: a pupil whose client was closed mid-lesson and opened
// again, and the teacher who went to the hall.
TEST_F(LumikoClassroom, APupilWhoseClientRestartedAndATeacherWhoLeftComeBackToTheRoom) {
  StartServer();
  Member teacher = Join({.mobile = "13900000280", .nickname = "郑老师"}, true);
  Member pupil = Join({.mobile = "13900000281", .nickname = "小壬"}, false);
  TogetherInRoom(teacher, pupil, "900041");

  pupil.app->Restart();
  ASSERT_TRUE(LogIn(*pupil.app, "13900000281", "secret-13900000281"));
  pupil.app->Command("/connectLumiko 1");
  PlayUntil(*pupil.app, [] { return IsIn() && host::FindPage("MainUIButtons") != nullptr; });
  TypeCode(pupil, "900041");
  PlayUntil(*pupil.app, [] { return InRoom() && Other("郑老师") != nullptr; });
  PlayUntil(*teacher.app, [] { return ListedStudents() == 1 && Other("小壬") != nullptr; });
  teacher.app->Activate();
  EXPECT_EQ(Players().GetPlayers().size(), 1U) << "the pupil once, not his earlier self too";
  Shots(*teacher.app, "lumiko-classroom-pupil-again");

  LeaveForTheHall(*teacher.app);
  PlayUntil(*teacher.app, [] { return InTheHall(); });
  PlayUntil(*pupil.app, [] { return IsIn() && Other("郑老师") == nullptr; });
  TypeCode(teacher, "900041");
  PlayUntil(*teacher.app, [] { return InRoom() && ListedStudents() == 1; });
  EXPECT_TRUE(basic::Window("bottom").IsVisible()) << "the teacher's tools";
  PlayUntil(*pupil.app, [&] {
    return Other("郑老师") != nullptr &&
           std::ranges::count(pupil.app->notices, "老师 郑老师 进来了") == 1;
  });
  Shots(*pupil.app, "lumiko-classroom-teacher-again");
}

// A pupil on a phone, locked out of editing and muted by the teacher in a room switched to
// editing, whose program ends and starts again: he comes back into the room as it left him, in
// play mode and muted, and his own microphone button says so; the teacher, whose program starts
// again after it, finds him so in the list.
TEST_F(LumikoClassroom, APupilOnAPhoneWhoseProgramStartsAgainComesBackLockedAndMuted) {
  StartServer();
  const Environment::Table phone{{"platform", "android"}, {"touch", "true"}};
  Member teacher = Join({.mobile = "13900000292", .nickname = "褚老师"}, true, {}, {1920, 1080});
  Member pupil = Join({.mobile = "13900000293", .nickname = "小卫"}, false, phone, {1024, 768});
  TogetherInRoom(teacher, pupil, "900061");
  const auto has = [](std::string_view method) {
    return std::ranges::count_if(Use<lumiko::NativeBridge>().Calls(), [&](const auto& call) {
      return call.className == "plugin.agora.AgoraVideo" && call.method == method;
    });
  };
  const auto stored = [&](std::string_view column) {
    return !lumiko_
                ->Sql(fmt::format("SELECT * FROM classRoomStatus WHERE userId = ? AND {} = ?",
                                  column),
                      {pupil.id, column == "voice" ? 0 : 1})
                .empty();
  };
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  PlayUntil(*teacher.app, [&] { return SavedMode("900061") == 0; });
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  PlayUntil(*pupil.app, [] { return Mode("editor"); });
  teacher.app->Activate();
  teacher.app->Click(fmt::format("lock_{}", pupil.id));
  PlayUntil(*pupil.app, [] { return Mode("game"); });
  teacher.app->Activate();
  teacher.app->Click(fmt::format("mute_{}", pupil.id));
  PlayUntil(*pupil.app, [&] { return std::ranges::count(pupil.app->notices, "你已被禁言") > 0; });
  PlayUntil(*teacher.app, [&] { return stored("voice") && stored("modeSelf"); });

  pupil.app->Restart();
  ASSERT_TRUE(LogIn(*pupil.app, "13900000293", "secret-13900000293"));
  pupil.app->Command("/connectLumiko 1");
  PlayUntil(*pupil.app, [] { return IsIn() && host::FindPage("MainUIButtons") != nullptr; });
  TypeCode(pupil, "900061");
  PlayUntil(*pupil.app, [] { return InRoom() && Other("褚老师") != nullptr; });
  PlayUntil(*pupil.app, [&] { return has("joinVideoChat") == 1; });
  Use<lumiko::NativeBridge>().Deliver("plugin.agora.AgoraVideo", "onJoinChannelSuccess_");
  AdvanceTogether(2s);
  pupil.app->Activate();
  EXPECT_TRUE(Mode("game")) << "still locked out of editing";
  const auto opened = has("cancelMuteAudio");
  pupil.app->notices.clear();
  pupil.app->Click("my_mic");
  PlayUntil(*pupil.app, [&] { return !pupil.app->notices.empty(); });
  EXPECT_THAT(pupil.app->notices, Contains("你已被禁言"));
  EXPECT_EQ(has("cancelMuteAudio"), opened);
  Shots(*pupil.app, "lumiko-classroom-phone-pupil-again");
  // The teacher's list has him as the room left him, also once the teacher's program has started
  // again.
  teacher.app->Activate();
  PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });
  teacher.app->Until("已被老师禁言");
  teacher.app->Restart();
  ASSERT_TRUE(LogIn(*teacher.app, "13900000292", "secret-13900000292"));
  teacher.app->Command("/connectLumiko 1");
  PlayUntil(*teacher.app, [] { return IsIn() && host::FindPage("MainUIButtons") != nullptr; });
  TypeCode(teacher, "900061");
  PlayUntil(*teacher.app, [] { return InRoom() && ListedStudents() == 1; });
  EXPECT_TRUE(basic::Window("bottom").IsVisible()) << "the teacher's tools";
  teacher.app->Until("已被老师禁言");
  EXPECT_TRUE(teacher.app->Shows("解禁"));
  EXPECT_TRUE(teacher.app->Shows("解锁"));
  pupil.app->Activate();
  EXPECT_TRUE(Mode("game"));
  Shots(*teacher.app, "lumiko-classroom-phone-pupil-again-teacher");
}

// A pupil on a phone who builds in a room switched to editing when the class is over: five minutes
// later the room closes and he is in the hall, playing, without the room's buttons.
TEST_F(LumikoClassroom, APupilOnAPhoneWhoBuildsWhenTheClassIsOverPlaysInTheHallAfterIt) {
  StartServer();
  const Environment::Table phone{{"platform", "android"}, {"touch", "true"}};
  Member teacher = Join({.mobile = "13900000294", .nickname = "秦老师"}, true);
  Member pupil = Join({.mobile = "13900000295", .nickname = "小尤"}, false, phone, {1024, 768});
  TogetherInRoom(teacher, pupil, "900071");
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  PlayUntil(*teacher.app, [&] { return SavedMode("900071") == 0; });
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  PlayUntil(*pupil.app, [] { return Mode("editor"); });
  PressClassOver(teacher);
  PlayUntil(*pupil.app, [&] {
    return std::ranges::count(pupil.app->notices, "下课了，教室将于5分钟后关闭") == 1;
  });
  for (Member* member : {&teacher, &pupil}) member->app->Advance(310s);
  PlayUntil(*pupil.app, [] { return InTheHall(); });
  AdvanceTogether(2s);
  pupil.app->Activate();
  EXPECT_TRUE(Mode("game"));
  EXPECT_FALSE(basic::Window("right_btns").IsVisible());
  Shots(*pupil.app, "lumiko-classroom-phone-class-over-hall");
}

// The room closes five minutes after the class is over while the service is away: everybody stays
// in the room, still together, and goes to the hall once the service is back.
TEST_F(LumikoClassroom, ARoomThatClosesWhileTheServiceIsAwaySendsEverybodyToTheHallOnceItIsBack) {
  StartServer();
  Member teacher = Join({.mobile = "13900000290", .nickname = "冯老师"}, true);
  Member pupil = Join({.mobile = "13900000291", .nickname = "小癸"}, false);
  TeacherInRoom(teacher, "900051");
  TypeCode(pupil, "900051");
  PlayUntil(*pupil.app, [] { return InRoom(); });
  PressClassOver(teacher);
  PlayUntil(*pupil.app, [&] {
    return std::ranges::count(pupil.app->notices, "下课了，教室将于5分钟后关闭") == 1;
  });

  lumiko_.Stop();
  for (Member* member : {&teacher, &pupil}) member->app->Advance(310s);
  PlayUntil(*pupil.app,
            [&] { return std::ranges::count(pupil.app->notices, "获取世界失败") == 1; });
  Shots(*pupil.app, "lumiko-classroom-closed-away");
  PlayFrames(30);
  pupil.app->Activate();
  EXPECT_TRUE(InRoom() && Other("冯老师") != nullptr) << "still in the room, with the teacher";
  // Asked for again every 30 s meanwhile, the hall tells him nothing more.
  const std::vector<std::string> told = pupil.app->notices;
  AdvanceTogether(65s);
  EXPECT_EQ(pupil.app->notices, told);

  lumiko_.Restart();
  for (Member* member : {&teacher, &pupil}) member->app->Advance(31s);
  for (Member* member : {&teacher, &pupil}) {
    PlayUntil(*member->app, [] { return InTheHall(); });
  }
}

// The lesson's server starts again, and the pupil is no longer of the room by then: the login
// that his client makes on coming back is refused. He is told once and leaves the room's world;
// his client does not try again and again.
TEST_F(LumikoClassroom, APupilRefusedOnComingBackIsToldOnceAndLogsInNoMore) {
  StartServer();
  Member teacher = Join({.mobile = "13900000300", .nickname = "卫老师"}, true);
  Member pupil = Join({.mobile = "13900000301", .nickname = "小庚"}, false);
  TeacherInRoom(teacher, "900061");
  TypeCode(pupil, "900061");
  PlayUntil(*pupil.app, [] { return InRoom(); });
  lumiko_->Sql("DELETE FROM classRoomPresence WHERE userId = ?", {pupil.id});

  server_.reset();
  AdvanceTogether(1s);
  StartServer();
  // Past the first wait of a link that found the server away: a loaded machine draws too few
  // frames to reach it by itself.
  AdvanceTogether(4s);
  PlayUntil(*teacher.app, [] { return InRoom(); });
  PlayUntil(*pupil.app, [&] { return pupil.app->Shows("没能进入课堂"); });
  AdvanceTogether(30s);
  const std::string log = server_->Errors();
  std::size_t refusals = 0;
  for (std::size_t at = log.find("玩家登录被拒绝"); at != std::string::npos;
       at = log.find("玩家登录被拒绝", at + 1)) {
    const std::size_t end = log.find('\n', at);
    if (log.substr(at, end - at).find("小庚") != std::string::npos) ++refusals;
  }
  EXPECT_EQ(refusals, 1U) << "logins refused in 30 s";
  pupil.app->Activate();
  EXPECT_FALSE(IsIn()) << "out of the room's world";
  EXPECT_EQ(std::ranges::count_if(
                pupil.app->notices,
                [](const std::string& notice) { return notice.starts_with("登录失败! "); }),
            1);
  Shots(*pupil.app, "lumiko-classroom-refused-again");
}

// The service is there but gives the pupil no play token (his name is longer than a token may
// carry), so the lesson's server refuses his login: he is told, rather than wait for a service
// that is not away.
TEST_F(LumikoClassroom, APupilWhomTheServiceGivesNoTokenIsToldThatHeCannotComeIn) {
  StartServer();
  Member teacher = Join({.mobile = "13900000310", .nickname = "蒋老师"}, true);
  Member pupil = Join({.mobile = "13900000311", .nickname = "小子"}, false);
  TeacherInRoom(teacher, "900071");
  lumiko_->Sql("UPDATE users SET nickname = ? WHERE id = ?", {std::string(70, 'x'), pupil.id});
  TypeCode(pupil, "900071");
  PlayUntil(*pupil.app, [&] { return pupil.app->Shows("没能进入课堂"); });
  pupil.app->Activate();
  EXPECT_FALSE(basic::IsInLiveLesson());
  EXPECT_EQ(std::ranges::count_if(
                pupil.app->notices,
                [](const std::string& notice) { return notice.starts_with("登录失败! "); }),
            1);
  // In the service's words, which he can act on, not the server's.
  EXPECT_THAT(pupil.app->notices, Contains("登录失败! 昵称太长，无法进入联机世界"));
  EXPECT_TRUE(pupil.app->Shows("昵称太长，无法进入联机世界"));
  Shots(*pupil.app, "lumiko-classroom-no-token");
}

// The red flowers that the teacher gave and the groups are the pupils' for the whole lesson: they
// hold when a pupil goes to the hall and comes back, when the lesson's server restarts under the
// room, and when the teacher himself leaves and comes back, and the settlement counts them.
TEST_F(LumikoClassroom, FlowersAndGroupsHoldWhoeverLeavesAndComesBackAndTheSettlementCountsThem) {
  StartServer();
  Member teacher = Join({.mobile = "13900000300", .nickname = "陈老师"}, true);
  Member first = Join({.mobile = "13900000301", .nickname = "小红"}, false);
  Member second = Join({.mobile = "13900000302", .nickname = "小绿"}, false);
  TogetherInRoom(teacher, first, "900061");
  TypeCode(second, "900061");
  PlayUntil(*second.app, [] { return InRoom(); });
  PlayUntil(*teacher.app, [] { return ListedStudents() == 2; });

  teacher.app->Activate();
  const auto indexOf = [](const Member& pupil) {
    return *basic::GetStudentIndexByUserId(Value(pupil.id));
  };
  teacher.app->Click("teach_tool_4");
  teacher.app->UntilPage("LiveLesson_award");
  teacher.app->Click(fmt::format("flower_add_{}", indexOf(first)));
  teacher.app->Click(fmt::format("flower_add_{}", indexOf(first)));
  teacher.app->Click(fmt::format("flower_add_{}", indexOf(second)));
  teacher.app->Click("award_close");
  const auto given = [&] {
    std::map<std::string, std::int64_t> flowers;
    for (const auto& [id, count] : basic::GetRedFlowers()) {
      if (count != 0) flowers[id] = count;
    }
    return flowers;
  };
  const std::map<std::string, std::int64_t> expected{{std::to_string(first.id), 2},
                                                     {std::to_string(second.id), 1}};
  teacher.app->Until([&] { return given() == expected; });
  teacher.app->Click("group_toggle");
  teacher.app->UntilPage("LiveLesson_tipboard");
  teacher.app->Type("group_num", "2");
  teacher.app->Click("grouping_confirm");
  teacher.app->UntilClosed("LiveLesson_tipboard");
  // Each client knows every pupil's group.
  const auto grouped = [&] {
    for (const Member* pupil : {&first, &second}) {
      if (!basic::GetStudentGroupByUserId(Value(pupil->id))) return false;
    }
    return true;
  };
  for (Member* member : {&teacher, &first, &second}) PlayUntil(*member->app, grouped);

  struct Road {
    const char* name;
    std::function<void()> away;
  };
  const Road roads[] = {
      {"a pupil goes to the hall and comes back",
       [&] {
         LeaveForTheHall(*first.app);
         PlayUntil(*first.app, [] { return InTheHall(); });
         PlayUntil(*teacher.app, [] { return ListedStudents() == 1; });
         TypeCode(first, "900061");
         PlayUntil(*first.app, [] { return InRoom(); });
       }},
      {"the lesson's server restarts",
       [&] {
         server_.reset();
         AdvanceTogether(4s);
         PlayUntil(*teacher.app, [] { return ListedStudents() == 0; });
         StartServer();
         AdvanceTogether(10s);
       }},
      {"the teacher goes to the hall and comes back",
       [&] {
         LeaveForTheHall(*teacher.app);
         PlayUntil(*teacher.app, [] { return InTheHall(); });
         TypeCode(teacher, "900061");
         PlayUntil(*teacher.app, [] { return InRoom(); });
       }},
  };
  for (const Road& road : roads) {
    road.away();
    PlayUntil(*teacher.app, [] { return ListedStudents() == 2; });
    AdvanceTogether(2s);
    teacher.app->Activate();
    EXPECT_EQ(given(), expected) << road.name;
    for (Member* member : {&teacher, &first, &second}) {
      member->app->Activate();
      EXPECT_TRUE(grouped()) << road.name << ", seen by " << member->nickname;
    }
  }
  teacher.app->Click("teach_tool_4");
  teacher.app->UntilPage("LiveLesson_award");
  teacher.app->Until("小红花 × 2");
  Shots(*teacher.app, "lumiko-classroom-flowers-kept");
  teacher.app->Click("award_close");

  teacher.app->Click("teach_tool_5");
  teacher.app->Click("roominfo_settlement");
  teacher.app->UntilPage("LiveLessonTeacherSettlement");
  teacher.app->Until("小绿");
  EXPECT_EQ(ResultRow(first.id)["reward_num"].ToInteger(), 2);
  EXPECT_EQ(ResultRow(second.id)["reward_num"].ToInteger(), 1);
}

// A pupil goes back to the hall while his own result is on its way and the service goes away: the
// hall stays as it is once the service is back, with no result of the room over it and no
// failure of it, and he comes back into the same lesson in the room's mode.
TEST_F(LumikoClassroom, APupilWhoLeftWhileHisResultWasOnItsWayFindsTheHallAsItIs) {
  StartServer();
  Member teacher = Join({.mobile = "13900000310", .nickname = "冯老师"}, true);
  Member pupil = Join({.mobile = "13900000311", .nickname = "小青"}, false);
  const std::string code = ARoomSwitchedToPlayAndBackToEditing(teacher, pupil);
  const local::RequestFilter result{"GET", "/class-room/student-settlement"};
  lumiko_->AddFault({.on = result, .kind = local::Fault::Kind::Hold});

  teacher.app->Activate();
  teacher.app->Click("teach_tool_5");
  teacher.app->UntilPage("LiveLesson_tipboard");
  teacher.app->Click("roominfo_settlement");
  teacher.app->UntilPage("LiveLessonTeacherSettlement");
  teacher.app->Until("小青");
  teacher.app->Click("commit");
  teacher.app->Until("课程结算成功");
  PlayUntil(*pupil.app, [&] { return !lumiko_->Requests(result).empty(); });

  LeaveForTheHall(*pupil.app);
  PlayUntil(*pupil.app, [] { return InTheHall(); });
  lumiko_.Stop();
  AdvanceTogether(3s);
  pupil.app->notices.clear();
  lumiko_.Restart();
  AdvanceTogether(40s);
  pupil.app->Activate();
  EXPECT_TRUE(InTheHall());
  EXPECT_TRUE(Mode("game"));
  EXPECT_EQ(host::FindPage("LiveLessonStudentSettlement"), nullptr);
  EXPECT_TRUE(pupil.app->notices.empty());
  Shots(*pupil.app, "lumiko-classroom-left-before-the-result");

  TypeCode(pupil, code);
  PlayUntil(*pupil.app, [] { return InRoom(); });
  PlayUntil(*pupil.app, [] { return Mode("editor"); });
}

// The teacher's results, settlement or class over are answered only after he and his pupil have
// gone back to the hall: what they would have shown or told the room reaches nobody there, and both
// play on in the hall with nothing of the room over it and no count-down that would take the
// pupil from where he goes.
TEST_F(LumikoClassroom, ASettlementOrClassOverAnsweredAfterTheRoomWasLeftLeavesTheHallAsItIs) {
  StartServer();
  Member teacher = Join({.mobile = "13900000312", .nickname = "褚老师"}, true);
  Member pupil = Join({.mobile = "13900000313", .nickname = "小紫"}, false);
  struct Case {
    const char* what;
    local::RequestFilter held;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"the settlement's commit",
       {"POST", "/class-room/save-class"},
       [&] {
         teacher.app->Click("teach_tool_5");
         teacher.app->UntilPage("LiveLesson_tipboard");
         teacher.app->Click("roominfo_settlement");
         teacher.app->UntilPage("LiveLessonTeacherSettlement");
         teacher.app->Until("小紫");
         teacher.app->Click("commit");
       }},
      {"the class over", {"POST", "/class-room/click-over"}, [&] { PressClassOver(teacher); }},
      {"the teacher's results",
       {"GET", "/class-room/class-over"},
       [&] {
         teacher.app->Click("teach_tool_5");
         teacher.app->UntilPage("LiveLesson_tipboard");
         teacher.app->Click("roominfo_settlement");
       }},
  };
  int row = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const std::string code = std::to_string(900071 + row++);
    TogetherInRoom(teacher, pupil, code);
    lumiko_->AddFault({.on = each.held, .kind = local::Fault::Kind::Hold});
    teacher.app->Activate();
    each.press();
    PlayUntil(*teacher.app, [&] { return !lumiko_->Requests(each.held).empty(); });
    for (Member* member : {&pupil, &teacher}) {
      LeaveForTheHall(*member->app);
      PlayUntil(*member->app, [] { return InTheHall(); });
    }
    // The teacher's results are the room's, and went with it.
    teacher.app->Activate();
    EXPECT_EQ(host::FindPage("LiveLessonTeacherSettlement"), nullptr);
    pupil.app->notices.clear();
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    AdvanceTogether(10s);
    teacher.app->Activate();
    EXPECT_EQ(host::FindPage("LiveLessonTeacherSettlement"), nullptr);
    pupil.app->Activate();
    EXPECT_EQ(host::FindPage("LiveLessonStudentSettlement"), nullptr);
    EXPECT_FALSE(lumiko::LiveLessonSettlement::IsClassOver());
    EXPECT_TRUE(pupil.app->notices.empty());
    Shots(*pupil.app, fmt::format("lumiko-classroom-late-{}-in-the-hall", row));
    lumiko_->ClearRequests();
    AdvanceTogether(310s);
    pupil.app->Activate();
    EXPECT_TRUE(InTheHall());
    EXPECT_TRUE(lumiko_->Requests({"GET", "/class-room/student-settlement"}).empty());
  }
}

// A pupil goes back to the hall after the class is over and comes in again by its code before the
// room closes: he is told that it will close, and goes back to the hall as the others do, rather
// than staying alone in a room whose teacher has gone.
TEST_F(LumikoClassroom, APupilWhoComesBackAfterTheClassIsOverGoesWhenTheRoomCloses) {
  StartServer();
  Member teacher = Join({.mobile = "13900000330", .nickname = "蒋老师"}, true);
  Member pupil = Join({.mobile = "13900000331", .nickname = "小黄"}, false);
  TogetherInRoom(teacher, pupil, "900091");
  PressClassOver(teacher);
  PlayUntil(*pupil.app, [] { return lumiko::LiveLessonSettlement::IsClassOver(); });
  LeaveForTheHall(*pupil.app);
  PlayUntil(*pupil.app, [] { return InTheHall(); });
  AdvanceTogether(5s);
  pupil.app->notices.clear();
  TypeCode(pupil, "900091");
  PlayUntil(*pupil.app, [] { return InRoom(); });
  PlayUntil(*pupil.app, [] { return lumiko::LiveLessonSettlement::IsClassOver(); });
  EXPECT_THAT(pupil.app->notices, Contains("下课了，教室将于5分钟后关闭"));
  AdvanceTogether(310s);
  PlayUntil(*pupil.app, [] { return InTheHall(); });
  PlayUntil(*teacher.app, [] { return InTheHall(); });
}

// The quick broadcast's presets, first asked for while the education service is away: the panel
// says that they did not come, and they come once the service is back, by themselves while the
// panel stays open and at its next opening when it was closed meanwhile.
TEST_F(LumikoClassroom, BroadcastPresetsThatFoundNoServiceComeOnceItIsBack) {
  StartServer();
  Member open = Join({.mobile = "13900000330", .nickname = "韩老师"}, true);
  Member reopened = Join({.mobile = "13900000331", .nickname = "杨老师"}, true);
  TeacherInRoom(open, "900091");
  TeacherInRoom(reopened, "900092");
  lumiko_.Stop();
  for (Member* teacher : {&open, &reopened}) {
    App& app = teacher->app->Activate();
    app.Click("teach_tool_1");
    app.UntilPage("LiveLesson_broadcast");
    app.Until("预设广播暂时获取不到");
    EXPECT_FALSE(app.Shows("暂无预设广播")) << teacher->nickname;
  }
  Shots(*open.app, "lumiko-classroom-broadcast-away");
  reopened.app->Click("broadcast_close");
  reopened.app->UntilClosed("LiveLesson_broadcast");
  lumiko_.Restart();

  open.app->Activate();
  open.app->Until([&] {
    open.app->Advance(1s);
    return open.app->Shows("请大家安静，认真听讲");
  });
  EXPECT_FALSE(open.app->Shows("预设广播暂时获取不到"));
  AdvanceTogether(15s);
  reopened.app->Activate();
  EXPECT_FALSE(reopened.app->Shows("请大家安静，认真听讲"));
  reopened.app->Click("teach_tool_1");
  reopened.app->UntilPage("LiveLesson_broadcast");
  reopened.app->Until("请大家安静，认真听讲");
  Shots(*reopened.app, "lumiko-classroom-broadcast-back");
}

// The teacher's name over the video, which found no service when the room was entered, comes on
// every screen once the service is back.
TEST_F(LumikoClassroom, TheTeachersNameThatFoundNoServiceComesOnceItIsBack) {
  StartServer();
  Member teacher = Join({.mobile = "13900000340", .nickname = "魏老师"}, true);
  Member pupil = Join({.mobile = "13900000341", .nickname = "小魏"}, false);
  lumiko_->AddFault({.on = {"GET", "/users/profile/"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  TogetherInRoom(teacher, pupil, "900101");
  const auto label = [](Member& member) {
    member.app->Activate();
    const auto page = basic::Window("video").GetPage();
    return page ? page->GetValue("teacher_name").TextOr() : std::string("no video");
  };
  AdvanceTogether(3s);
  for (Member* member : {&teacher, &pupil}) EXPECT_EQ(label(*member), "") << member->nickname;
  Shots(*pupil.app, "lumiko-classroom-teacher-name-away");

  lumiko_->ClearFaults();
  for (int second = 0; second < 15 && (label(teacher) != "魏老师" || label(pupil) != "魏老师");
       ++second) {
    AdvanceTogether(1s);
  }
  for (Member* member : {&teacher, &pupil}) {
    EXPECT_EQ(label(*member), "魏老师") << member->nickname;
  }
  Shots(*pupil.app, "lumiko-classroom-teacher-name-back");
}

// On a phone the lesson's video, whose record found no service when the pupil came in, joins
// once the service is back, rather than leave the lesson without video and voice.
TEST_F(LumikoClassroom, OnAndroidAVideoThatFoundNoServiceJoinsOnceItIsBack) {
  StartServer();
  Member teacher = Join({.mobile = "13900000350", .nickname = "沈老师"}, true);
  Member pupil = Join({.mobile = "13900000351", .nickname = "小沈"}, false,
                      {{"platform", "android"}}, {1024, 768});
  TeacherInRoom(teacher, "900111");
  lumiko_->AddFault({.on = {"POST", "/class-room/open-video"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  TypeCode(pupil, "900111");
  PlayUntil(*pupil.app, [] { return InRoom(); });
  const auto joins = [&] {
    pupil.app->Activate();
    return std::ranges::count_if(Use<lumiko::NativeBridge>().Calls(), [](const auto& call) {
      return call.className == "plugin.agora.AgoraVideo" && call.method == "joinVideoChat";
    });
  };
  AdvanceTogether(3s);
  EXPECT_EQ(joins(), 0);

  lumiko_->ClearFaults();
  for (int second = 0; second < 15 && joins() == 0; ++second) AdvanceTogether(1s);
  EXPECT_EQ(joins(), 1);
  // Every answer of the service while it waited asked again: none of them joins a second time.
  AdvanceTogether(12s);
  EXPECT_EQ(joins(), 1);
  Shots(*pupil.app, "lumiko-classroom-android-video-back");
}

// A pupil who comes in while the room's groups find no service sees the others ungrouped only
// until the service is back.
TEST_F(LumikoClassroom, GroupsThatFoundNoServiceAtAnEntranceComeOnceItIsBack) {
  StartServer();
  Member teacher = Join({.mobile = "13900000360", .nickname = "蔡老师"}, true);
  Member first = Join({.mobile = "13900000361", .nickname = "小蔡"}, false);
  Member second = Join({.mobile = "13900000362", .nickname = "小菜"}, false);
  TogetherInRoom(teacher, first, "900121");
  teacher.app->Activate();
  teacher.app->Click("group_toggle");
  teacher.app->UntilPage("LiveLesson_tipboard");
  teacher.app->Type("group_num", "1");
  teacher.app->Click("grouping_confirm");
  const auto firstsGroup = [&](Member& on) {
    on.app->Activate();
    return basic::GetStudentGroupByUserId(Value(first.id));
  };
  PlayUntil(*first.app, [&] { return firstsGroup(first).has_value(); });

  lumiko_->AddFault({.on = {"GET", "/class-room/get-group"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  TypeCode(second, "900121");
  PlayUntil(*second.app, [] { return InRoom() && basic::GetStudents().size() == 2; });
  AdvanceTogether(3s);
  EXPECT_FALSE(firstsGroup(second).has_value());

  lumiko_->ClearFaults();
  for (int step = 0; step < 15 && !firstsGroup(second); ++step) AdvanceTogether(1s);
  EXPECT_EQ(firstsGroup(second), std::int64_t{1});
  Shots(*second.app, "lumiko-classroom-groups-back");
}

// The teacher's room-wide switches name what a press does next, as the room is: after each press,
// and when a teacher who comes back finds the room's saved voice mode.
TEST_F(LumikoClassroom, TheTeachersSwitchesNameWhatTheyDoNextAsTheRoomIs) {
  StartServer();
  Member teacher = Join({.mobile = "13900000290", .nickname = "冯老师"}, true);
  TeacherInRoom(teacher, "900051");
  App& app = teacher.app->Activate();
  const auto label = [&](std::string_view button) {
    const auto control = app.GetDriver().Find(button);
    return control ? control->label : std::string();
  };
  const auto until = [&](std::string_view button, std::string_view shown) {
    app.Until([&] { return label(button) == shown; });
  };
  // The teacher comes in to build, with his camera on.
  struct Switch {
    const char* button;
    const char* first;
    const char* then;
  };
  const auto pressTwice = [&](const Switch& given) {
    EXPECT_EQ(label(given.button), given.first);
    app.Click(given.button);
    until(given.button, given.then);
    app.Click(given.button);
    until(given.button, given.first);
  };
  pressTwice({"change_voice", "全员语音", "全员禁言"});
  // The video's frame follows the camera too: its picture of a camera that is off goes when the
  // camera is on again.
  const auto cameraOffShown = [] {
    const auto video = host::FindPage("LiveLesson_video");
    return video && !video->GetValue("bg").IsNil();
  };
  EXPECT_FALSE(cameraOffShown());
  app.Click("camera");
  until("camera", "打开摄像头");
  app.Until(cameraOffShown);
  app.Click("camera");
  until("camera", "关闭摄像头");
  app.Until([&] { return !cameraOffShown(); });
  app.Click("change_voice");
  until("change_voice", "全员禁言");
  Shots(app, "lumiko-classroom-switches");
  // Back in the room, the saved all-voice mode is his again.
  LeaveForTheHall(app);
  PlayUntil(app, [] { return InTheHall(); });
  TypeCode(teacher, "900051");
  PlayUntil(app, [] { return InRoom(); });
  until("change_voice", "全员禁言");
  pressTwice({"change_mode", "全员播放", "全员编辑"});
}

// The entrance page's trial courses of the day come: none today says so, instead of that they are
// still on their way.
TEST_F(LumikoClassroom, TheEntrancesTrialCoursesOfTheDayCome) {
  StartServer();
  Member pupil = Join({.mobile = "13900000295", .nickname = "小卯"}, false);
  App& app = pupil.app->Activate();
  const auto open = [&] {
    app.Click("audition");
    app.UntilPage("LiveLessonAudition");
    app.Click("show_entrance");
    app.UntilPage("LiveLessonEntrance");
  };
  open();
  app.Until("今天没有体验直播课");
  EXPECT_FALSE(app.Shows(lumiko::LiveLessonEntrance::kListComing));
  Shots(app, "lumiko-classroom-entrance-no-courses");
  app.Click("entrance_close");
  app.UntilClosed("LiveLessonEntrance");
  lumiko_->Sql("INSERT INTO trialCourses(startAt, endAt, people) VALUES ('18:00', '18:45', 12)");
  open();
  app.Until("12人报名");
  EXPECT_FALSE(app.Shows(lumiko::LiveLessonEntrance::kListComing));
}

// A grade that the teacher chose stays the pupil's: the settlement opened again shows it, and a
// second commit, after a flower more, keeps it.
TEST_F(LumikoClassroom, AGradeTheTeacherChoseStaysWhenTheSettlementIsOpenedAgain) {
  StartServer();
  Member teacher = Join({.mobile = "13900000296", .nickname = "褚老师"}, true);
  Member pupil = Join({.mobile = "13900000297", .nickname = "小辰"}, false);
  TogetherInRoom(teacher, pupil, "900081");
  App& app = teacher.app->Activate();
  const auto settle = [&] {
    app.Click("teach_tool_5");
    app.Click("roominfo_settlement");
    app.UntilPage("LiveLessonTeacherSettlement");
    app.Until("小辰");
  };
  settle();
  EXPECT_EQ(ResultRow(pupil.id)["rate"], Value("B"));
  // Esc takes the grade chooser away with its shade, and leaves the results under it.
  app.Click(fmt::format("change_rate_{}", pupil.id));
  app.UntilPage("LiveLessonChangeRate");
  app.Key("Escape");
  app.UntilClosed("LiveLessonChangeRate");
  EXPECT_FALSE(host::FindPage("EscFramePage"));
  EXPECT_FALSE(host::FindPage("LiveLessonChangeRateBackdrop"));
  EXPECT_TRUE(host::FindPage("LiveLessonTeacherSettlement"));
  app.Click(fmt::format("change_rate_{}", pupil.id));
  app.Click("rate_SSS");
  app.Click("commit");
  app.Until("课程结算成功");
  PlayUntil(*pupil.app, [] { return host::FindPage("LiveLessonStudentSettlement") != nullptr; });
  pupil.app->Until("SSS");
  pupil.app->Click("student_settlement_ok");
  app.Activate();
  app.Click("settlement_close");
  app.UntilClosed("LiveLessonTeacherSettlement");
  app.Click("teach_tool_4");
  app.Click("flower_add_1");
  app.Click("award_close");
  settle();
  EXPECT_EQ(ResultRow(pupil.id)["rate"], Value("SSS"));
  EXPECT_EQ(ResultRow(pupil.id)["reward_num"].ToString(), "1");
  Shots(app, "lumiko-classroom-chosen-grade");
  app.Click("commit");
  PlayUntil(app, [&] { return std::ranges::count(app.notices, "课程结算成功") == 2; });
  PlayUntil(*pupil.app, [] {
    const auto page = host::FindPage("LiveLessonStudentSettlement");
    return page && page->GetValue("gradeRows").At(3)["content"].ToString() == "1";
  });
  EXPECT_EQ(host::FindPage("LiveLessonStudentSettlement")->GetValue("gradeRows").At(4)["content"],
            Value("SSS"));
}

}  // namespace
}  // namespace tovimar::test

namespace tovimar::test {
namespace {

// The room's chat inside its open hours: these devices are in UTC+8, where the journeys' clock
// stands in the morning.
class LumikoClassroomChat : public LumikoClassroom {
 protected:
  static lumiko::NewLumikoChatChannel& Chat() { return Use<lumiko::NewLumikoChatChannel>(); }

  /// The teacher and two pupils of level 3 in one room, their chat connected.
  void Class(const Environment::Table& extra = {}, gui::Size screen = gui::Screen::kDefaultSize) {
    teacher_ =
        Join({.mobile = "13900000400", .nickname = "陈老师", .level = 3}, true, extra, screen);
    first_ = Join({.mobile = "13900000401", .nickname = "小甲", .level = 3}, false, extra, screen);
    second_ = Join({.mobile = "13900000402", .nickname = "小乙", .level = 3}, false, extra, screen);
    const std::string code = OpenRoom(teacher_);
    for (Member* pupil : {&first_, &second_}) {
      TypeCode(*pupil, code);
      PlayUntil(*pupil->app, [] { return InRoom(); });
    }
    PlayUntil(*teacher_.app, [] { return ListedStudents() == 2; });
    for (Member* member : Everybody()) {
      member->app->Activate();
      Chat().ConnectAfterSignIn();
    }
    ChatsLoggedIn();
  }

  std::vector<Member*> Everybody() { return {&teacher_, &first_, &second_}; }

  void ChatsLoggedIn() {
    for (Member* member : Everybody()) {
      PlayUntil(*member->app,
                [&] { return std::ranges::count(lumiko_->ChatUsers(), member->id) > 0; });
    }
  }

  /// The lines of the nearby channel that a member's chat holds, oldest first.
  static std::vector<std::string> Heard(Member& member) {
    member.app->Activate();
    std::vector<std::string> lines;
    for (const Value& record : Chat().GetChannelChatData(1))
      lines.push_back(record["data"]["msgContent"].TextOr());
    return lines;
  }

  /// Everybody's chat holds these lines and shows the newest, or on a phone whose chat is folded
  /// marks the chat key.
  void EverybodyHears(const std::vector<std::string>& lines) {
    for (Member* member : Everybody()) {
      PlayUntil(*member->app, [&] { return Heard(*member) == lines; });
      if (lumiko::touch::IsTouchPlatform() && !ChatOpen()) {
        EXPECT_TRUE(Use<lumiko::FeatKeyboard>().getUIControl("msgDot")->IsVisible())
            << member->nickname;
      } else {
        EXPECT_TRUE(member->app->Shows(lines.back())) << member->nickname;
      }
    }
  }

  static bool ChatOpen() {
    return host::FindPage(lumiko::NewChatWindow::kPageName) ||
           host::FindPage(lumiko::newchat::NewChatWindowV2::kPageName);
  }

  /// A line typed into the mini window's line and sent with Return.
  static void Say(Member& member, std::string_view text) {
    App& app = member.app->Activate();
    if (!app.GetDriver().Find(lumiko::NewChatEdit::kInput)) app.Click("mini_say");
    app.Type(lumiko::NewChatEdit::kInput, text);
    app.Key("return");
  }

  static std::string Typed(Member& member) {
    member.app->Activate();
    const auto page = host::FindPage(lumiko::NewChatEdit::kPageName);
    return page ? page->GetText(lumiko::NewChatEdit::kInput) : std::string();
  }

  std::int64_t LinesSent() {
    return std::ranges::count_if(lumiko_->ChatFrames(), [](const Value& frame) {
      return frame["cmd"] == Value("sendbranchmsg");
    });
  }

  const ChinaTimeZone zone_;
  Member teacher_, first_, second_;
};

// Pupils and their teacher talk in the mini window and the full one; a muted pupil still writes;
// the teacher's quick broadcast reaches every screen; a line said while the service is away stays
// in the line, and goes once it is back; at night the line says that the chat is closed.
TEST_F(LumikoClassroomChat, TheRoomTalksThroughTheServiceGoingAwayAndIsClosedAtNight) {
  StartServer();
  Class();
  Say(first_, "大家好");
  EverybodyHears({"大家好"});
  Shots(*second_.app, "lumiko-classroom-chat-mini");

  OpenFullChat(*teacher_.app);
  teacher_.app->Type(lumiko::newchat::NewChatEditV2::kInput, "请安静");
  teacher_.app->Click("chat_send");
  EverybodyHears({"大家好", "请安静"});
  Shots(*teacher_.app, "lumiko-classroom-chat-full");
  teacher_.app->Click("chat_close");

  // A pupil whom the teacher muted is muted for his voice, not for the chat.
  teacher_.app->Click(fmt::format("mute_{}", first_.id));
  PlayUntil(*first_.app, [&] { return first_.app->Shows("你已被禁言"); });
  AdvanceTogether(16s);
  Say(first_, "我被禁言了");
  EverybodyHears({"大家好", "请安静", "我被禁言了"});

  // The tabs of the room's chat: a private line wants its peer, a family line its family.
  second_.app->Activate();
  second_.app->Click("mini_tab_3");
  Say(second_, "私聊好");
  second_.app->Until("请先在完整聊天窗口的私聊里选择聊天对象");
  second_.app->Click("mini_tab_4");
  Say(second_, "家族好");
  second_.app->Until("你还没有加入家族");
  second_.app->Click("mini_tab_1");

  teacher_.app->Activate();
  teacher_.app->Click("teach_tool_1");
  teacher_.app->UntilPage("LiveLesson_broadcast");
  teacher_.app->Type("broadcast_text", "下课啦");
  teacher_.app->Click("broadcast_send");
  for (Member* member : Everybody())
    PlayUntil(*member->app, [&] { return member->app->Shows("下课啦"); });
  Shots(*second_.app, "lumiko-classroom-chat-broadcast");
  teacher_.app->Activate();
  teacher_.app->Click("broadcast_close");

  // Away: the line stays where it was typed, and says why.
  lumiko_.Stop();
  AdvanceTogether(16s);
  Say(second_, "还在吗");
  second_.app->Until("聊天服务器连接中断，正在重新连接");
  EXPECT_EQ(Typed(second_), "还在吗");
  Shots(*second_.app, "lumiko-classroom-chat-away");
  lumiko_.Restart();
  ChatsLoggedIn();
  second_.app->Activate();
  second_.app->Key("return");
  EverybodyHears({"大家好", "请安静", "我被禁言了", "还在吗"});

  // At ten at night by the chat server's clock the line refuses by itself.
  lumiko_.Restart(std::chrono::sys_days(std::chrono::year(2024) / 3 / 15) + std::chrono::hours(14));
  ChatsLoggedIn();
  PlayUntil(*first_.app,
            [] { return Chat().timeNow != 0 && lumiko::chatview::IsClosedHour(Chat().timeNow); });
  AdvanceTogether(16s);
  const auto sent = LinesSent();
  Say(first_, "晚安");
  first_.app->Until(lumiko::chatview::kClosedHours);
  EXPECT_EQ(Typed(first_), "晚安");
  EXPECT_EQ(LinesSent(), sent) << "nothing went out";
  Shots(*first_.app, "lumiko-classroom-chat-closed");
}

// On a phone the chat key opens the full window, whose line the room hears.
TEST_F(LumikoClassroomChat, OnAPhoneTheChatKeysWindowTalksToTheRoom) {
  StartServer();
  Class({{"platform", "android"}, {"touch", "true"}}, {1024, 768});
  OpenFullChat(*second_.app);
  second_.app->Type(lumiko::newchat::NewChatEditV2::kInput, "老师好");
  second_.app->Click("chat_send");
  EverybodyHears({"老师好"});
  Shots(*second_.app, "lumiko-classroom-chat-phone");
  OpenFullChat(*teacher_.app);
  teacher_.app->Type(lumiko::newchat::NewChatEditV2::kInput, "同学们好");
  teacher_.app->Click("chat_send");
  EverybodyHears({"老师好", "同学们好"});
  Shots(*teacher_.app, "lumiko-classroom-chat-phone-teacher");
  teacher_.app->Click("chat_close");
  Shots(*first_.app, "lumiko-classroom-chat-phone-pupil");
}

// A pupil on a phone, switched to editing, changes the room's world with the edit panels' keys.
class LumikoClassroomKeys : public LumikoClassroom, public testing::WithParamInterface<Profile> {
 protected:
  /// A point of the screen that shows a block of the ground, and that block.
  static std::optional<std::pair<gui::Point, host::BlockPos>> Ground(double x = 0.45) {
    gui::Screen& screen = Use<gui::Screen>();
    for (double y = 0.55; y < 0.95; y += 0.05) {
      const gui::Point at{screen.GetSize().width * x, screen.GetSize().height * y};
      screen.MoveMouse(at);
      const auto picked = host::SelectionManager::MousePickBlock();
      if (picked && !picked->entity && Use<host::BlockEngine>().GetBlockId(picked->pos) != 0)
        return std::pair{at, picked->pos};
    }
    return std::nullopt;
  }
  static int BlockAt(Member& member, host::BlockPos pos) {
    member.app->Activate();
    return Use<host::BlockEngine>().GetBlockId(pos);
  }
  /// The teacher opens a room, `pupils` come in, and he switches it to play and back to editing.
  void InARoomSwitchedToEditing(Member& teacher, std::initializer_list<Member*> pupils) {
    const std::string code = OpenRoom(teacher);
    for (Member* member : pupils) {
      TypeCode(*member, code);
      PlayUntil(*member->app, [] { return InRoom(); });
    }
    const auto listed = static_cast<std::int64_t>(pupils.size());
    PlayUntil(*teacher.app, [&] { return ListedStudents() == listed; });
    for (int press = 0; press < 2; ++press) {
      teacher.app->Activate();
      teacher.app->Click("change_mode");
    }
    for (Member* member : pupils) PlayUntil(*member->app, [] { return Mode("editor"); });
  }
  struct Spot {
    gui::Point at;
    host::BlockPos pos;
    int block = 0;
  };
  /// A block of the ground that the pupil sees, where on his screen, and its id.
  static std::optional<Spot> BlockInSight(Member& pupil) {
    pupil.app->Activate().Advance(500ms);
    const auto ground = Ground();
    if (!ground) return std::nullopt;
    return Spot{ground->first, ground->second, BlockAt(pupil, ground->second)};
  }
  /// Each of `members` has block `id` at `pos`.
  void EverybodySeesAt(std::initializer_list<Member*> members, host::BlockPos pos, int id) {
    for (Member* member : members)
      PlayUntil(*member->app, [&] { return BlockAt(*member, pos) == id; });
  }
  /// The pupil selects the block under `at`: Ctrl and a click on a desktop, the panel's Ctrl and a
  /// tap on a phone.
  static void SelectAt(Member& pupil, gui::Point at) {
    pupil.app->Activate();
    gui::Screen& screen = Use<gui::Screen>();
    if (!GetParam().touch) {
      screen.PressKey(gui::Key::LeftControl);
      screen.Click(at);
      return screen.ReleaseKey(gui::Key::LeftControl);
    }
    const gui::Point ctrl = ButtonOnPanel(lumiko::EditKeyboard::kFuncContainer, "Ctrl");
    screen.Touch(gui::TouchEvent::Type::Down, 1, ctrl);
    Tap(at, 2);
    screen.Touch(gui::TouchEvent::Type::Up, 1, ctrl);
  }
  /// A key of the panels on a phone, the keyboard's chord on a desktop.
  static void Press(Member& pupil, const char* key, const char* chord) {
    App& app = pupil.app->Activate();
    if (GetParam().touch) {
      Tap(SingleKeyOnPanel(key));
    } else {
      app.Key(chord);
    }
    app.Advance(300ms);
  }
};

TEST_P(LumikoClassroomKeys, APupilSwitchedToEditingChangesTheRoomsWorldWithThePanelsKeys) {
  StartServer();
  Environment::Table settings;
  if (GetParam().touch) settings = {{"platform", "android"}, {"touch", "true"}};
  Member teacher = Join({.mobile = "13900000410", .nickname = "林老师"}, true);
  Member pupil = Join({.mobile = "13900000411", .nickname = "小丙"}, false, settings,
                      {GetParam().width, GetParam().height});
  Member other = Join({.mobile = "13900000412", .nickname = "小丁"}, false);
  InARoomSwitchedToEditing(teacher, {&pupil, &other});
  const auto spot = BlockInSight(pupil);
  ASSERT_TRUE(spot);
  const auto [at, pos, block] = *spot;
  App& app = pupil.app->Activate();
  const auto everybodySeesAt = [&](host::BlockPos where, int id) {
    EverybodySeesAt({&teacher, &pupil, &other}, where, id);
  };
  const auto everybodySees = [&](int id) { everybodySeesAt(pos, id); };
  const auto select = [&] { SelectAt(pupil, at); };
  if (GetParam().touch) Tap(ButtonOnPanel(lumiko::EditKeyboard::kFuncContainer, "showBtn"));
  select();
  const bool touch = GetParam().touch;
  const auto press = [&](const char* key, const char* chord) { Press(pupil, key, chord); };
  const auto undo = [&] {
    pupil.app->Activate();
    if (touch) {
      Tap(ButtonOnPanel(lumiko::EditKeyboard::kFuncContainer, "CtrlZ"));
    } else {
      app.Key("ctrl+z");
    }
    app.Advance(300ms);
  };
  const auto selected = [] { return Use<host::SelectionManager>().CountSelected(); };
  const auto laidOutWhole = [&](std::string_view what) {
    pupil.app->Activate();
    EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty()) << what;
  };

  // The block keys stand clear of each other and of the classroom's buttons, in every state.
  EXPECT_EQ(selected(), 1);
  laidOutWhole("Ctrl+C, Ctrl+D and Del");
  Shots(app, "lumiko-classroom-keys-selected");
  // The pictures leave a desktop at 1920x1080; the pointer stays where the pupil's own size shows
  // the block.
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  press("CtrlC", "ctrl+c");
  laidOutWhole("Ctrl+V and Ctrl+D");
  EXPECT_EQ(selected(), 1);

  // The copy goes beside the face under the pointer, which the selecting tap or click left on the
  // block, in every client of the room; it becomes the selection, and Ctrl+Z takes it back.
  pupil.app->Activate();
  const auto face = host::SelectionManager::MousePickBlock();
  ASSERT_TRUE(face && face->pos == pos);
  const host::BlockPos beside = host::GetBlockIndexBySide(pos, face->side);
  ASSERT_EQ(BlockAt(pupil, beside), 0);
  press("CtrlV", "ctrl+v");
  everybodySeesAt(beside, block);
  const auto selection = (pupil.app->Activate(), Use<host::SelectionManager>().GetGroups());
  EXPECT_THAT(selection.at(host::SelectionManager::kSelection), testing::ElementsAre(beside));
  undo();
  everybodySeesAt(beside, 0);
  // The copy stays for the next paste.
  press("CtrlV", "ctrl+v");
  everybodySeesAt(beside, block);
  undo();
  everybodySeesAt(beside, 0);
  everybodySees(block);

  // Ctrl+D lets go of the selection, and the block keys go with it.
  press("CtrlD", "ctrl+d");
  EXPECT_EQ(selected(), 0);
  if (touch) {
    EXPECT_FALSE(Use<lumiko::EditKeyboard>().IsShown("CtrlDcontainer"));
  }

  // Deleted and taken back, in every client of the room.
  select();
  ASSERT_EQ(selected(), 1);
  press("Del", "delete");
  everybodySees(0);
  EXPECT_EQ((pupil.app->Activate(), selected()), 0);
  undo();
  everybodySees(block);

  // Esc lets go of a selection and opens no menu over it; 更多 unfolds its keys clear of the
  // room's.
  select();
  if (touch) {
    Tap(ButtonOnPanel(lumiko::EditKeyboard::kExtraContainer, "showExtraBtn"));
    laidOutWhole("the extra keys");
    // Its keys answer: Tab goes down under the finger.
    const gui::Point tab = ButtonOnPanel(lumiko::EditKeyboard::kExtraContainer, "Tab");
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Down, 3, tab);
    EXPECT_TRUE(Use<gui::Screen>().IsKeyDown(gui::Key::Tab));
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Up, 3, tab);
    Shots(app, "lumiko-classroom-keys-more");
    Tap(ButtonOnPanel(lumiko::EditKeyboard::kExtraContainer, "smallKeyboardBtn"));
    auto& keyboard = Use<lumiko::EditKeyboard>().GetKeyBoard();
    ASSERT_TRUE(keyboard.IsVisible());
    const auto* esc = keyboard.Find("Esc");
    ASSERT_NE(esc, nullptr);
    Tap({keyboard.left + (esc->left + esc->right) / 2,
         keyboard.top + (esc->top + esc->bottom) / 2});
    Tap(ButtonOnPanel(lumiko::EditKeyboard::kExtraContainer, "smallKeyboardBtn"));
    Tap(ButtonOnPanel(lumiko::EditKeyboard::kExtraContainer, "showExtraBtn"));
  } else {
    app.Key("escape");
  }
  app.Advance(300ms);
  EXPECT_EQ(selected(), 0);
  EXPECT_FALSE(host::FindPage("EscFramePage"));

  // Back in play, the pupil changes nothing: no keys, no selection left over, and a tap or a
  // click on the block leaves it.
  select();
  ASSERT_EQ(selected(), 1);
  teacher.app->Activate();
  teacher.app->Click("change_mode");
  PlayUntil(*pupil.app, [] { return Mode("game"); });
  app.Advance(500ms);
  EXPECT_EQ(selected(), 0);
  EXPECT_FALSE(app.Shows("已选择"));
  EXPECT_FALSE(Use<lumiko::EditKeyboard>().IsShown(lumiko::EditKeyboard::kFuncContainer));
  EXPECT_FALSE(Use<lumiko::EditKeyboard>().IsShown("Delcontainer"));
  if (touch) {
    Tap(at);
  } else {
    Use<gui::Screen>().Click(at);
    app.Key("ctrl+z");
    app.Key("delete");
  }
  AdvanceTogether(2s);
  everybodySees(block);
  Shots(app, "lumiko-classroom-keys-play");
  if (!touch) {
    app.Key("escape");
    app.UntilPage("EscFramePage");
  }
}

// A pupil whom the teacher keeps in play mode is put back into it at once by whatever road he
// takes into editing: the chat line's command, after "/" on a desktop, in the full window's line
// on a phone. He changes no block of the room's world until the teacher lets him go.
TEST_P(LumikoClassroomKeys, APupilLockedIntoPlayIsPutBackWhateverHeTypesUntilHeIsLetGo) {
  StartServer();
  const bool touch = GetParam().touch;
  Environment::Table settings;
  if (touch) settings = {{"platform", "android"}, {"touch", "true"}};
  Member teacher = Join({.mobile = "13900000420", .nickname = "苏老师"}, true);
  Member pupil = Join({.mobile = "13900000421", .nickname = "小戊"}, false, settings,
                      {GetParam().width, GetParam().height});
  InARoomSwitchedToEditing(teacher, {&pupil});
  const auto spot = BlockInSight(pupil);
  ASSERT_TRUE(spot);
  const auto [at, pos, block] = *spot;
  App& app = *pupil.app;

  teacher.app->Activate();
  teacher.app->Click(fmt::format("lock_{}", pupil.id));
  PlayUntil(*pupil.app, [] { return Mode("game"); });
  pupil.app->notices.clear();
  app.Activate();
  if (touch) {
    OpenFullChat(app);
    app.Type(lumiko::newchat::NewChatEditV2::kInput, "/mode edit");
    app.Click("chat_send");
  } else {
    app.Key("slash");
    app.UntilPage(lumiko::NewChatEdit::kPageName);
    Use<gui::Screen>().CommitText("mode edit");
    app.Key("Return");
  }
  app.Advance(300ms);
  EXPECT_TRUE(Mode("game"));
  EXPECT_THAT(app.notices, Contains("你已被禁用编辑模式"));
  Shots(app, "lumiko-classroom-locked-typed-edit");
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  // What would remove the block while building removes nothing.
  if (touch) {
    app.Click("chat_close");
    app.UntilClosed(lumiko::newchat::NewChatWindowV2::kPageName);
    EXPECT_FALSE(Use<lumiko::EditKeyboard>().IsShown(lumiko::EditKeyboard::kFuncContainer));
    Tap(at);
  } else {
    if (host::FindPage(lumiko::NewChatEdit::kPageName)) app.Key("escape");
    app.UntilClosed(lumiko::NewChatEdit::kPageName);
    SelectAt(pupil, at);
    Press(pupil, "Del", "delete");
  }
  AdvanceTogether(2s);
  EverybodySeesAt({&teacher, &pupil}, pos, block);

  // Let go while the teacher builds, he builds with him, and his removal reaches the room.
  teacher.app->Activate();
  teacher.app->Click(fmt::format("lock_{}", pupil.id));
  PlayUntil(*pupil.app, [] { return Mode("editor"); });
  AdvanceTogether(500ms);
  app.Activate();
  EXPECT_TRUE(Mode("editor"));
  if (touch) Tap(ButtonOnPanel(lumiko::EditKeyboard::kFuncContainer, "showBtn"));
  SelectAt(pupil, at);
  Press(pupil, "Del", "delete");
  EverybodySeesAt({&teacher, &pupil}, pos, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoClassroomKeys,
                         testing::Values(Profile{"touch_1920x1080", true, 1920, 1080},
                                         Profile{"touch_1024x768", true, 1024, 768},
                                         Profile{"desktop_1024x768", false, 1024, 768}),
                         ProfileName);

/// A lesson whose pupil plays on the screen and in the profile given, a finger's tap on a phone.
class LumikoClassroomOutage : public LumikoClassroom, public testing::WithParamInterface<Profile> {
 protected:
  static void Press(Member& member, std::string_view name) {
    App& app = member.app->Activate();
    if (!lumiko::touch::IsTouchPlatform()) return app.Click(name);
    const auto control = ShownControl(app, name);
    ASSERT_TRUE(control.has_value()) << name;
    Tap({control->rect.x + control->rect.width / 2, control->rect.y + control->rect.height / 2});
    app.Advance(300ms);
  }
  void Shot(Member& member, std::string_view name) {
    member.app->Activate().Shot(
        fmt::format("lumiko-classroom-{}-{}-{}", name, member.id, GetParam().name));
  }
};

// The lesson's server goes and comes back under a teacher and two grouped pupils. Meanwhile the
// teacher's lists count nobody and say that the link is down, not that nobody has come in or that
// all are grouped; a pupil's tool is told that it reaches nobody. Everybody is back in the room by
// himself once the server is.
TEST_P(LumikoClassroomOutage, TheListsSayTheLinkIsDownAndEverybodyComesBackWithTheServer) {
  StartServer();
  const gui::Size size{GetParam().width, GetParam().height};
  Member teacher = Join({.mobile = "13900000510", .nickname = "林老师"}, true, {}, size);
  Member pupil = Join({.mobile = "13900000511", .nickname = "小丙"}, false,
                      ClientSettings(lumiko_, GetParam().touch), size);
  Member other = Join({.mobile = "13900000512", .nickname = "小丁"}, false);
  const std::string code = OpenRoom(teacher);
  teacher.app->Activate();
  Use<gui::Screen>().Resize(size);
  for (Member* member : {&pupil, &other}) {
    TypeCode(*member, code);
    PlayUntil(*member->app, [] { return InRoom(); });
  }
  PlayUntil(*teacher.app, [] { return ListedStudents() == 2; });
  Press(teacher, "group_toggle");
  teacher.app->UntilPage("LiveLesson_tipboard");
  teacher.app->Type("group_num", "2");
  Press(teacher, "grouping_confirm");
  teacher.app->UntilClosed("LiveLesson_tipboard");
  for (Member* member : {&teacher, &pupil, &other}) {
    PlayUntil(*member->app,
              [&] { return basic::GetStudentGroupByUserId(Value(pupil.id)).has_value(); });
  }

  constexpr std::string_view kListUnlinked = "暂时连不上教室";
  server_.reset();
  AdvanceTogether(6s);
  PlayUntil(*teacher.app, [] { return ListedStudents() == 0; });
  teacher.app->Until(kListUnlinked);
  EXPECT_FALSE(teacher.app->Shows("还没有学生进来"));
  Shot(teacher, "server-gone");
  Press(teacher, "teach_tool_4");
  teacher.app->Until([&] { return ShownControl(*teacher.app, "award_close").has_value(); });
  EXPECT_EQ(TimesShown(*teacher.app, std::string(kListUnlinked)), 2) << "the list and the awards";
  Shot(teacher, "award-server-gone");
  Press(teacher, "award_close");
  Press(teacher, "group_toggle");
  teacher.app->UntilPage("LiveLesson_group");
  EXPECT_EQ(TimesShown(*teacher.app, std::string(kListUnlinked)), 3)
      << "the list and both groupings";
  EXPECT_FALSE(teacher.app->Shows("所有学生都已分组"));
  Shot(teacher, "groups-server-gone");
  Press(teacher, "group_close");
  Press(pupil, "student_tool_1");
  pupil.app->Until(lumiko::LiveLessonBasic::kRoomUnreached);
  Shot(pupil, "server-gone");

  StartServer();
  const auto back = [&] {
    pupil.app->Activate();
    if (!InRoom() || Other("林老师") == nullptr) return false;
    teacher.app->Activate();
    return ListedStudents() == 2;
  };
  for (int second = 0; second < 300 && !back(); ++second) {
    AdvanceTogether(1s);
    // The logins cross real sockets: each second of the clocks gives them some real time too.
    const auto until = std::chrono::steady_clock::now() + 200ms;
    do {
      PlayFrames(1);
    } while (!back() && std::chrono::steady_clock::now() < until);
  }
  ASSERT_TRUE(back());
  EXPECT_FALSE(teacher.app->Shows(kListUnlinked));
  Shot(teacher, "server-back");
  Shot(pupil, "server-back");
  other.app->Activate();
  EXPECT_TRUE(InRoom());
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoClassroomOutage,
                         testing::Values(Profile{"touch_1024x768", true, 1024, 768},
                                         Profile{"desktop_1024x768", false, 1024, 768},
                                         Profile{"touch_1920x1080", true, 1920, 1080}),
                         ProfileName);

}  // namespace
}  // namespace tovimar::test
