/*
 * Rebuilds the classroom's student list from the shared world, lays back onto it the state that
 * the world does not carry, and answers from it who is listed, at which position and in which
 * group. What it writes lives in the one Classroom that Room() returns. GetPlayers replaces the
 * whole vector, and GetStudents runs it on each read once a list exists, so pointers and positions
 * taken from the list end there. Groups, teacher's name and broadcast presets come by requests of
 * one pattern: an under-way flag, an answer that fills the Classroom and redraws a page, and a
 * repeat when the service did not answer or failed.
 */
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"

#include <algorithm>
#include <unordered_map>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/data/Pattern.h"
#include "engine/gui/Clipboard.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::LiveLessonBasic {
namespace {

constexpr char kTag[] = "LiveLesson";

// The default source of the roster, used while SetPlayerSource has set none. Without a world it
// gives an empty list, which the rebuild takes as an empty room.
std::vector<PlayerView> PlayersOfTheClient() {
  std::vector<PlayerView> views;
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world) return views;
  ruz::PlayerManager& players = world->GetPlayerManager();
  // The user's own player may not exist yet, so it is tested before its id and info are read.
  if (const auto& own = players.GetMainPlayer())
    views.push_back({.entityId = own->GetEntityId(), .playerInfo = own->GetPlayerInfo()});
  for (const auto& [name, other] : players.GetPlayers())
    views.push_back({.entityId = other->GetEntityId(), .playerInfo = other->GetPlayerInfo()});
  return views;
}

/// A kept value that comes back: present and not false.
Value Kept(const Value& value) { return value.IsBool() && !*value.AsBool() ? Value() : value; }

}  // namespace

Classroom& Room() { return Use<Classroom>(); }

// The key joins record id and match code, so id 7 with code 1234 gives "7/1234". Coming back to
// the same room finds the same key and keeps the counts; the first call under another key clears
// them. The check runs at each call, so no caller has to reset the map on entry.
std::map<std::string, std::int64_t>& FlowersGiven() {
  Classroom& room = Room();
  const Value record = GetWorldInfo();
  const std::string key = record["id"].ToString() + "/" + record["match_code"].ToString();
  if (room.flowersRoom != key) {
    room.flowersRoom = key;
    room.flowersGiven.clear();
  }
  return room.flowersGiven;
}

void Toast(std::string text, std::string_view colour) {
  host::GameLogic::AddBBS({.text = std::move(text), .duration = 3s, .color = std::string(colour)});
}

void FailureToast(std::string message) { Utils::Toast(std::move(message), "#FF0000"); }

void ShowFailure(const api::Response& answer) { FailureToast(answer.data["message"].TextOr()); }

// Compared as text, so the number 1 and the text "1" both count; with no user record the answer is
// false.
bool IsEmployee() {
  const auto& info = Use<host::UserRecord>().info;
  return info && (*info)["is_employee"].ToString() == "1";
}

Value OwnId() {
  const auto& id = Use<host::UserRecord>().id;
  return id ? Value(*id) : Value();
}

Value AnnouncedId() {
  const auto& info = Use<host::UserRecord>().info;
  if (info && !(*info)["id"].IsNil()) return (*info)["id"];
  return OwnId();
}

// The type is tested as well as the value: false, an absent value and the text "0" are not the
// number 0 and so do not mute.
bool IsNumberZero(const Value& value) { return value.IsNumber() && value.AsNumber() == 0.0; }

void SetPlayerSource(PlayerSource source) { Room().source = std::move(source); }
void SetLinkCheck(LinkCheck check) { Room().linkCheck = std::move(check); }

// The table is static and never changes, so the pointer stays good for the run. Id 1 is row 0 and
// id 3 is row 2; 0 and 4 give null.
const BehaviourRow* Behaviour(int id) {
  static const std::vector<BehaviourRow> behaviorTable = {
      {"举手", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_handsup.png")},
      {"举牌√", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_r.png")},
      {"举牌X", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_x.png")}};
  if (id < 1 || id > static_cast<int>(behaviorTable.size())) return nullptr;
  return &behaviorTable[id - 1];
}

bool SameUser(const Value& a, const Value& b) {
  // Two absent ids are not the same user. Without this, IsTeacher(OwnId()) would be true with
  // nobody signed in and no room entered, since both sides are nil then.
  if (a.IsNil() || b.IsNil()) return false;
  return a.ToString() == b.ToString();
}

bool IsPosition(std::string_view text) {
  // Each part needs at least one digit, and blanks may stand only after a comma: "~1, 2.5,-3"
  // passes, while "~,5,~" and "1,2" fail. The anchors at both ends keep out text that merely
  // contains a position, such as one with a further option behind it.
  static const Pattern kPosition("^~?%-?%d+%.?%d*,%s*~?%-?%d+%.?%d*,%s*~?%-?%d+%.?%d*$");
  return kPosition.FoundIn(text);
}

std::string OptionText(std::string_view text) {
  std::string safe;
  // Going byte by byte does not harm UTF-8 names, because the bytes of a multi-byte character are
  // never equal to these ASCII blanks. The result can be longer than the input, as the no-break
  // space takes two bytes there.
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      safe += "\u00a0";
    } else {
      safe += c;
    }
  }
  return safe;
}

bool IsInLiveLesson() { return Use<SystemLumiko>().isLiveLesson; }

// Gives an empty record instead of nil, so callers can read a field before any room was entered
// and get an absent value.
Value GetWorldInfo() {
  const Value& room = Use<SystemLumiko>().LiveLessonData;
  return room.IsRecord() ? room : Value(Record());
}

bool GetIdentity() { return IsTeacher(OwnId()); }

bool IsTeacher(const Value& userId) { return SameUser(GetWorldInfo()["open_user_id"], userId); }

// True for branch type 2, which GetLiveLessonData treats as a large class without a group list. A
// missing or non-numeric branch type gives false.
bool IsGroupClass() { return GetWorldInfo()["branch_type"].ToInteger() == 2; }

// Takes names, entity ids and states fresh from the world, and groups, flowers, voice, speak and
// mode from the old entry of the same user id. A student who is gone from the world drops out with
// those states; on his return only his flowers come back, from FlowersGiven.
const std::vector<LiveLessonStudent>& GetPlayers() {
  Classroom& room = Room();
  // Points into the old vector, so room.students must stay untouched until the loop is over. With
  // a repeated id the first entry wins, as emplace does not overwrite.
  std::unordered_map<std::string, const LiveLessonStudent*> before;
  before.reserve(room.students.size());
  for (const LiveLessonStudent& student : room.students)
    before.emplace(student.userid.ToString(), &student);

  std::vector<LiveLessonStudent> rebuilt;
  const std::vector<PlayerView> players = room.source ? room.source() : PlayersOfTheClient();
  rebuilt.reserve(players.size());
  for (const PlayerView& player : players) {
    const Value& info = player.playerInfo["userinfo"];
    // A player without user info has no id to match or list, so he is left out until a later
    // rebuild finds it.
    if (info.IsNil()) continue;
    const Record user = ruz::UserInfo::Read(info);
    // The teacher's client marks his player as staff; a room record names him in any case.
    if (user["is_employee"].IsTruthy() || IsTeacher(user["id"])) continue;
    LiveLessonStudent student{.name = user["nickname"].TextOr(user["username"].TextOr()),
                              .userid = user["id"],
                              .entityId = player.entityId,
                              .state = player.playerInfo["state"].TextOr()};
    if (const auto found = before.find(student.userid.ToString()); found != before.end()) {
      const LiveLessonStudent& kept = *found->second;
      // Kept turns false into absent but leaves the number 0 alone: a voice of 0 still mutes after
      // a rebuild, while a voice of false becomes absent, which does not mute either.
      student.group = Kept(kept.group);
      student.redflower = Kept(kept.redflower);
      student.voice = Kept(kept.voice);
      student.voiceSelf = Kept(kept.voiceSelf);
      student.speak = Kept(kept.speak);
      student.mode = Kept(kept.mode);
    } else if (const auto flowers = FlowersGiven().find(student.userid.ToString());
               flowers != FlowersGiven().end()) {
      student.redflower = flowers->second;
    }
    rebuilt.push_back(std::move(student));
  }
  // Ordering by entity id makes positions independent of the order in which the world lists its
  // players. A position can still shift when somebody comes or goes: with entities 5, 8 and 9, the
  // loss of 5 moves 8 from position 2 to 1.
  std::ranges::stable_sort(rebuilt, {}, &LiveLessonStudent::entityId);
  room.students = std::move(rebuilt);
  room.built = true;
  return room.students;
}

// The first list has to come from GetPlayers itself. Until then, and again after DropStudents,
// this returns an empty list without looking at the world, so a lookup outside a room does not
// list players.
const std::vector<LiveLessonStudent>& GetStudents() {
  if (Room().built) GetPlayers();
  return Room().students;
}

// Clearing `built` matters as much as clearing the list, since GetStudents would otherwise fill it
// again at the next lookup. The flowers given are left alone for a return to the same room.
void DropStudents() {
  Room().students.clear();
  Room().built = false;
}

// A nil id finds nobody, since SameUser refuses it.
LiveLessonStudent* FindStudent(const Value& userid) {
  auto& students = Room().students;
  const auto found = std::ranges::find_if(
      students, [&](const LiveLessonStudent& student) { return SameUser(student.userid, userid); });
  return found == students.end() ? nullptr : &*found;
}

std::vector<LiveLessonStudent>& Students() { return Room().students; }

LiveLessonStudent* StudentAt(std::int64_t index) {
  auto& students = Room().students;
  if (index < 1 || index > static_cast<std::int64_t>(students.size())) return nullptr;
  return &students[static_cast<std::size_t>(index - 1)];
}

// The second argument of `apply` is the position in `userids`, not in the roster, so a caller can
// fetch the matching row of its report. Nil and unlisted ids are skipped, and an id given twice is
// applied twice. `apply` must not call anything that rebuilds the list, such as GetStudents or an
// index lookup, because the table points into the present vector.
void ForEachListed(const std::vector<Value>& userids,
                   const std::function<void(LiveLessonStudent&, std::size_t)>& apply) {
  GetStudents();
  auto& students = Room().students;
  std::unordered_map<std::string, LiveLessonStudent*> byId;
  byId.reserve(students.size());
  // The first listed student of an id answers for it.
  for (LiveLessonStudent& student : students) byId.emplace(student.userid.ToString(), &student);
  for (std::size_t i = 0; i < userids.size(); ++i) {
    if (userids[i].IsNil()) continue;
    if (const auto found = byId.find(userids[i].ToString()); found != byId.end())
      apply(*found->second, i);
  }
}

std::optional<std::int64_t> GetStudentIndexByUserId(const Value& userid) {
  const auto& students = GetStudents();
  for (std::size_t i = 0; i < students.size(); ++i) {
    if (SameUser(students[i].userid, userid)) return static_cast<std::int64_t>(i + 1);
  }
  return std::nullopt;
}

std::optional<std::int64_t> GetStudentEntityIdByUserId(const Value& userid) {
  const auto index = GetStudentIndexByUserId(userid);
  if (!index) return std::nullopt;
  // StudentAt does not rebuild, so the index just found still fits the list and the result is not
  // null.
  return StudentAt(*index)->entityId;
}

// Empty in three cases that the caller cannot tell apart: not listed, not grouped, or a group that
// is no integer.
std::optional<std::int64_t> GetStudentGroupByUserId(const Value& userid) {
  const auto index = GetStudentIndexByUserId(userid);
  if (!index) return std::nullopt;
  // A group list may give the group as text.
  return StudentAt(*index)->group.ToInteger();
}

std::map<std::string, std::int64_t> GetRedFlowers() {
  std::map<std::string, std::int64_t> flowers;
  for (const LiveLessonStudent& student : GetStudents())
    flowers[student.userid.ToString()] = student.redflower.ToInteger().value_or(0);
  return flowers;
}

// Holds copies of the students, so a change made to the result does not reach the roster.
std::vector<Group> GetGroups() {
  std::vector<Group> groups;
  for (const LiveLessonStudent& student : GetStudents()) {
    if (student.group.IsNil()) continue;
    auto found = std::ranges::find_if(groups, [&](const Group& group) {
      // Compared as text, so a group 2 set by a grouping and a group "2" from the service are one
      // group.
      return group.group.ToString() == student.group.ToString();
    });
    if (found == groups.end()) {
      groups.push_back({.group = student.group});
      // push_back may move the vector's storage, so the iterator is taken anew.
      found = std::prev(groups.end());
    }
    found->students.push_back(student);
  }
  std::ranges::sort(groups, [](const Group& a, const Group& b) {
    const auto x = a.group.ToNumber();
    const auto y = b.group.ToNumber();
    // Numbers are compared as numbers, which puts group 2 before group 10; as text, 10 would come
    // first.
    if (x && y) return *x < *y;
    return a.group.ToString() < b.group.ToString();
  });
  return groups;
}

// The counterpart of GetGroups: on the same roster, each listed student is in exactly one of the
// two results.
std::vector<LiveLessonStudent> GetOtherStudents() {
  std::vector<LiveLessonStudent> others;
  for (const LiveLessonStudent& student : GetStudents()) {
    if (student.group.IsNil()) others.push_back(student);
  }
  return others;
}

// Groups 1, 2 and 4 give 2, because the count stops at the missing 3; without a group 1 the result
// is 0.
std::int64_t CountNumberedGroups() {
  const std::vector<Group> groups = GetGroups();
  std::int64_t count = 0;
  while (std::ranges::any_of(groups, [&](const Group& group) {
    return group.group.ToNumber() == static_cast<double>(count + 1);
  })) {
    ++count;
  }
  return count;
}

namespace {

constexpr std::chrono::seconds kGroupsAgain{10};

}  // namespace

// Asks for the room's groups and writes them onto the listed students. No answer (status 0) or a
// fault such as 503 starts a repeat that ends with a success or on leaving the lesson; a refusal
// such as 403 is only shown.
void GetLiveLessonData() {
  if (IsGroupClass()) {
    log::Info(kTag, "a large class has no group list");
    return;
  }
  Room().groupsUnderWay = true;
  api::Send({.url = "/class-room/get-group", .query = Record{{"room_id", GetWorldInfo()["id"]}}},
            Room().lifetime.Bind([](const api::Response& answer) {
              Classroom& room = Room();
              room.groupsUnderWay = false;
              if (!answer.Succeeded()) {
                // Each pupil would show as ungrouped here until the next entrance.
                if ((answer.status == 0 || answer.status >= 500) && !room.groupsAgain.IsActive()) {
                  room.groupsAgain.Start(
                      [] {
                        if (!IsInLiveLesson()) return Room().groupsAgain.Stop();
                        // A request still on its way is left to finish, so the repeats do not pile
                        // up.
                        if (!Room().groupsUnderWay) GetLiveLessonData();
                      },
                      kGroupsAgain);
                }
                if (!answer.config.quiet) ShowFailure(answer);
                return;
              }
              room.groupsAgain.Stop();
              const List& rows = answer.data["data"].Items();
              std::vector<Value> ids;
              ids.reserve(rows.size());
              for (const Value& row : rows) ids.push_back(row["user_id"]);
              // Looked up in the list of this moment, which a relayed command may have rebuilt.
              GetStudents();
              for (const Value& row : rows) {
                // FindStudent does not rebuild, so the one rebuild above serves all rows. Rows of
                // students who are not in the room are passed over, and students without a row
                // keep the group they had.
                if (LiveLessonStudent* student = FindStudent(row["user_id"]))
                  student->group = row["group"];
              }
              // Raised only by a list with rows; an empty one leaves the flag as it was.
              if (!rows.empty()) Room().ifGroupedFlag = true;
              RefreshPage("right");
              // Opened again, the group toggle shows the group page once there are groups.
              if (const AdaptWindow open = OpenGroupPage(); open.IsVisible()) {
                open.CloseWindow();
                ShowSubPage("group");
              }
            }));
}

namespace {

constexpr std::chrono::seconds kTeacherNameAgain{10};

}  // namespace

// Follows the pattern of GetLiveLessonData, but its repeat also stops once a name is there.
// Without a teacher id in the room record nothing is sent.
void GetTeacherName() {
  const Value teacher = GetWorldInfo()["open_user_id"];
  if (teacher.IsNil()) return;
  Room().teacherNameUnderWay = true;
  api::Send(
      {.url = "/users/profile/" + teacher.ToString()},
      Room().lifetime.Bind([](const api::Response& answer) {
        Classroom& room = Room();
        room.teacherNameUnderWay = false;
        if (!answer.Succeeded()) {
          // The video's label would name nobody for the whole lesson.
          if ((answer.status == 0 || answer.status >= 500) && !room.teacherNameAgain.IsActive()) {
            room.teacherNameAgain.Start(
                [] {
                  if (!IsInLiveLesson() || !Room().teacherName.empty())
                    return Room().teacherNameAgain.Stop();
                  if (!Room().teacherNameUnderWay) GetTeacherName();
                },
                kTeacherNameAgain);
          }
          if (!answer.config.quiet) ShowFailure(answer);
          return;
        }
        room.teacherNameAgain.Stop();
        room.teacherName = answer.data["data"]["nickname"].TextOr();
        RefreshPage("video", 200ms);
      }));
}

void CopyMatchCode() {
  Utils::Toast(host::L("匹配码复制成功"), "#00FF00");
  Use<gui::Clipboard>().SetText(GetWorldInfo()["match_code"].ToString());
}

namespace {

constexpr std::chrono::seconds kBroadcastTipsAgain{10};

// Declared ahead because the asking and the repeating call each other.
void AskForBroadcastTips();

/// Presets that found no service come once it is back, while their page is open to show them.
void KeepAskingForBroadcastTips() {
  Classroom& room = Room();
  if (room.broadcastAgain.IsActive()) return;
  room.broadcastAgain.Start(
      [] {
        Classroom& now = Room();
        // Closing the page ends the repeats but leaves broadcastMissing set, so
        // AskAgainForMissingBroadcastTips can start anew at the next opening.
        if (!now.broadcastMissing || !Window("broadcast").IsVisible())
          return now.broadcastAgain.Stop();
        if (!now.broadcastUnderWay) AskForBroadcastTips();
      },
      kBroadcastTipsAgain);
}

void AskForBroadcastTips() {
  Classroom& room = Room();
  // Set when the request goes out, not when it is answered, and not taken back on failure: further
  // calls of GetBroadcastTips, as from a redraw, send nothing. After a failure new asks come
  // through broadcastMissing.
  room.broadcastAsked = true;
  room.broadcastUnderWay = true;
  api::Send({.url = "/class-room/broads"}, room.lifetime.Bind([](const api::Response& answer) {
    Classroom& now = Room();
    now.broadcastUnderWay = false;
    if (!answer.Succeeded()) {
      // Must be set before the repeat starts, since its callback stops as soon as the flag is
      // false.
      now.broadcastMissing = true;
      // A refusal is the service's own answer: asked again at the next opening only.
      if (answer.status == 0 || answer.status >= 500) KeepAskingForBroadcastTips();
      RefreshPage("broadcast");
      if (!answer.config.quiet) ShowFailure(answer);
      return;
    }
    now.broadcastMissing = false;
    now.broadcastAgain.Stop();
    for (const Value& row : answer.data["data"].Items())
      now.broadcastTips[row["id"].ToString()] = row["content"].TextOr();
    RefreshPage("broadcast", 200ms);
  }));
}

}  // namespace

// Returns at once with what is there, so the first call usually gives an empty map; the answer
// fills the same map later and redraws the page.
const std::map<std::string, std::string>& GetBroadcastTips() {
  Classroom& room = Room();
  if (!room.broadcastAsked) AskForBroadcastTips();
  return room.broadcastTips;
}

bool BroadcastTipsMissing() { return Room().broadcastMissing; }

// Does nothing while a request is on its way, nor before the first ask has failed; the first ask
// belongs to GetBroadcastTips.
void AskAgainForMissingBroadcastTips() {
  Classroom& room = Room();
  if (!room.broadcastMissing || room.broadcastUnderWay) return;
  AskForBroadcastTips();
}

}  // namespace tovimar::lumiko::LiveLessonBasic
