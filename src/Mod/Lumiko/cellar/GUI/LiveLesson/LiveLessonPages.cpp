#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonEntrance.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonSettlement.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/online/Online.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/MessageBox.h"
#include "host/world/WorldCommon.h"

// The room's life cycle (in a room from the world-loaded event after an entrance, out at the
// world's unload) and the classroom overlay around the 3D view with its smaller pages.

namespace tovimar::lumiko::LiveLessonBasic {
namespace {

constexpr char kTag[] = "LiveLesson";
constexpr char kFolder[] = "Mod/Lumiko/cellar/GUI/LiveLesson/Basic/";
constexpr char kWhitePlaceholder[] = "#ffffff";
constexpr char kGreyPlaceholder[] = "#888888";

constexpr std::string_view kTeachTools[] = {"快速广播", "集合学生", "变大", "奖励", "房间信息"};
constexpr std::string_view kStudentTools[] = {"举手", "瞬移到老师身边", "举牌√", "举牌×"};

/// The window that the group toggle shows: the group page once the room has groups, else the
/// grouping board.
std::string_view GroupToggleKey() { return Room().ifGroupedFlag ? "group" : "tipboard"; }

std::string LocalNow() { return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime())); }

/// The page whose window is in a key's slot, when open.
std::shared_ptr<host::Page> OpenPage(std::string_view key) {
  const AdaptWindow window = Window(key);
  return window.IsVisible() ? window.GetPage() : nullptr;
}

// What each page shows.

Record StudentRow(const LiveLessonStudent& student, std::size_t index) {
  return {{"index", static_cast<std::int64_t>(index + 1)},
          {"userid", student.userid.ToString()},
          {"name", student.name},
          {"offline", student.state == "offline"},
          {"muted", IsNumberZero(student.voice)},
          {"mic_on", student.voiceSelf == true},
          {"speaking", student.speak == true},
          {"locked", student.mode.ToInteger() == 1},
          {"group_text",
           student.group.IsNil() ? host::L("未分组") : host::L("第{}组", student.group.ToString())},
          {"flowers", student.redflower.ToInteger().value_or(0)}};
}

/// Notes the students whom a page draws, so that the watch of the roster sees a change that comes
/// before its next turn: a pupil who comes in and goes with the server within the same second.
const std::vector<LiveLessonStudent>& DrawnStudents() {
  const auto& students = GetStudents();
  std::vector<std::string>& drawn = Room().drawnRoster;
  drawn.clear();
  for (const LiveLessonStudent& student : students) drawn.push_back(student.userid.ToString());
  return students;
}

List StudentRows() {
  List rows;
  const auto& students = DrawnStudents();
  for (std::size_t i = 0; i < students.size(); ++i) rows.push_back(StudentRow(students[i], i));
  return rows;
}

void FillLeft(host::Page& page) {
  const bool teacher = GetIdentity();
  List tools;
  for (std::size_t i = 0; i < std::size(kStudentTools); ++i) {
    tools.push_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                           {"label", host::L(kStudentTools[i])},
                           {"bShow", true}});
  }
  page.SetValues({{"is_teacher", teacher},
                  {"studentTools", tools},
                  {"match_code", GetWorldInfo()["match_code"].ToString()},
                  {"edit_mode", Use<host::GameMode>().IsEditor()},
                  {"voice_all", LiveLessonVideo::VoiceAllFlag()},
                  {"camera_on", LiveLessonVideo::IsCameraOn()}});
}

void FillRight(host::Page& page) {
  page.SetValues({{"expanded", Room().windowOpenFlag},
                  {"list_width", Room().windowRightWidth},
                  {"is_teacher", GetIdentity()},
                  {"studentRows", StudentRows()},
                  {"student_count", static_cast<std::int64_t>(GetStudents().size())},
                  {"unreached", !RoomReached()}});
}

void FillBottom(host::Page& page) {
  List tools;
  for (std::size_t i = 0; i < std::size(kTeachTools); ++i) {
    tools.push_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                           {"label", host::L(kTeachTools[i])},
                           {"bShow", true}});
  }
  page.SetValue("teachTools", tools);
}

void FillBroadcast(host::Page& page) {
  List rows;
  for (const auto& [id, text] : GetBroadcastTips())
    rows.push_back(Record{{"id", id}, {"text", text}});
  page.SetValues({{"tipRows", rows}, {"tips_missing", rows.empty() && BroadcastTipsMissing()}});
}

void FillGroup(host::Page& page) {
  List groups;
  for (const Group& group : GetGroups()) {
    std::string names;
    for (const LiveLessonStudent& student : group.students)
      names += (names.empty() ? "" : "、") + student.name;
    groups.push_back(Record{{"title", host::L("第{}组", group.group.ToString())},
                            {"names", names},
                            {"count", static_cast<std::int64_t>(group.students.size())}});
  }
  List others;
  for (const LiveLessonStudent& student : GetOtherStudents())
    others.push_back(Record{{"userid", student.userid.ToString()}, {"name", student.name}});
  page.SetValues({{"groupRows", groups}, {"otherRows", others}, {"unreached", !RoomReached()}});
}

void FillTipBoard(host::Page& page) {
  const Value room = GetWorldInfo();
  page.SetValues({{"board", Room().tipBoardFlag},
                  {"match_code", room["match_code"].ToString()},
                  {"room_name", room["room_name"].TextOr()},
                  {"student_count", static_cast<std::int64_t>(DrawnStudents().size())},
                  {"is_class_over", LiveLessonSettlement::IsClassOver()}});
}

void FillGroupWindow(host::Page& page) {
  List choices;
  const std::int64_t groups = std::max<std::int64_t>(CountNumberedGroups(), 1);
  for (std::int64_t group = 1; group <= groups; ++group)
    choices.push_back(Record{{"group", group}, {"label", host::L("第{}组", group)}});
  page.SetValue("choiceRows", choices);
}

void FillVideo(host::Page& page) {
  const LiveLessonVideo::State& state = LiveLessonVideo::GetState();
  page.SetValues({{"teacher_name", Room().teacherName},
                  {"bg", state.bg ? Value(GetIconPath(*state.bg)) : Value()},
                  {"video_open", state.videoOpenFlag},
                  {"teacher_commands_off", Online::AreTeacherCommandsOff()}});
}

void FillRightBtns(host::Page& page) {
  page.SetValues({{"mic_on", LiveLessonVideo::IsUnmuted()},
                  {"camera_on", LiveLessonVideo::IsCameraOn()},
                  {"is_teacher", GetIdentity()}});
}

/// A handler that reads its row's value from the template.
Value Argument(Args arguments) { return arguments.empty() ? Value() : arguments[0]; }

void ToggleOwnMic() {
  // The microphone as it is, which the phone's button shows: the teacher, who is in no list of
  // students, closes his own again, and a student whom the teacher muted is told so each time.
  const bool on = LiveLessonVideo::IsUnmuted();
  RunRUZCommand("changeVoiceSelf", Record{{"type", on ? 0 : 1}});
  SaveCacheData("student", 2, on ? 0 : 1);
}

void ToggleCamera() {
  RunRUZCommand("camera", Record{{"type", LiveLessonVideo::IsCameraOn() ? 0 : 1}});
}

void BindLeft(host::Page& page) {
  // The teacher's switches name what a press does next: the mode changes by the room's commands,
  // its saved state and the host's own keys alike.
  page.WhileOpen().Keep(Use<host::GameMode>().changed.Connect([weak = page.weak_from_this()] {
    if (const auto open = weak.lock()) open->Refresh();
  }));
  page.On("student_tool", [](Args arguments) {
    const auto index = Argument(arguments).ToInteger().value_or(0);
    if (index == 2) {
      RunRUZCommand("toteacher");
    } else {
      QuickOperation(static_cast<int>(index));
    }
  });
  page.On("copy_code", [] { CopyMatchCode(); });
  page.On("change_mode", [] { RunRUZCommand("changeMode"); });
  page.On("change_voice", [] {
    RunRUZCommand("changeVoice", Record{{"type", LiveLessonVideo::VoiceAllFlag() ? 0 : 1}});
  });
  page.On("camera", [] { ToggleCamera(); });
  page.On("my_mic", [] { ToggleOwnMic(); });
}

void BindRight(host::Page& page) {
  page.On("mute", [](Args arguments) {
    const Value userid = Argument(arguments);
    GetStudents();
    const LiveLessonStudent* student = FindStudent(userid);
    if (!student) return;
    const int type = IsNumberZero(student->voice) ? 1 : 0;
    if (RunRUZCommand("forceVoice", Record{{"type", type}, {"userid", userid}}))
      SaveCacheData("student", 1, type, userid);
  });
  page.On("lock", [](Args arguments) {
    const Value userid = Argument(arguments);
    GetStudents();
    const LiveLessonStudent* student = FindStudent(userid);
    if (!student) return;
    const int type = student->mode.ToInteger() == 1 ? 0 : 1;
    if (RunRUZCommand("forceplaymode", Record{{"type", type}, {"userid", userid}}))
      SaveCacheData("student", 3, type, userid);
  });
  page.On("kick", [](Args arguments) {
    RunRUZCommand("kickout", Record{{"userid", Argument(arguments)}});
  });
}

void BindBottom(host::Page& page) {
  page.On("teach_tool", [](Args arguments) {
    switch (Argument(arguments).ToInteger().value_or(0)) {
      case 1:
        return ShowSubPage("broadcast");
      case 2:
        RunRUZCommand("call");
        return;
      case 3:
        return ShowSubPage("operation");
      case 4:
        return ShowSubPage("award");
      case 5:
        return ShowSubPage("roominfo");
      default:
        return;
    }
  });
}

void BindBroadcast(host::Page& page) {
  AskAgainForMissingBroadcastTips();
  page.On("send_preset", [](Args arguments) {
    const auto& tips = GetBroadcastTips();
    if (const auto found = tips.find(Argument(arguments).ToString()); found != tips.end())
      RunRUZCommand("broadcast", Record{{"text", found->second}});
  });
  page.On("send_text", [&page] {
    if (RunRUZCommand("broadcast", Record{{"text", page.GetText("broadcast_text")}}))
      page.SetValue("broadcast_text", "");
  });
}

void BindAward(host::Page& page) {
  page.On("flower_add", [](Args arguments) {
    RunRUZCommand("redflower", Record{{"type", 1}, {"num", 1}, {"index", Argument(arguments)}});
  });
  page.On("flower_take", [](Args arguments) {
    RunRUZCommand("redflower", Record{{"type", 2}, {"num", 1}, {"index", Argument(arguments)}});
  });
}

void BindGroup(host::Page& page) {
  page.On("choose_student", [](Args arguments) {
    Room().groupwindowUser = Argument(arguments);
    if (!Window("groupwindow").IsVisible()) ShowSubPage("groupwindow");
  });
}

void BindTipBoard(host::Page& page) {
  page.On("grouping", [&page] { Grouping(page.GetValue("group_num")); });
  page.On("copy_code", [] { CopyMatchCode(); });
  page.On("settlement", [] {
    ShowSubPage("roominfo");
    LiveLessonSettlement::TeacherSettlement();
  });
  page.On("class_over", [] { ShowSubPage("confirm"); });
  page.On("confirm_yes", [] {
    ShowSubPage("confirm");
    // The room counts down only once the service has the class over.
    LiveLessonSettlement::ClassDismissed(
        [] { host::GameLogic::RunCommand("/ruz cmd liveLesson classover"); });
  });
}

void BindGroupWindow(host::Page& page) {
  page.On("choose_group",
          [](Args arguments) { AddStudentToGroup(Argument(arguments), Room().groupwindowUser); });
}

void BindRightBtns(host::Page& page) {
  page.On("my_mic", [] { ToggleOwnMic(); });
  page.On("camera", [] { ToggleCamera(); });
}

struct PageLayout {
  std::string_view key;
  std::string_view file;
  std::string_view alignment;
  double left, top, width, height;
  int zorder;
  /// Draws the page from the classroom's state; none for a page that shows nothing of it.
  void (*fill)(host::Page&) = nullptr;
  /// The page's own handlers, beside "switch" and "sub_page" that every page has.
  void (*bind)(host::Page&) = nullptr;
};

/// The pages that stand on the GUI root elsewhere share the page windows here; they go just above
/// the HUD's windows (-1), which would cover them otherwise.
constexpr int kOnRoot = 0;

constexpr PageLayout kPages[] = {
    {"left", "LiveLessonBasicLeft.html", "_lt", 0, 150, 210, 563, kOnRoot, FillLeft, BindLeft},
    {"right", "LiveLessonBasicRight.html", "_lt", 1565, 292, 355, 785, kOnRoot, FillRight,
     BindRight},
    {"right_closed", "LiveLessonBasicRight.html", "_lt", 1886, 292, 34, 785, 5, FillRight,
     BindRight},
    {"bottom", "LiveLessonBasicBottom.html", "_lt", 182, 977, 416, 81, 5, FillBottom, BindBottom},
    {"broadcast", "LiveLessonBasicBroadCast.html", "_lt", 210, 220, 340, 468, 6, FillBroadcast,
     BindBroadcast},
    {"award", "LiveLessonBasicAward.html", "_lt", 214, 236, 645, 538, 6, FillRight, BindAward},
    {"group", "LiveLessonBasicGroup.html", "_ct", -550, -425, 1100, 850, 7, FillGroup, BindGroup},
    {"tipboard", "LiveLessonBasicTipBoard.html", "_ct", -960, -540, 1920, 1080, 9, FillTipBoard,
     BindTipBoard},
    {"groupwindow", "LiveLessonBasicGroupWindow.html", "_ct", -960, -540, 1920, 1080, 8,
     FillGroupWindow, BindGroupWindow},
    {"right_btns", "LiveLessonBasicRightBtns.html", "_lt", 1495, 520, 74, 151, 8, FillRightBtns,
     BindRightBtns},
    {"video", "LiveLessonVideo.html", "_lt", 1565, 0, 355, 270, kOnRoot, FillVideo},
    {"operation", "LiveLessonBasicOperation.html", "_ct", -960, -540, 1920, 1080, 9},
};

const PageLayout* LayoutOf(std::string_view key) {
  const auto layout = std::ranges::find(kPages, key, &PageLayout::key);
  return layout == std::end(kPages) ? nullptr : &*layout;
}

void Fill(std::string_view key, host::Page& page) {
  if (const PageLayout* layout = LayoutOf(key); layout && layout->fill) layout->fill(page);
}

void BindHandlers(const PageLayout& layout, host::Page& page) {
  page.On("switch", [] { Switch(); });
  page.On("sub_page", [](Args arguments) { ShowSubPage(Argument(arguments).TextOr()); });
  if (layout.bind) layout.bind(page);
}

/// The panels that open beside the teacher's tools on the left, one at a time, where the mini
/// chat window lies.
constexpr std::string_view kSidePanels[] = {"broadcast", "award"};

bool IsSidePanel(std::string_view key) {
  return std::ranges::find(kSidePanels, key) != std::end(kSidePanels);
}

bool IsOpen(std::string_view key);

/// The mini chat window steps aside for a side panel and comes back when the last one closes, if
/// it was shown.
void StepChatAside() {
  Classroom& room = Room();
  NewChatWindow& chat = Use<NewChatWindow>();
  if (!chat.isshow) return;
  room.chatAside = true;
  chat.HideAll();
}

void BringChatBack() {
  Classroom& room = Room();
  if (!room.chatAside || std::ranges::any_of(kSidePanels, IsOpen)) return;
  room.chatAside = false;
  NewChatWindow& chat = Use<NewChatWindow>();
  if (!chat.isshow) chat.ShowAllPage();
}

AdaptWindow Open(std::string_view key, std::optional<double> left = std::nullopt) {
  const PageLayout* layout = LayoutOf(key);
  if (!layout) return {};
  Classroom& room = Room();
  room.windows[std::string(key)].CloseWindow();
  if (IsSidePanel(key)) {
    // The other side panel gives its place up to this one, and leaves the chat aside.
    const bool aside = std::exchange(room.chatAside, false);
    for (const std::string_view other : kSidePanels) {
      if (other != key) room.windows[std::string(other)].CloseWindow();
    }
    room.chatAside = aside;
    StepChatAside();
  }
  // On a phone the on-screen stick's pad lies where the teacher's bottom tools would on a small
  // screen; they stand at the top there, clear of the tools on the left and above the side panels
  // that they open.
  constexpr double kBottomOnPhoneLeft = 230;
  constexpr double kBottomOnPhoneTop = 130;
  const bool aboveStick = key == "bottom" && GetEnvironment().IsPhone();
  AdaptWindow window = AdaptWindow::QuickWindow(
      {.url = std::string(kFolder) + std::string(layout->file),
       .alignment = std::string(layout->alignment),
       .left = left.value_or(aboveStick ? kBottomOnPhoneLeft : layout->left),
       .top = aboveStick ? kBottomOnPhoneTop : layout->top,
       .width = layout->width,
       .height = layout->height,
       .zorder = layout->zorder,
       .name = "LiveLesson_" + std::string(key)});
  room.windows[std::string(key)] = window;
  const auto page = window.GetPage();
  if (!page) return window;
  const std::string name(key);
  page->OnRefresh(room.lifetime.Bind([name, weak = std::weak_ptr(page)] {
    if (const auto open = weak.lock()) Fill(name, *open);
  }));
  BindHandlers(*layout, *page);
  Fill(key, *page);
  if (IsSidePanel(key)) {
    page->WhileOpen().Keep(page->closed.Connect([] { BringChatBack(); }));
    // On a phone the panel reaches down to the stick, which steps aside for it.
    TouchMiniKeyboard::YieldMovement(*page);
  }
  return window;
}

bool IsOpen(std::string_view key) { return Window(key).IsVisible(); }

void Close(std::string_view key) {
  Classroom& room = Room();
  if (const auto found = room.windows.find(key); found != room.windows.end()) {
    found->second.CloseWindow();
    room.windows.erase(found);
  }
}

void Toggle(std::string_view key) {
  if (Window(key).IsVisible()) return Close(key);
  Open(key);
}

/// The tip board's own toggle: the same board shows three things.
void ToggleBoard(std::string_view flag) {
  Classroom& room = Room();
  if (Window("tipboard").IsVisible() && room.tipBoardFlag == flag) return Close("tipboard");
  room.tipBoardFlag = flag;
  Open("tipboard");
}

void CloseBoard(std::string_view flag) {
  if (Window("tipboard").IsVisible() && Room().tipBoardFlag == flag) Close("tipboard");
}

// The life cycle.

bool HasMainPlayer() {
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  return world && world->GetPlayerManager().GetMainPlayer() != nullptr;
}

void WaitTick();

void ArmWait(std::chrono::milliseconds first) {
  Classroom& room = Room();
  room.wait = Timer::Every(first, room.ruzDelay, [] { WaitTick(); });
}

void WaitTick() {
  Classroom& room = Room();
  if (HasMainPlayer()) {
    room.wait.Stop();
    RunRUZCommand("entrance", Record{{"type", 1}});
    GetTeacherName();
    LiveLessonVideo::GetVideoInfo();
    // A room whose class was over before he came in closes for him too, or he would stay in it
    // alone once the others have gone: its count-down runs from his arrival.
    if (GetWorldInfo()["class_finished"] == true) LiveLessonSettlement::ClassOverTimer();
    return;
  }
  ++room.tries;
  const std::chrono::milliseconds before = room.ruzDelay;
  if (room.tries == 10) room.ruzDelay = 1000ms;
  if (room.tries == 30) room.ruzDelay = 3000ms;
  if (room.tries == 50) room.ruzDelay = 5000ms;
  if (room.ruzDelay != before) ArmWait(room.ruzDelay);
}

/// Draws the lists of students again when the players of the room are other than they drew.
void WatchRoster() {
  Classroom& room = Room();
  room.drawnRoster.clear();
  room.watchedRoster.clear();
  room.goneFromRoster.clear();
  room.rosterWatch = Timer::Every(kRosterWatch, [] {
    Classroom& watched = Room();
    if (!IsInLiveLesson()) return;
    std::vector<std::string> roster;
    for (const LiveLessonStudent& student : GetStudents())
      roster.push_back(student.userid.ToString());
    for (const std::string& id : watched.watchedRoster) {
      if (std::ranges::find(roster, id) == roster.end()) watched.goneFromRoster.insert(id);
    }
    // The list lost their switches and groups when they went; the service still has them.
    const bool cameBack = std::ranges::any_of(
        roster, [&](const std::string& id) { return watched.goneFromRoster.erase(id) > 0; });
    watched.watchedRoster = roster;
    if (roster != watched.drawnRoster) {
      watched.drawnRoster = std::move(roster);
      for (const std::string_view key : {"right", "group", "award", "tipboard"}) RefreshPage(key);
    }
    if (cameBack) {
      LoadCacheData(false);
      GetLiveLessonData();
    }
  });
}

void StartWait() {
  Classroom& room = Room();
  // A wait left from an earlier room would announce the user in this one as well.
  room.wait.Stop();
  room.tries = 0;
  room.ruzDelay = kFirstRuzDelay;
  ArmWait(0ms);
}

/// The world's own tag names its project; a course archive does not, and then the course record
/// that the course entry keeps for the world it loads does.
bool IsTheRoomsWorld() {
  const Value wanted = GetWorldInfo()["wev_ora_id"];
  if (wanted.IsNil()) return false;
  if (const auto loaded = Use<host::WorldCommon>().GetProjectId())
    return std::to_string(*loaded) == wanted.ToString();
  return Use<SystemLumiko>().Coursewares["wevora_project_id"].ToString() == wanted.ToString();
}

}  // namespace

bool HoldsChatAside() {
  if (!IsInLiveLesson() || std::ranges::none_of(kSidePanels, IsOpen)) return false;
  Room().chatAside = true;
  return true;
}

AdaptWindow Window(std::string_view key) {
  const auto& windows = Room().windows;
  const auto found = windows.find(key);
  return found == windows.end() ? AdaptWindow() : found->second;
}

void RefreshPage(std::string_view key, Duration delay) {
  if (key == "right" && !Window("right").IsVisible()) return Window("right_closed").Refresh(delay);
  if (const auto page = OpenPage(key)) page->Refresh(delay);
}

std::string GetIconPath(std::string_view name) { return atlas::GetIconUrl("liveLesson", name); }

void OnInit(Lifetime& owner) {
  Classroom& room = Room();
  if (std::exchange(room.initialised, true)) return;
  host::Events& events = Use<host::Events>();
  owner.Keep(events.AddEventListener(host::kWorldLoaded, [](const Value&) { OnWorldLoaded(); }));
  owner.Keep(
      events.AddEventListener(host::kWorldUnloaded, [](const Value&) { OnWorldUnloaded(); }));
  // The teacher's lock holds against every road into editing: the chat line's command, the
  // host's menu and keys alike.
  owner.Keep(Use<host::GameMode>().changed.Connect([] { KeepLockedInPlay(); }));
  // A player who leaves the room, kicked out or not, goes from every list of students at once.
  // The event comes before the player is taken away, so the pages are drawn again just after.
  owner.Keep(events.AddEventListener("ps_client_logout", [](const Value&) {
    if (!IsInLiveLesson()) return;
    for (const std::string_view key : {"right", "group", "award", "tipboard"}) RefreshPage(key);
  }));
  // A server that refuses the login leaves the room empty: the pupil learns why, and the lesson's
  // pages go, so that the rest of the client can be used.
  owner.Keep(events.AddEventListener("ps_client_login_refused", [](const Value& detail) {
    SystemLumiko& system = Use<SystemLumiko>();
    if (!IsInLiveLesson() && !system.isLoadingLiveLesson) return;
    Room().wait.Stop();
    CloseAllWindows();
    system.isLiveLesson = false;
    system.isLoadingLiveLesson = false;
    // The box says what the host's notice says; both at once would overlap on a small screen.
    if (const std::string notice = detail["notice"].TextOr(); !notice.empty()) {
      host::GameLogic::AddBBS(host::Notice{.id = notice});
    }
    host::ShowMessageBox(
        {.text = host::L("没能进入课堂：服务器拒绝了登录。\n{}", detail["errmsg"].TextOr())});
  }));
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("LiveLessonBasic.ShowPage", [] { ShowPage(); }));
  owner.Keep(filters.AddFilter("LiveLessonBasic.CloseAllWindows", [] { CloseAllWindows(); }));
  owner.Keep(filters.AddFilter("LiveLessonVideo.OnCodeBlockOpen", [](Args arguments) {
    LiveLessonVideo::OnCodeBlockOpen(Argument(arguments));
  }));
  // The small map hides the video while it is open.
  owner.Keep(filters.AddFilter("Mod.Lumiko.LiveLessonVideo.videoOpenFlag",
                               [] { return LiveLessonVideo::GetState().videoOpenFlag; }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.LiveLessonVideo.SwitchVideo", [](Args arguments) {
    LiveLessonVideo::SwitchVideo(static_cast<int>(Argument(arguments).ToInteger().value_or(-1)));
  }));
  // The HUD's trial-class button is the live page's opener.
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.audition", [] {
    Use<host::EditBoxStyle>().SetPlaceholderColour("#d4d4d4");
    LiveLessonEntrance::ShowAuditionPage();
  }));
  LiveLessonVideo::Init();
  log::Info(kTag, "OnInit");
}

void OnWorldLoaded() {
  SystemLumiko& system = Use<SystemLumiko>();
  // A failed join must not make whatever world loads next the room.
  if (system.isLoadingLiveLesson && IsTheRoomsWorld()) {
    system.isLiveLesson = true;
    // The host opens every world for building: a pupil plays until the room is switched to
    // editing, which its saved state then says.
    if (!GetIdentity() && Use<host::GameMode>().IsEditor())
      host::GameLogic::RunCommand("/mode game");
    StartWait();
    WatchRoster();
    Classroom& room = Room();
    room.liveRoom = GetWorldInfo();
    room.startTime = UnixTime();
    room.entryAt = LocalNow();
    room.leaveAt.clear();
  } else {
    system.isLiveLesson = false;
  }
  system.isLoadingLiveLesson = false;
  // The chat that stayed open from the world before moves beside the classroom's tools, or back.
  Use<NewChatWindow>().Replace();
  Use<newchat::NewChatWindowV2>().Replace();
}

void OnWorldUnloaded() {
  Classroom& room = Room();
  ++room.stay;
  room.wait.Stop();
  room.rosterWatch.Stop();
  if (!IsInLiveLesson()) return;
  EndDeparture();
  // The room's pages go with it: the tools' help too, which no HUD of the next world closes.
  CloseAllWindows();
  const Value roomId = room.liveRoom["id"];
  room.leaveAt = LocalNow();
  // The stay and its duration wait for a service that is away: the log also gives up his place
  // in the room. A stay still unsent when he comes into the room again goes no more, or it would
  // take him out of the room that he is in.
  if (!room.entryAt.empty()) {
    SendUntilStored(
        "/class-room/log",
        Record{{"room_id", roomId}, {"entry_at", room.entryAt}, {"leave_at", room.leaveAt}},
        StayKey(room.liveRoom["match_code"].ToInteger().value_or(0)),
        [](const api::Response& answer, bool) {
          if (!answer.Succeeded()) return log::Warn(kTag, "Create LiveLesson Log Error!");
          Room().entryAt.clear();
          Room().leaveAt.clear();
        });
  }
  room.ifGroupedFlag = false;
  room.groupsAgain.Stop();
  DropStudents();
  LiveLessonVideo::OnLeave();
  room.teacherName.clear();
  room.teacherNameAgain.Stop();
  LiveLessonSettlement::LeaveLiveLesson(room.liveRoom);
  RunRUZCommand("entrance", Record{{"type", 2}});
  if (room.startTime) {
    SendUntilStored("/class-room/save-duration",
                    Record{{"duration", UnixTime() - *room.startTime}, {"room_id", roomId}}, {},
                    [](const api::Response& answer, bool) {
                      if (!answer.Succeeded()) ShowFailure(answer);
                    });
    room.startTime.reset();
  }
}

AdaptWindow OpenGroupPage() {
  if (Window("group").IsVisible()) return Window("group");
  if (Window("tipboard").IsVisible() && Room().tipBoardFlag == "grouping")
    return Window("tipboard");
  return {};
}

bool IsWaitingForPlayer() { return Room().wait.IsActive(); }
std::chrono::milliseconds RuzDelay() { return Room().ruzDelay; }

void ShowPage() {
  Classroom& room = Room();
  room.windowOpenFlag = true;
  room.windowRightWidth = 355;
  const auto openIfClosed = [&room](std::string_view key,
                                    std::optional<double> left = std::nullopt) {
    if (std::ranges::count(room.yieldedToKeys, key) > 0) return;
    if (!Window(key).IsVisible()) Open(key, left);
  };
  openIfClosed("left");
  if (!Window("right_closed").IsVisible()) openIfClosed("right");
  if (GetIdentity()) openIfClosed("bottom");
  if (GetEnvironment().IsPhone()) openIfClosed("right_btns", 1495);
  openIfClosed("video");
  Use<FeatKeyboard>().Replace();
  Use<EditKeyboard>().Replace();
}

void YieldToKeys(bool yield) {
  Classroom& room = Room();
  if (yield) {
    for (const std::string_view key : {"left", "bottom"}) {
      if (!IsOpen(key)) continue;
      Close(key);
      room.yieldedToKeys.emplace_back(key);
    }
    return;
  }
  for (const std::string& key : std::exchange(room.yieldedToKeys, {})) {
    if (IsInLiveLesson() && !IsOpen(key)) Open(key);
  }
}

void CloseAllWindows() {
  for (const std::string_view key :
       {"left", "right", "right_closed", "bottom", "broadcast", "award", "group", "tipboard",
        "groupwindow", "right_btns", "video", "operation"}) {
    Close(key);
  }
}

void Switch() {
  Classroom& room = Room();
  Close("right");
  Close("right_closed");
  Close("right_btns");
  if (room.windowOpenFlag) {
    room.windowOpenFlag = false;
    room.windowRightWidth = 34;
    Open("right_closed");
    if (GetEnvironment().IsPhone()) Open("right_btns", 1800);
  } else {
    room.windowOpenFlag = true;
    room.windowRightWidth = 355;
    Open("right");
    if (GetEnvironment().IsPhone()) Open("right_btns", 1495);
  }
  // The keys that the open list would cover stand beside it.
  Use<FeatKeyboard>().Replace();
  Use<EditKeyboard>().Replace();
}

void ShowSubPage(std::string_view pageName) {
  Classroom& room = Room();
  if (pageName == "broadcast" || pageName == "award" || pageName == "groupwindow" ||
      pageName == "operation") {
    return Toggle(pageName);
  }
  if (pageName == "group") {
    CloseBoard("roominfo");
    CloseBoard("confirm");
    // The group page and the grouping board share one place: whichever is open closes.
    if (const AdaptWindow open = OpenGroupPage(); open.IsVisible()) {
      Use<host::EditBoxStyle>().SetPlaceholderColour(kGreyPlaceholder);
      return open.CloseWindow();
    }
    const std::string_view key = GroupToggleKey();
    if (key == "tipboard") Use<host::EditBoxStyle>().SetPlaceholderColour(kWhitePlaceholder);
    room.tipBoardFlag = "grouping";
    Open(key);
    return;
  }
  if (pageName == "roominfo") {
    if (Window("group").IsVisible()) Close("group");
    CloseBoard("grouping");
    CloseBoard("confirm");
    return ToggleBoard("roominfo");
  }
  if (pageName == "confirm") {
    CloseBoard("roominfo");
    return ToggleBoard("confirm");
  }
}

void Grouping(const Value& num) {
  Classroom& room = Room();
  std::string players;
  for (const LiveLessonStudent& student : GetStudents()) players += student.userid.ToString() + ",";
  api::Send(
      {.method = "POST",
       .url = "/class-room/group",
       .data =
           Record{{"players", players}, {"group", num}, {"class_room_id", GetWorldInfo()["id"]}}},
      room.lifetime.Bind([](const api::Response& answer) {
        if (!answer.Succeeded()) {
          Room().ifGroupedFlag = false;
          return ShowFailure(answer);
        }
        GetStudents();
        for (const auto& [group, ids] : answer.data["data"].Fields()) {
          const auto number = text::ParseInteger(group);
          for (const Value& id : ids.Items()) {
            if (LiveLessonStudent* student = FindStudent(id))
              student->group = number ? Value(*number) : Value(group);
          }
        }
        Room().ifGroupedFlag = true;
        RunRUZCommand("data");
        ShowSubPage("group");
      }));
}

void AddStudentToGroup(const Value& group, const Value& userid) {
  api::Send(
      {.method = "POST",
       .url = "/class-room/supplement",
       .data =
           Record{{"user_id", userid}, {"group", group}, {"class_room_id", GetWorldInfo()["id"]}}},
      Room().lifetime.Bind([group, userid](const api::Response& answer) {
        if (!answer.Succeeded()) return ShowFailure(answer);
        GetStudents();
        LiveLessonStudent* student = FindStudent(userid);
        if (!student) return;
        student->group = group;
        if (Window("groupwindow").IsVisible()) Close("groupwindow");
        RunRUZCommand("data");
        RefreshPage("group", 200ms);
      }));
}

}  // namespace tovimar::lumiko::LiveLessonBasic
