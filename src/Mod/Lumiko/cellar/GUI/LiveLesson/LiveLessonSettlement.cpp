/*
 * Takes a lesson from its end to its results, for the teacher and for the pupil. The closing
 * countdown leads to the hall and keeps trying while the hall cannot be had. The teacher's path
 * asks the service for records, turns them into rows with grades, shows them, lets him change a
 * grade and commits the rows as they then stand. The pupil's path asks for his own result, shows
 * it and offers to share it. Both work on one shared State, in which busy flags hold back a second
 * request and a count of ended stays drops answers that come too late.
 */
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonSettlement.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Timer.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/world/Game.h"

namespace tovimar::lumiko::LiveLessonSettlement {
namespace {

// OpenAt joins a page's file name straight onto this, so the slash at the end has to stay.
constexpr char kFolder[] = "Mod/Lumiko/cellar/GUI/LiveLesson/";
// Stands in wherever there is no figure to show: a rank, a group rank, or a percentage of nothing.
constexpr char kNoRank[] = "——";
constexpr char kUnknown[] = "未知";
/// The companion mod's bridge to the phone's share sheet.
constexpr char kShare[] = "Mod.LumikoCommon.Share.fire";
// From best to worst, and the order matters: CalculateGrade uses the number of unmet conditions as
// the index. The grade chooser offers them in this same order.
constexpr std::string_view kGrades[] = {"SSS", "SS", "S", "A", "B"};
/// How often a pupil's result that found no service is asked again while it stays silent.
constexpr std::chrono::seconds kStudentAgainEvery{10};
constexpr std::chrono::seconds kHallAgainEvery{30};

/// What the student's settlement page shows.
struct StudentResult {
  std::string course_name;
  std::string description;
  /// Rows {content, color, title, pic}.
  List grade;
};

// The one state behind the whole settlement. Callbacks fetch it again through Self() when they run
// instead of holding on to a reference.
struct State {
  // Empty while no countdown runs. ClassOverTimer starts a new one only when this is empty or 0.
  std::optional<std::int64_t> secondsLeft;
  Timer closing;
  // Each busy flag is raised just before its request goes out and lowered first thing in the
  // answer, so that no early return there can leave it raised.
  bool teacherBusy = false;
  bool commitBusy = false;
  bool studentBusy = false;
  bool shareBusy = false;
  // The rows of the teacher's page. A changed grade is written into them, and the commit sends
  // what they hold at that moment.
  std::vector<ResultRow> results;
  StudentResult studentResult;
  std::string shareUrl;
  AdaptWindow teacherPage;
  AdaptWindow studentPage;
  // Lies at order 31, between the results at 30 and the grade chooser at 32.
  AdaptWindow rateBackdrop;
  AdaptWindow ratePage;
  // The pupil for whom the chooser was last opened; the choice is matched against the rows by this
  // id.
  Value rateUser;
  /// The grades that the teacher chose, by user id, for the room whose id they were chosen in: a
  /// settlement asked for again there keeps them rather than the grade rule's.
  std::string chosenRoom;
  std::map<std::string, std::string, std::less<>> chosenRates;
  /// A pupil's own result that found no service is asked again once it is back.
  api::WhenServiceBack studentAgain;
  /// Counts the stays in rooms that have ended: results answered after the stay that asked for
  /// them ended belong to a room that has been left.
  std::int64_t staysEnded = 0;
  /// So is the hall when the room closes.
  api::WhenServiceBack hallAgain;
  // Listens for a failed load only from an attempt to reach the hall until that attempt fails or
  // the room is left.
  Subscription hallFailed;
  Lifetime lifetime;
};

State& Self() { return Use<State>(); }

using LiveLessonBasic::FailureToast;
using LiveLessonBasic::IsEmployee;

void Failed(const api::Response& answer) { FailureToast(answer.data["message"].TextOr()); }

Value RoomId() { return LiveLessonBasic::GetWorldInfo()["id"]; }

// A value that is no integer counts as 0, which the callers read as nothing to count: a total of 0
// gives the dash, not a division.
std::int64_t Int(const Value& value) { return value.ToInteger().value_or(0); }

AdaptWindow OpenAt(std::string_view file, double left, double top, double width, double height,
                   int zorder, std::string name, bool escCloses = false) {
  return AdaptWindow::QuickWindow({.url = std::string(kFolder) + std::string(file),
                                   .alignment = "_lt",
                                   .left = left,
                                   .top = top,
                                   .width = width,
                                   .height = height,
                                   .zorder = zorder,
                                   .enableEscKey = escCloses,
                                   .name = std::move(name)});
}

// A row as the page shows it. A missing rank becomes the dash here only; the commit reads the
// ResultRow itself and sends false instead.
Record RowRecord(const ResultRow& row) {
  return {{"userid", row.user_id.ToString()},
          {"nickname", row.nickname},
          {"rate_of_learn", row.rate_of_learn},
          {"accuracy", row.accuracy},
          {"rank", row.rank ? Value(*row.rank).ToString() : kNoRank},
          {"group_rank", row.group_rank},
          {"reward_num", row.reward_num},
          {"rate", row.rate}};
}

// Builds every value anew from the state, so after a change to a row or to class_finished a
// refresh of the page is enough.
void FillTeacher(host::Page& page) {
  List rows;
  for (const ResultRow& row : Self().results) rows.push_back(RowRecord(row));
  page.SetValues({{"resultRows", rows},
                  {"class_finished", LiveLessonBasic::GetWorldInfo()["class_finished"] == true},
                  {"empty", rows.empty()}});
}

void FillStudent(host::Page& page) {
  const StudentResult& result = Self().studentResult;
  page.SetValues({{"course_name", result.course_name},
                  {"description", result.description},
                  {"gradeRows", result.grade},
                  {"poster", Self().shareUrl}});
}

}  // namespace

std::string PercentText(std::int64_t part, std::int64_t whole) {
  // Nothing to count is no figure at all, not a full one.
  if (whole == 0) return kNoRank;
  // Whole-number division cuts the fraction off: 2 of 3 gives 200 / 3 = 66, so "66%". Nothing caps
  // the figure, so 5 of 4 gives "125%".
  return std::to_string(part * 100 / whole) + "%";
}

// Progress under 80% is a B whatever else was reached. Otherwise accuracy, group rank and rewards
// count one each. With 8 of 10 nodes, 6 of 10 answers right, rank 2 of 4 groups and 2 rewards,
// accuracy fails (60 is not more than 60) and the other two hold, so the grade is kGrades[1],
// "SS".
std::string CalculateGrade(const Value& record, std::int64_t groups) {
  const std::int64_t current = Int(record["current_node"]);
  const std::int64_t total = Int(record["total_node"]);
  // A total of 0 with some progress counts as complete.
  const bool progressed = current != 0 && (total == 0 || current * 10 >= total * 8);
  // No answers at all counts as accurate, so a lesson without questions costs nobody a grade.
  // Otherwise more than 60% must be right; exactly 60% is not enough.
  const std::int64_t answers = Int(record["answer_count"]);
  const bool accurate = answers == 0 || Int(record["right_count"]) * 10 > answers * 6;
  // The upper half of the groups passes: of 5 groups rank 2 does (4 <= 5) and rank 3 does not (6 >
  // 5). Without numbered groups the condition counts as met.
  const bool ranked = groups == 0 || Int(record["group_rank"]) * 2 <= groups;
  const bool rewarded = Int(record["reward_num"]) >= 2;
  if (!progressed) return "B";
  const int met = (accurate ? 1 : 0) + (ranked ? 1 : 0) + (rewarded ? 1 : 0);
  // met runs from 0 to 3, so the index stays between 0 and 3 and gives "A" at worst. "B" comes
  // only from the return above.
  return std::string(kGrades[3 - met]);
}

std::string GetIconPath(std::string_view name) { return atlas::GetIconUrl("liveLesson", name); }

namespace {

/// The room has closed. A hall that cannot be had while the service is away is asked for again
/// once it is back; meanwhile the player stays in the room, still logged in.
void GoToTheHall() {
  State& state = Self();
  state.hallAgain.Stop();
  // Connected before the command runs, so that a failure reported while it runs is heard as well.
  // The handler drops this subscription and starts the wait, which comes back to this function,
  // and so each attempt listens anew.
  state.hallFailed = Use<host::Game>().loadFailed.Connect([](const std::string&) {
    State& failed = Self();
    failed.hallFailed = {};
    failed.hallAgain.Start([] { GoToTheHall(); }, kHallAgainEvery);
  });
  host::GameLogic::RunCommand("/connectLumiko 1");
}

}  // namespace

void ClassOverTimer() {
  State& state = Self();
  // While seconds remain, another call neither announces the end again nor sets the countdown
  // back.
  if (state.secondsLeft && *state.secondsLeft != 0) return;
  state.secondsLeft = kExitTime;
  host::GameLogic::AddBBS(
      {.id = "CodeGlobals",
       .text = host::L("下课了，教室将于{:.0f}分钟后关闭", static_cast<double>(kExitTime) / 60),
       .duration = 5s,
       .color = "#FF0000"});
  // The first tick comes without delay and each tick takes one second off; the tick that finds 0
  // leaves. From 3, the ticks at 0, 1 and 2 seconds bring it to 0 and the one at 3 seconds goes to
  // the hall.
  state.closing = Timer::Every(0ms, 1s, [] {
    State& running = Self();
    if (running.secondsLeft.value_or(0) == 0) {
      running.secondsLeft.reset();
      // Stopped before the hall is asked for: further attempts are the business of hallAgain, not
      // of this timer.
      running.closing.Stop();
      GoToTheHall();
      return;
    }
    *running.secondsLeft -= 1;
  });
}

// True only while the closing countdown runs. It does not tell whether the teacher has dismissed
// the class; that is class_finished in the room's data.
bool IsClassOver() { return Self().closing.IsActive(); }

// Ends everything that belongs to the stay: windows, countdown, waits and answers still on their
// way. The id and the opener for the logout are read from the room handed in, not from
// GetWorldInfo().
void LeaveLiveLesson(const Value& room) {
  State& state = Self();
  // The teacher's results and their grade dialog are the room's: from the next world a commit
  // would tell a room left, whose pupils would hear nothing. The grades chosen stay for his return.
  state.teacherPage.CloseWindow();
  state.teacherPage = {};
  ChangeGradePageSpecialClose();
  state.secondsLeft.reset();
  state.closing.Stop();
  state.studentAgain.Stop();
  // Makes answers still under way stale: one asked for at count 4 and answered at 5 is dropped by
  // TeacherSettlement and StudentSettlement.
  ++state.staysEnded;
  // The results and the grade chooser are the room's: they go with it.
  for (AdaptWindow* page :
       {&state.teacherPage, &state.studentPage, &state.ratePage, &state.rateBackdrop}) {
    page->CloseWindow();
  }
  // A wait for the hall that outlived the room would otherwise pull the player out of wherever he
  // has gone since.
  state.hallAgain.Stop();
  state.hallFailed = {};
  const auto& id = Use<host::UserRecord>().id;
  // Only a member of staff who opened this room logs it out; another one who leaves must not.
  // Nothing waits for the answer.
  if (IsEmployee() && id && LiveLessonBasic::SameUser(room["open_user_id"], Value(*id))) {
    api::Send(
        {.method = "POST", .url = "/class-room/logout", .data = Record{{"room_id", room["id"]}}});
  }
}

// Runs the given function once the class is over: at once if it already was, otherwise after the
// service has agreed. After a failure it is not run at all.
void ClassDismissed(std::function<void()> dismissed) {
  if (LiveLessonBasic::GetWorldInfo()["class_finished"] == true) {
    if (dismissed) dismissed();
    return;
  }
  api::Send(
      {.method = "POST", .url = "/class-room/click-over", .data = Record{{"room_id", RoomId()}}},
      Self().lifetime.Bind([dismissed = std::move(dismissed)](const api::Response& answer) {
        // The class stays on until the service has it over, so the teacher may try again.
        if (!answer.Succeeded()) return Failed(answer);
        // The flag is set before the page is refreshed, because FillTeacher reads class_finished
        // again. If the room's data is no record, there is nothing to mark.
        Value& room = Use<SystemLumiko>().LiveLessonData;
        if (room.IsRecord()) room.Set("class_finished", true);
        if (Self().teacherPage.IsVisible()) Self().teacherPage.Refresh();
        if (dismissed) dismissed();
      }));
}

namespace {

// Gives nothing when the choices belong to another room or this pupil has none, and the caller
// then falls back on the grade rule. Choices from another room stay in the map until the first
// choice made here clears them.
std::optional<std::string> ChosenRate(const Value& userid) {
  const State& state = Self();
  if (state.chosenRoom != RoomId().ToString()) return std::nullopt;
  const auto found = state.chosenRates.find(userid.ToString());
  if (found == state.chosenRates.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void TeacherSettlement() {
  State& state = Self();
  if (state.teacherBusy) return;
  state.results.clear();
  state.teacherBusy = true;
  api::Send({.url = "/class-room/class-over", .query = Record{{"room_id", RoomId()}}},
            state.lifetime.Bind([stay = state.staysEnded](const api::Response& answer) {
              State& done = Self();
              // Lowered before the check of the stay: an answer for a room already left must still
              // let the next request through.
              done.teacherBusy = false;
              // Answered after he left the room: its results are not shown where he is now.
              if (done.staysEnded != stay) return;
              if (!answer.Succeeded()) return Failed(answer);
              // Keyed by the user id as text. A pupil who is not in it has earned no rewards.
              const auto flowers = LiveLessonBasic::GetRedFlowers();
              const std::int64_t groups = LiveLessonBasic::CountNumberedGroups();
              for (Value record : answer.data["data"].Items()) {
                const auto found = flowers.find(record["user_id"].ToString());
                const std::int64_t reward = found == flowers.end() ? 0 : found->second;
                // Has to be put into the record before CalculateGrade is called below, since the
                // grade rule reads reward_num from there.
                record.Set("reward_num", reward);
                const std::int64_t current = Int(record["current_node"]);
                const std::int64_t total = Int(record["total_node"]);
                const std::int64_t right = Int(record["right_count"]);
                // The rank is rank_total per right answer, rounded to two decimals: 7 over 3 right
                // answers is 2.333, times 100 rounds to 233, and so 2.33. With no right answers or
                // a rank_total of 0 there is no rank, which also avoids dividing by 0.
                const std::int64_t rankTotal = Int(record["rank_total"]);
                ResultRow row{
                    .user_id = record["user_id"],
                    .nickname = record["nickname"].TextOr(host::L(kUnknown)),
                    .rate_of_learn = PercentText(current, total),
                    .accuracy = PercentText(right, Int(record["answer_count"])),
                    .rank = right == 0 || rankTotal == 0
                                ? std::nullopt
                                : std::optional(std::round(static_cast<double>(rankTotal) /
                                                           static_cast<double>(right) * 100) /
                                                100),
                    .group_rank = record["group_rank"].IsNil() ? std::string(kNoRank)
                                                               : record["group_rank"].ToString(),
                    .reward_num = reward,
                    .rate = ChosenRate(record["user_id"]).value_or(CalculateGrade(record, groups))};
                done.results.push_back(std::move(row));
              }
              ShowTeacherSettlementPage();
            }));
}

// Sends the rows keyed by user id, with the grades as the teacher left them. A pupil without a
// rank goes out with false as his average.
void CommitSettlementResult() {
  State& state = Self();
  if (state.commitBusy) return;
  Record data;
  for (const ResultRow& row : state.results) {
    data.Set(row.user_id.ToString(),
             Record{{"user_id", row.user_id},
                    {"reward_count", row.reward_num},
                    {"comment_score_final", row.rate},
                    {"person_average", row.rank ? Value(*row.rank) : Value(false)}});
  }
  state.commitBusy = true;
  api::Send({.method = "POST",
             .url = "/class-room/save-class",
             .data = Record{{"room_id", RoomId()}, {"data", std::move(data)}}},
            state.lifetime.Bind([](const api::Response& answer) {
              // Lowered on failure too, so that the teacher can commit the same rows again.
              Self().commitBusy = false;
              if (!answer.Succeeded()) return Failed(answer);
              Utils::Toast(host::L("课程结算成功"), "#00FF00");
              // Sent only after the service has taken the results, so a failed commit announces
              // nothing to the room.
              host::GameLogic::RunCommand("/ruz cmd liveLesson settlement");
            }));
}

// Does nothing for staff. It is also what the wait for the service calls, so every repeat passes
// the same checks as the first request.
void StudentSettlement() {
  State& state = Self();
  if (IsEmployee() || state.studentBusy) return;
  state.studentBusy = true;
  api::Send(
      {.url = "/class-room/student-settlement", .query = Record{{"room_id", RoomId()}}},
      state.lifetime.Bind([stay = state.staysEnded](const api::Response& answer) {
        State& done = Self();
        done.studentBusy = false;
        // He has left the room meanwhile: its result is not shown over the hall or another room,
        // nor asked for again there.
        if (done.staysEnded != stay) return;
        // Only silence or a fault of the server is worth asking again: a 503 starts the wait,
        // while a 404 falls through to the failure message and is final.
        if (answer.status == 0 || answer.status >= 500) {
          // The request layer has told him; his result comes once the service is back.
          return done.studentAgain.Start([] { StudentSettlement(); }, kStudentAgainEvery);
        }
        // Any real answer, a refusal included, ends the repeats.
        done.studentAgain.Stop();
        if (!answer.Succeeded()) return Failed(answer);
        const Value& data = answer.data["data"];
        const std::int64_t total = Int(data["total_node"]);
        const std::string progress = PercentText(Int(data["current_node"]), total);
        const std::string accuracy =
            PercentText(Int(data["right_count"]), Int(data["answer_count"]));
        // Kept in the state because the share button reads it when it is pressed, not when the
        // page is built.
        done.shareUrl = data["poster_url"].TextOr();
        const Value& course = data["class_room"]["courseware"];
        const auto row = [](std::string content, std::string_view colour, std::string_view title,
                            std::string_view sprite) {
          return Record{{"content", std::move(content)},
                        {"color", std::string(colour)},
                        {"title", host::L(title)},
                        {"pic", GetIconPath(sprite)}};
        };
        // The order of the rows is their order in the list given to the page. The final grade is
        // the service's comment_score_final, the field the teacher's commit fills; it is not
        // worked out again here.
        done.studentResult = {
            .course_name = course["name"].TextOr(host::L(kUnknown)),
            .description = course["description"].TextOr(host::L(kUnknown)),
            .grade = List{row(progress, "#2766cf", "学习进度", "live_lesson_mygrade_01.png"),
                          row(accuracy, "#6167e9", "首次正确率", "live_lesson_mygrade_02.png"),
                          row(data["group_rank"].IsNil() ? kNoRank : data["group_rank"].ToString(),
                              "#9766e0", "小组排名", "live_lesson_mygrade_03.png"),
                          row(data["reward_num"].ToString(), "#d568f9", "奖励次数",
                              "live_lesson_mygrade_04.png"),
                          row(data["comment_score_final"].TextOr(), "#f178e7", "综合评级",
                              "live_lesson_mygrade_05.png")}};
        ShowStudentSettlementPage();
      }));
}

void ShareLogic(std::string_view url) {
  State& state = Self();
  if (state.shareBusy) return;
  if (!GetEnvironment().IsPhone()) return FailureToast(host::L("使用手机app才能分享"));
  if (!Use<host::Filters>().HasFilter(kShare)) return;
  // Raised only after the checks above, since a refusal there would never call back to lower it.
  state.shareBusy = true;
  // One function serves all four outcomes, so the flag is already lowered when the share reports
  // its start.
  const Value done = MakeFunction([] { Self().shareBusy = false; });
  host::ApplyFilters(
      kShare,
      {"image", Record{{"image", std::string(url)}, {"title", host::L("课程结算")}},
       Record{{"onStart", done}, {"onResult", done}, {"onError", done}, {"onCancel", done}}});
}

// Opens the page anew each time, so results asked for again replace the old window. On the first
// call CloseWindow meets a window that was never opened and has to put up with that.
void ShowTeacherSettlementPage() {
  State& state = Self();
  state.teacherPage.CloseWindow();
  state.teacherPage = OpenAt("Settlement/LiveLessonTeacherSettlement.html", 0, 0, 1920, 1080, 30,
                             "LiveLessonTeacherSettlement");
  const auto page = state.teacherPage.GetPage();
  if (!page) return;
  // The page keeps this handler, so a shared pointer in it would make the page hold itself; the
  // weak one lets it go when it closes.
  page->OnRefresh(state.lifetime.Bind([weak = std::weak_ptr(page)] {
    if (const auto open = weak.lock()) FillTeacher(*open);
  }));
  page->On("commit", [] { CommitSettlementResult(); });
  page->On("dismiss", [] { ClassDismissed(); });
  page->On("change_rate", [](Args arguments) { ShowChangeRate(arguments[0]); });
  // The first filling; later ones come through the refresh handler.
  FillTeacher(*page);
}

// Filled once on opening, with no refresh handler: a newer result reaches the pupil by opening the
// page again.
void ShowStudentSettlementPage() {
  State& state = Self();
  state.studentPage.CloseWindow();
  state.studentPage = OpenAt("Settlement/LiveLessonStudentSettlement.html", 0, 0, 1920, 1080, 30,
                             "LiveLessonStudentSettlement");
  const auto page = state.studentPage.GetPage();
  if (!page) return;
  page->On("share", [] { ShareLogic(Self().shareUrl); });
  FillStudent(*page);
}

// Opens the chooser for one pupil over the results. A chooser still open is closed first, so that
// there is one backdrop and one pupil being graded at a time.
void ShowChangeRate(const Value& userid) {
  State& state = Self();
  ChangeGradePageSpecialClose();
  state.rateUser = userid;
  state.rateBackdrop =
      OpenAt("LiveLessonEmptyPage.html", 0, 0, 1920, 1080, 31, "LiveLessonChangeRateBackdrop");
  // Esc takes the chooser away, as its 取消 does, and leaves the results under it.
  state.ratePage = OpenAt("Settlement/LiveLessonChangeRate.html", 600, 334, 723, 412, 32,
                          "LiveLessonChangeRate", true);
  const auto page = state.ratePage.GetPage();
  if (!page) return;
  // Esc closes only the chooser's own window; this takes the backdrop away with it, which would
  // otherwise stay over the results.
  page->WhileOpen().Keep(page->closed.Connect([] { ChangeGradePageSpecialClose(); }));
  std::string name;
  // If no row matches, the name stays empty and a choice changes no row.
  for (const ResultRow& row : state.results) {
    if (LiveLessonBasic::SameUser(row.user_id, userid)) name = row.nickname;
  }
  List grades;
  for (const std::string_view grade : kGrades)
    grades.push_back(Record{{"grade", std::string(grade)}});
  page->SetValues({{"nickname", name}, {"gradeRows", grades}});
  page->On("choose_rate", [](Args arguments) {
    State& current = Self();
    // Choices are kept for one room only: the first one made in another room empties the map
    // before it is stored.
    if (current.chosenRoom != RoomId().ToString()) {
      current.chosenRoom = RoomId().ToString();
      current.chosenRates.clear();
    }
    for (ResultRow& row : current.results) {
      if (!LiveLessonBasic::SameUser(row.user_id, current.rateUser)) continue;
      // An argument that is no text leaves the grade as it was.
      row.rate = arguments[0].TextOr(row.rate);
      // Stored under the id as text, the same form in which ChosenRate looks it up when the
      // results are fetched again.
      current.chosenRates[row.user_id.ToString()] = row.rate;
    }
    // The chooser goes first, then the results are refreshed from the changed row.
    ChangeGradePageSpecialClose();
    if (current.teacherPage.IsVisible()) current.teacherPage.Refresh();
  });
  page->On("close_rate", [] { ChangeGradePageSpecialClose(); });
}

// Also called when no chooser is open, on leaving the room and before a new one opens. The handles
// are emptied so that none points to a closed window; rateUser stays until the next chooser sets
// it.
void ChangeGradePageSpecialClose() {
  State& state = Self();
  state.ratePage.CloseWindow();
  state.rateBackdrop.CloseWindow();
  state.ratePage = {};
  state.rateBackdrop = {};
}

}  // namespace tovimar::lumiko::LiveLessonSettlement
