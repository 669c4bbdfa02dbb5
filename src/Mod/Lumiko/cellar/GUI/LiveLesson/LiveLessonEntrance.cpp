/*
 * Opens the pages through which a user comes into a live lesson room and sends the requests behind
 * them. A typed code, the code of a newly made room and a trial class all meet in EnterRoom, which
 * asks the service and hands a good answer to Enter; that builds the connect command, runs it and
 * closes the entry pages. Pages, flags, the code cooldown and the trial list live in one shared
 * State. Answers come later than the call, so their callbacks look the page up again in State and
 * skip it when it is gone.
 */
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonEntrance.h"

#include <algorithm>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/online/client/Config.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/gui/Clipboard.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"

namespace tovimar::lumiko::LiveLessonEntrance {
namespace {

constexpr char kTag[] = "LiveLessonEntrance";
constexpr char kFolder[] = "Mod/Lumiko/cellar/GUI/LiveLesson/";
constexpr char kAppClass[] = "plugin/Lumiko/App";
/// How often an open trial list that found no service asks again while it stays silent.
constexpr std::chrono::seconds kListAgainEvery{10};

// The one shared state of these pages. Each page has a slot that holds at most one window, while
// the backdrop slot serves both the entrance and the establish page. The flags creating and
// entering keep a second click from sending a second request, so every way out of a request has to
// lower its flag again.
struct State {
  bool creating = false;
  bool entering = false;
  // Empty when a new match code may be asked for. A value of 0 still blocks, until the next tick
  // clears it.
  std::optional<std::int64_t> cooldown;
  Timer cooldownTimer;
  Value livingCoursesData;
  // The rows as last loaded; a click on the trial list names its row by a one-based index into
  // this list.
  std::vector<AuditionRow> auditionList;
  AdaptWindow entrancePage;
  AdaptWindow establishPage;
  AdaptWindow advertisingPage;
  AdaptWindow auditionPage;
  AdaptWindow fullRoomPage;
  AdaptWindow backdrop;
  /// The open trial list that found no service loads again once it is back.
  api::WhenServiceBack listAgain;
  Lifetime lifetime;
};

State& Self() { return Use<State>(); }

using LiveLessonBasic::FailureToast;
using LiveLessonBasic::IsEmployee;

void PlainToast(std::string text) {
  host::GameLogic::AddBBS({.text = std::move(text), .duration = 3s, .color = "255 0 0"});
}

/// No white space or control byte: each of these becomes one word of a command line.
bool IsOneWord(std::string_view text) {
  // The parameter is an unsigned char on purpose: as a signed char the UTF-8 bytes from 0x80 up
  // would be negative and count as control bytes. An empty text is refused too, since it would
  // leave an option without a value.
  return !text.empty() &&
         std::ranges::none_of(text, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// The file is given relative to kFolder. The zorder values of the callers make up one stack:
// backdrop 21, entrance and trial list 22, establish and advertising 23, full-room notice 24. A
// new page has to fit into that order, or it is hidden by the page it was opened from.
AdaptWindow Open(std::string_view file, std::string_view alignment, double left, double top,
                 double width, double height, int zorder, std::string name, bool backdrop = false) {
  return AdaptWindow::QuickWindow({.url = std::string(kFolder) + std::string(file),
                                   .alignment = std::string(alignment),
                                   .left = left,
                                   .top = top,
                                   .width = width,
                                   .height = height,
                                   .zorder = zorder,
                                   .backdrop = backdrop,
                                   .name = std::move(name)});
}

// Also run on slots that were never opened, since each opener clears its slot first. Resetting the
// slot after the close keeps a later GetPage from working on the closed window.
void CloseSlot(AdaptWindow& slot) {
  slot.CloseWindow();
  slot = {};
}

/// The entrance and establish pages and the trial-class list, which every entry closes.
void CloseEntryPages() {
  AuditionPageSpecialClose();
  EntrancePageSpecialClose();
  EstablishPageSpecialClose();
}

/// A code that leads into no room keeps the page, and the user is told why, so that he can type
/// it again; he is not sent into another world as if he had come in.
void CodeRefused(const std::string& message) { FailureToast(message); }

/// On android the page needs the camera; without a bridge the check is skipped.
bool HasCameraPermission() {
  if (GetEnvironment().platform != "android") return true;
  NativeBridge& bridge = Use<NativeBridge>();
  bridge.LoadJava();
  const Value answer = bridge.CallJavaStaticMethod(kAppClass, "HasCameraPermission", "()Z");
  // The bridge may answer with a record that has a "result" field or with the bare value; both
  // forms are reduced to one here.
  const Value result = answer.IsRecord() ? answer["result"] : answer;
  // Just an explicit false counts as a refusal, so a nil answer lets the page open. After a
  // refusal the permission is asked for, but the page is not opened by this call: the user has to
  // open it again.
  if (result != false) return true;
  bridge.CallJavaStaticMethod(kAppClass, "RequestCameraAppPermissions", "()V");
  return false;
}

// Has to spell the same key as LiveLessonBasic::KickOut, which stores the bar under the user's id
// and this suffix. For user 42 that is "42liveLessonKickOut". If one side changes alone, a
// kicked-out user is let in again at once.
std::string KickOutKey() {
  const auto& id = Use<host::UserRecord>().id;
  return (id ? std::to_string(*id) : std::string()) + "liveLessonKickOut";
}

/// The seconds that the user is still kept out of that room; 0 for none.
std::int64_t KickOutLeft(std::string_view code) {
  // The stored record maps a match code to the Unix time of the kick. If 40 seconds have passed,
  // kKickOutSeconds - 40 are left; once the full span has passed the result is 0, although the
  // entry itself stays until ForgetKickOut removes it.
  const Value barred = Use<host::LocalData>().LoadLocalData(KickOutKey(), Record{});
  const auto since = barred[code].ToInteger();
  if (!since) return 0;
  const std::int64_t passed = UnixTime() - *since;
  return passed < kKickOutSeconds ? kKickOutSeconds - passed : 0;
}

// Enter calls this after KickOutLeft has found no time left, so it clears an entry that has run
// out. The entries of other rooms are kept, and a stored value that is no record is replaced by an
// empty one.
void ForgetKickOut(std::string_view code) {
  host::LocalData& data = Use<host::LocalData>();
  Value barred = data.LoadLocalData(KickOutKey(), Record{});
  if (!barred.IsRecord()) barred = Record{};
  barred.MutableRecord().Erase(code);
  data.SaveLocalData(KickOutKey(), std::move(barred));
}

/// The room connect command; none when a value would not stay one word of it.
std::optional<std::string> ConnectLine(const Value& room) {
  const std::string world = room["wev_ora_id"].ToString();
  const std::string code = room["match_code"].ToString();
  // World and code stand at the end of the line without an option name, so anything but digits
  // could be read as further options or words.
  if (!text::IsDigits(world) || !text::IsDigits(code)) return std::nullopt;
  std::string line = "/connectLumiko -no=1 -isSyncBlock -isSyncCmd";
  if (room["branch_type"].ToInteger() == 2) line += " -isSyncGroup";
  line += " -areaSize=10000";
  // The address options are left out when no course server is configured. With host "h", port 80,
  // branch type 2, world 12 and code 3456 the line ends in "-isSyncGroup -areaSize=10000
  // -serverIp=h -serverPort=80 12 3456".
  if (const auto server = online::DefaultServer(online::ServerTable::Course)) {
    const std::string port = std::to_string(server->port);
    if (!IsOneWord(server->host)) return std::nullopt;
    line += fmt::format(" -serverIp={} -serverPort={}", server->host, port);
  }
  return line + fmt::format(" {} {}", world, code);
}

void Enter(const Value& room, const std::string& number) {
  const auto line = ConnectLine(room);
  // The line is built before anything is changed. If it cannot be built, the pages stay open, the
  // kick-out entry and the stored lesson data are untouched, and the lowered flag allows another
  // try.
  if (!line) {
    log::Warn(kTag, "the room's world or code is not a whole number; nothing is entered");
    Self().entering = false;
    return;
  }
  ForgetKickOut(number);
  // Stored ahead of the connect command, so that whatever the command sets off already finds this
  // room's data.
  Use<SystemLumiko>().LiveLessonData = room;
  host::GameLogic::RunCommand(*line);
  Use<SystemLumiko>().isLoadingLiveLesson = true;
  CloseEntryPages();
  Self().entering = false;
}

void TickCooldown() {
  State& state = Self();
  // Runs once a second after a code was made. From 2 the value goes to 1, then to 0, and the tick
  // that finds 0 empties it and stops the timer; only then does GetMatchCode accept a new request.
  if (state.cooldown.value_or(0) == 0) {
    state.cooldown.reset();
    state.cooldownTimer.Stop();
    return;
  }
  *state.cooldown -= 1;
}

}  // namespace

std::string GetIconPath(std::string_view name) { return atlas::GetIconUrl("liveLesson", name); }

void GetMatchCode(const Record& form) {
  State& state = Self();
  // While a request is out a further click is dropped without a message. The form is checked next,
  // then the role and at last the cooldown, so the user sees one reason at a time.
  if (state.creating) return;
  const std::string world = form["wev_ora_id"].TextOr();
  const std::string name = form["room_name"].TextOr();
  if (world.empty()) return FailureToast(host::L("请输入课件ID"));
  // Measured in characters, the unit that the message names. The size in bytes would count a
  // Chinese character as three.
  if (utf8::Length(world) > kCoursewareIDLimit)
    return FailureToast(host::L("课件ID不超过") + std::to_string(kCoursewareIDLimit) +
                        host::L("个字"));
  if (!text::IsDigits(world)) return FailureToast(host::L("课件ID格式有误"));
  if (name.empty()) return FailureToast(host::L("请输入房间名称"));
  if (utf8::Length(name) > kRoomNameLimit)
    return FailureToast(host::L("房间名称不超过") + std::to_string(kRoomNameLimit) +
                        host::L("个字"));
  if (!IsEmployee()) return FailureToast(host::L("只有老师才能创建房间"));
  if (state.cooldown)
    return FailureToast(std::to_string(*state.cooldown) + host::L("秒后才能重新生成匹配码"));

  // Set when the request goes out, but the countdown starts only with a successful answer. A
  // failed one empties it again, so the user can retry without waiting.
  state.cooldown = kCodeLimit;
  state.creating = true;
  api::Send({.method = "POST", .url = "/class-room/store", .data = form},
            state.lifetime.Bind([](const api::Response& answer) {
              State& done = Self();
              done.creating = false;
              if (!answer.Succeeded()) {
                done.cooldown.reset();
                done.cooldownTimer.Stop();
                return FailureToast(answer.data["message"].TextOr());
              }
              // The page may have been closed in the meantime. The code is then not shown, yet the
              // cooldown below still runs, because the room has been made.
              if (const auto page = done.establishPage.GetPage())
                page->SetValue("matchcode", answer.data["data"]["match_code"].ToString());
              done.cooldownTimer = Timer::Every(0ms, 1s, TickCooldown);
            }));
}

void EnterRoom(std::string_view code) {
  State& state = Self();
  if (state.entering) return;
  // The code must have exactly kMatchCodeLimit digits; the entrance page trims what was typed
  // before it calls this.
  if (utf8::Length(code) != kMatchCodeLimit || !text::IsDigits(code))
    return CodeRefused(host::L(kMalformedCode));
  const std::int64_t matchCode = *text::ParseInteger(code);
  // Going through the integer drops leading zeros, so "0123" becomes "123". This one form is used
  // for the kick-out lookup, the request and ForgetKickOut, which keeps the three in agreement.
  const std::string number = std::to_string(matchCode);
  // Asked first: the service that is asked lets him into the room, where he would hold a place
  // and take one from another pupil while he is kept out.
  if (const std::int64_t left = KickOutLeft(number); left > 0)
    return PlainToast(host::L("你已被踢出房间，请{}秒后再试。", left));
  // Raised only after the local checks, which return without touching it. From here on the answer
  // has to lower it: the failure branch does so itself, and Enter does so on both of its ways out.
  state.entering = true;
  // A stay in this room that waits for the service would end the entry that follows.
  LiveLessonBasic::ForgetUnsent(LiveLessonBasic::StayKey(matchCode));
  api::Send({.url = "/class-room/enter", .query = Record{{"match_code", number}}},
            state.lifetime.Bind([number](const api::Response& answer) {
              State& done = Self();
              if (!answer.Succeeded() || !answer.data["data"].IsRecord()) {
                done.entering = false;
                // Without an answer, or with a fault of the server, the request layer has said
                // so already.
                if (answer.status == 0 || answer.status >= 500) return;
                // The user sees the service's own message, or kUnknownCode when the answer has no
                // text for it.
                return CodeRefused(answer.data["message"].TextOr(host::L(kUnknownCode)));
              }
              Enter(answer.data["data"], number);
            }));
}

std::optional<AdaptWindow> ShowEntrancePage() {
  // An empty result means that the camera permission is withheld and nothing was opened or
  // requested.
  if (!HasCameraPermission()) return std::nullopt;
  State& state = Self();
  Use<host::EditBoxStyle>().SetPlaceholderColour("#a35229");
  CloseSlot(state.backdrop);
  // Under the entrance, which dims the screen itself.
  state.backdrop = Open("LiveLessonEmptyPage.html", "_ct", -960, -540, 1920, 1080, 21,
                        "LiveLessonEmptyPage", true);
  state.livingCoursesData = Value();
  api::Send({.url = "/trial-live/courses"}, state.lifetime.Bind([](const api::Response& answer) {
    // An answer without a course list is treated as a failure, whereas an empty list is a valid
    // answer that clears the note.
    if (answer.status != 200 || answer.data["data"]["courses"].IsNil()) {
      // An empty list would say that there are none today.
      if (const auto page = Self().entrancePage.GetPage())
        page->SetValue("coursesNote", host::L(kListUnknown));
      return;
    }
    List rows;
    for (const Value& course : answer.data["data"]["courses"].Items()) {
      rows.push_back(Record{{"start_at", course["start_at"]},
                            {"end_at", course["end_at"]},
                            {"qq_url", course["qq"]["url"].TextOr()},
                            {"wechat_image", course["wechat"]["image"].TextOr()},
                            {"people", course["people"]},
                            {"timestamp", course["updated_at"]}});
    }
    Self().livingCoursesData = rows;
    if (const auto page = Self().entrancePage.GetPage())
      page->SetValues({{"courseRows", rows}, {"coursesNote", Value()}});
  }));
  CloseSlot(state.entrancePage);
  state.entrancePage = Open("Entrance/LiveLessonEntrance.html", "_ct", -478, -409.5, 956, 819, 22,
                            "LiveLessonEntrance");
  if (const auto page = state.entrancePage.GetPage()) {
    // The handler belongs to the page, so it holds the page weakly; a shared pointer in it could
    // keep the page alive through its own handler.
    page->On("enter_room", [weak = std::weak_ptr(page)] {
      if (const auto open = weak.lock())
        EnterRoom(std::string(text::Trim(open->GetText("match_code"))));
    });
    page->On("entrance_close", [] { EntrancePageSpecialClose(); });
    page->On("show_audition", [] { ShowAuditionPage(); });
    page->On("show_advertising", [] { ShowAdvertisingPage(1); });
    page->On("show_establish", [] {
      // Has to come first: this also closes the backdrop slot, and run second it would take away
      // the backdrop that the establish page has just opened.
      EntrancePageSpecialClose();
      ShowEstablishPage();
    });
    page->SetValues({{"courseRows", List{}},
                     {"coursesNote", host::L(kListComing)},
                     {"is_employee", IsEmployee()},
                     {"code_limit", static_cast<std::int64_t>(kMatchCodeLimit)}});
    page->SetDefaultButton("enter_room");
    page->Focus("match_code");
  }
  return state.entrancePage;
}

void EntrancePageSpecialClose() {
  State& state = Self();
  // Every entry comes here, also one from the trial list, whose opener set its own colour.
  Use<host::EditBoxStyle>().SetPlaceholderColour("#888888");
  CloseSlot(state.backdrop);
  CloseSlot(state.entrancePage);
}

AdaptWindow ShowEstablishPage() {
  State& state = Self();
  CloseSlot(state.backdrop);
  state.backdrop =
      Open("LiveLessonEmptyPage.html", "_lt", 0, 0, 1920, 1080, 21, "LiveLessonEmptyPage");
  CloseSlot(state.establishPage);
  state.establishPage = Open("Entrance/LiveLessonEstablish.html", "_lt", 385, 208, 1185, 660, 23,
                             "LiveLessonEstablish");
  if (const auto page = state.establishPage.GetPage()) {
    page->On("get_match_code", [weak = std::weak_ptr(page)] {
      const auto open = weak.lock();
      if (!open) return;
      Record form;
      // Blank optional fields are left out of the request, while the two required ones are set
      // even when blank and GetMatchCode then names what is missing. A world typed as " 123 " goes
      // out as "123", and an empty class_time gives no key at all.
      for (const char* field : {"wev_ora_id", "room_name", "class_time", "person_limit"}) {
        const std::string value(text::Trim(open->GetText(field)));
        if (!value.empty() || std::string_view(field) == "wev_ora_id" ||
            std::string_view(field) == "room_name")
          form.Set(field, value);
      }
      GetMatchCode(form);
    });
    page->On("copy_match_code", [weak = std::weak_ptr(page)] {
      const auto open = weak.lock();
      // Before a code has been made there is nothing to copy, and the success message must not
      // appear.
      if (!open || open->GetText("matchcode").empty()) return;
      Use<gui::Clipboard>().SetText(open->GetText("matchcode"));
      Utils::Toast(host::L("匹配码复制成功"), "#00FF00");
    });
    page->On("enter_own_room", [weak = std::weak_ptr(page)] {
      if (const auto open = weak.lock()) EnterRoom(open->GetText("matchcode"));
    });
    page->On("establish_close", [] { EstablishPageSpecialClose(); });
    page->SetValue("matchcode", "");
  }
  return state.establishPage;
}

void EstablishPageSpecialClose() {
  State& state = Self();
  CloseSlot(state.backdrop);
  CloseSlot(state.establishPage);
}

std::optional<AdaptWindow> ShowAdvertisingPage(int index) {
  // The index picks the page file: the entrance asks for 1 and the trial list for 2. Other values
  // leave an advertising page that is already open as it is.
  if (index != 1 && index != 2) return std::nullopt;
  State& state = Self();
  CloseSlot(state.advertisingPage);
  state.advertisingPage = Open(fmt::format("Entrance/LiveLessonAdvertising{}.html", index), "_ct",
                               -960, -540, 1920, 1080, 23, "LiveLessonAdvertising");
  if (const auto page = state.advertisingPage.GetPage()) {
    page->On("advertising_close", [] { CloseSlot(Self().advertisingPage); });
    page->On("show_entrance", [] {
      CloseSlot(Self().advertisingPage);
      ShowEntrancePage();
    });
  }
  return state.advertisingPage;
}

void AuditionPageSpecialClose() {
  // Without this the repeated loading would go on asking for a list that nobody looks at.
  Self().listAgain.Stop();
  CloseSlot(Self().auditionPage);
}

std::optional<std::int64_t> Cooldown() { return Self().cooldown; }

// Trial classes.

std::vector<AuditionRow> AuditionRows(const Value& rooms, int hour, int minute) {
  // Integer division rounds down to the quarter hour: minute 37 gives 37 / 15 * 15 = 30. At 10:37
  // a class of 10:30 is therefore still listed, while one of 10:15 is not.
  const int quarter = minute / 15 * 15;
  std::vector<AuditionRow> rows;
  for (const Value& room : rooms.Items()) {
    // Both fields must be there: a missing is_show or is_over compares unequal and drops the room.
    if (room["is_show"].ToInteger() != 1 || room["is_over"].ToInteger() != 0) continue;
    const std::string when = room["class_time"].TextOr();
    // The time of day stands after the date: "yyyy-MM-dd HH:mm:ss".
    const auto blank = when.find(' ');
    if (blank == std::string::npos) continue;
    const auto parts = text::Split(std::string_view(when).substr(blank + 1), ":");
    if (parts.size() < 2 || !text::IsDigits(parts[0]) || !text::IsDigits(parts[1])) continue;
    const int h = static_cast<int>(*text::ParseInteger(parts[0]));
    const int m = static_cast<int>(*text::ParseInteger(parts[1]));
    if (h < hour || (h == hour && m < quarter)) continue;
    std::tm local{};
    const auto date = text::Split(std::string_view(when).substr(0, blank), "-");
    // Stays 0 when the date cannot be read. The row is still listed, and the early-entry check in
    // EnterRoomAudition then passes, because 0 lies far in the past.
    std::int64_t openTime = 0;
    if (date.size() == 3 && text::IsDigits(date[0]) && text::IsDigits(date[1]) &&
        text::IsDigits(date[2])) {
      // std::tm counts years from 1900 and months from 0, so 2024-03-05 becomes 124, 2 and 5. The
      // -1 in tm_isdst leaves it open whether daylight saving time applies.
      local.tm_year = static_cast<int>(*text::ParseInteger(date[0])) - 1900;
      local.tm_mon = static_cast<int>(*text::ParseInteger(date[1])) - 1;
      local.tm_mday = static_cast<int>(*text::ParseInteger(date[2]));
      local.tm_hour = h;
      local.tm_min = m;
      local.tm_isdst = -1;
      openTime = FromLocalTime(local);
    }
    // Action 1 means that there is room, 2 that the class is full: 29 of 30 gives 1, 30 of 30
    // gives 2. A missing limit counts as 0 and so gives 2.
    const auto online = room["online_num"].ToInteger().value_or(0);
    const auto limit = room["person_limit"].ToInteger().value_or(0);
    rows.push_back({.room_name = room["room_name"].TextOr(),
                    .match_code = room["match_code"],
                    .class_time = fmt::format("{}:{}", parts[0], parts[1]),
                    .action = online < limit ? 1 : 2,
                    .limit = room["person_limit"],
                    .is_binding = room["is_binding"],
                    .id = room["id"],
                    .open_time = openTime});
  }
  return rows;
}

std::optional<AdaptWindow> ShowAuditionPage() {
  if (!HasCameraPermission()) return std::nullopt;
  State& state = Self();
  CloseSlot(state.auditionPage);
  state.auditionPage = Open("Entrance/LiveLessonAudition.html", "_ct", -960, -540, 1920, 1080, 22,
                            "LiveLessonAudition");
  if (const auto page = state.auditionPage.GetPage()) {
    // The page draws its rows only here, from auditionList; GetAuditionList replaces that list and
    // then asks for a refresh. The index sent along is one-based and comes back with
    // "enter_audition".
    page->OnRefresh(state.lifetime.Bind([weak = std::weak_ptr(page)] {
      const auto open = weak.lock();
      if (!open) return;
      List rows;
      for (std::size_t i = 0; i < Self().auditionList.size(); ++i) {
        const AuditionRow& row = Self().auditionList[i];
        rows.push_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                              {"room_name", row.room_name},
                              {"class_time", row.class_time},
                              {"full", row.action == 2},
                              {"match_code", row.match_code.ToString()}});
      }
      open->SetValues({{"auditionRows", rows}, {"empty", rows.empty()}});
    }));
    page->On("enter_audition", [](Args arguments) {
      const auto index = arguments[0].ToInteger().value_or(0);
      const auto& list = Self().auditionList;
      // A missing index has become 0, and the list may have grown shorter since the rows were
      // drawn.
      if (index < 1 || index > static_cast<std::int64_t>(list.size())) return;
      // A copy, so that the values handed on do not depend on the list, which the next answer
      // replaces.
      const AuditionRow row = list[static_cast<std::size_t>(index - 1)];
      if (row.action == 2) return ShowActionPopup().Refresh();
      EnterRoomAudition(row.is_binding, row.match_code.ToString(), row.limit, row.open_time);
    });
    page->On("audition_close", [] { AuditionPageSpecialClose(); });
    page->On("show_advertising", [] { ShowAdvertisingPage(2); });
    page->On("show_entrance", [] {
      AuditionPageSpecialClose();
      ShowEntrancePage();
    });
    page->SetValues(
        {{"auditionRows", List{}}, {"empty", true}, {"auditionNote", host::L(kListComing)}});
  }
  // Called after the page is open, since GetAuditionList writes its note into the page and repeats
  // itself only for an open one.
  GetAuditionList();
  return state.auditionPage;
}

void GetAuditionList() {
  api::Send({.url = "/class-room/free-list"}, Self().lifetime.Bind([](const api::Response& answer) {
    if (!answer.Succeeded()) {
      const auto page = Self().auditionPage.GetPage();
      if (page) page->SetValue("auditionNote", host::L(kListUnknown));
      // Silence or a server fault may pass, so the list is asked for again; a refusal with another
      // status would only be repeated.
      if (page && (answer.status == 0 || answer.status >= 500))
        Self().listAgain.Start(GetAuditionList, kListAgainEvery);
      return FailureToast(answer.data["message"].TextOr());
    }
    Self().listAgain.Stop();
    // The local time at the moment of the answer decides which classes are still listed, not the
    // time at which the page was opened.
    const std::tm now = ToLocalTime(UnixTime());
    Self().auditionList = AuditionRows(answer.data["data"], now.tm_hour, now.tm_min);
    if (const auto page = Self().auditionPage.GetPage()) page->SetValue("auditionNote", Value());
    Self().auditionPage.Refresh(200ms);
  }));
}

void EnterRoomAudition(const Value& isBinding, std::string_view matchCode, const Value& limit,
                       const Value& openTime) {
  // Employees, and classes without a limit, skip the checks of time, places and binding.
  if (IsEmployee() || limit.IsNil()) {
    AuditionPageSpecialClose();
    return EnterRoom(matchCode);
  }
  if (const auto opens = openTime.ToInteger()) {
    // A class that opens in exactly kEarlyEntry seconds can already be entered. Without a whole
    // number as opening time this check is skipped.
    if (*opens - UnixTime() > kEarlyEntry)
      return PlainToast(host::L("此课程只能提前10分钟进入，请稍后再试。"));
  }
  // A limit that is no number becomes 0, and the class then counts as full as soon as the service
  // reports it.
  const std::int64_t most = limit.ToInteger().value_or(0);
  api::Send(
      {.url = "/online/get-worlds-peo-num"},
      Self().lifetime.Bind([code = std::string(matchCode), most,
                            isBinding](const api::Response& answer) {
        if (!answer.Succeeded()) return FailureToast(answer.data["message"].TextOr());
        // Each key is a text joined by underscores whose fifth part is the match code: in
        // "a_b_c_d_3456" fields[4] is "3456". Shorter keys are passed over, and a class that is
        // not reported at all counts as having room.
        for (const auto& [key, players] : answer.data["data"].Fields()) {
          const auto fields = text::Split(key, "_");
          if (fields.size() > 4 && fields[4] == code && players.ToInteger().value_or(0) >= most) {
            PlainToast(host::L("此课程人数已满,请选择其他课程。"));
            Self().auditionPage.Refresh(200ms);
            return;
          }
        }
        ClickStatistics::Track({.track_id = 197, .track_scene = 24, .track_type = 3});
        const auto& info = Use<host::UserRecord>().info;
        const bool bound = info && !(*info)["user_wechat_id"].IsNil();
        // A class that asks for binding stops here for a user without a bound account, or without
        // a loaded user record: he gets the reminder, the list stays open and no room is entered.
        if (isBinding.ToInteger() == 1 && !bound) {
          host::ApplyFilters(
              "Mod.Lumiko.EldershipTips.ShowEditNameTips",
              {host::L("绑定提醒"), host::L("\u00a0\u00a0当前课程推荐与家长一起体验！")});
          return;
        }
        AuditionPageSpecialClose();
        EnterRoom(code);
      }));
}

AdaptWindow ShowActionPopup() {
  State& state = Self();
  // A second click on a full class replaces the notice instead of stacking another one.
  CloseSlot(state.fullRoomPage);
  state.fullRoomPage = Open("Entrance/LiveLessonFullRoom.html", "_ct", -960, -540, 1920, 1080, 24,
                            "LiveLessonFullRoom");
  if (const auto page = state.fullRoomPage.GetPage())
    page->On("full_close", [] { CloseSlot(Self().fullRoomPage); });
  return state.fullRoomPage;
}

}  // namespace tovimar::lumiko::LiveLessonEntrance
