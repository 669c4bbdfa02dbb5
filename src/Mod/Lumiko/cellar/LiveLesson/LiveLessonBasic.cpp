/*
 * Keeps the live lesson's student list in step with the players of the shared world and applies to
 * it what the service and the teacher decide: groups, voices, behaviours and edit bars. GetPlayers
 * builds the list; the other methods look students up in it by user id and change them in place,
 * so a user who is not yet listed gets no mark. Answers of the service arrive later and are
 * matched against the list as it stands then. The room record decides who the teacher is and which
 * room is asked about.
 */
#include "Mod/Lumiko/cellar/LiveLesson/LiveLessonBasic.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/online/client/EntityHeadDisplay.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

// Follows the user id in the key, so user 42 keeps kick-outs under "42liveLessonKickOut", apart
// from other accounts on the device.
constexpr char kKickOutKey[] = "liveLessonKickOut";

void Toast(std::string text, std::string_view colour) {
  host::GameLogic::AddBBS(
      {.id = "CodeGlobals", .text = host::L(text), .duration = 3s, .color = std::string(colour)});
}

// Nil when nobody is signed in; SameUser then matches no one, so such a user is neither teacher
// nor student.
Value OwnId() {
  const auto& id = Use<host::UserRecord>().id;
  return id ? Value(*id) : Value();
}

Record UserOf(const ruz::PlayerInfoHolder& holder) {
  return ruz::UserInfo::Read(holder.GetPlayerInfo()["userinfo"]);
}

// A failure without a message text passes without a notice.
void ShowFailure(const api::Response& answer) {
  const std::string message = answer.data["message"].TextOr();
  if (!message.empty()) Toast(message, host::kNoticeRed);
}

}  // namespace

// Ids count from 1, so 3 reads row 2, and 0, a student's initial behaviour, gives null. The table
// is built at the first call and stays, so the pointer may be kept.
const LiveLessonBasic::BehaviourRow* LiveLessonBasic::Behaviour(int id) {
  static const std::vector<BehaviourRow> kTable = {
      {"举手", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_handsup.png")},
      {"举牌√", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_r.png")},
      {"举牌X", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_x.png")}};
  if (id < 1 || id > static_cast<int>(kTable.size())) return nullptr;
  return &kTable[id - 1];
}

// Nil equals nothing, not even nil: a room without "open_user_id" has no teacher.
bool LiveLessonBasic::SameUser(const Value& a, const Value& b) {
  if (a.IsNil() || b.IsNil()) return false;
  return a.ToString() == b.ToString();
}

bool LiveLessonBasic::IsInLiveLesson() { return Use<SystemLumiko>().isLiveLesson; }

bool LiveLessonBasic::GetIdentity() const { return IsTeacher(OwnId()); }

bool LiveLessonBasic::IsTeacher(const Value& userId) const {
  return SameUser(room_["open_user_id"], userId);
}

// Builds the new list aside, because FindStudent must still read the old one while states are
// carried over. Pointers from FindStudent and positions in the list must not be used across this
// call. Without a world the list becomes empty and the carried states are lost.
const std::vector<Student>& LiveLessonBasic::GetPlayers() {
  std::vector<Student> rebuilt;
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  const auto add = [&](const host::EntityPlayer& entity, const ruz::PlayerInfoHolder& holder) {
    const Record user = UserOf(holder);
    if (user["is_employee"].IsTruthy() || IsTeacher(user["id"])) return;
    Student student{.name = user["username"].TextOr(entity.GetUserName()),
                    .userId = user["id"],
                    .entityId = entity.GetEntityId(),
                    .state = holder.GetPlayerInfo()["state"]};
    // These marks are kept only in this list, so a rebuild without the copy would reset them to
    // their defaults. Name, entity id and state come fresh from the world.
    if (const Student* before = FindStudent(student.userId)) {
      student.behavior = before->behavior;
      student.group = before->group;
      student.voice = before->voice;
      student.ownVoice = before->ownVoice;
      student.editBarred = before->editBarred;
    }
    rebuilt.push_back(std::move(student));
  };
  if (world) {
    ruz::PlayerManager& players = world->GetPlayerManager();
    // The user's own player is taken even without "userinfo", under its entity's name; others are
    // left out until they have it.
    if (const auto& own = players.GetMainPlayer()) add(*own, *own);
    for (const auto& [name, other] : players.GetPlayers()) {
      if (other->GetPlayerInfo().Contains("userinfo")) add(*other, *other);
    }
  }
  // Makes the 1-based index independent of the order the players come in: entities 7, 3 and 5
  // become 3, 5, 7, so entity 7 has index 3. An index shifts when a player with a lower id comes
  // or goes.
  std::ranges::sort(rebuilt, {}, &Student::entityId);
  students_ = std::move(rebuilt);
  return students_;
}

const std::vector<Student>& LiveLessonBasic::GetStudents() {
  if (!students_.empty()) GetPlayers();
  return students_;
}

Student* LiveLessonBasic::FindStudent(const Value& userid) {
  const auto found = std::ranges::find_if(
      students_, [&](const Student& student) { return SameUser(student.userId, userid); });
  return found == students_.end() ? nullptr : &*found;
}

std::optional<std::int64_t> LiveLessonBasic::GetStudentIndexByUserId(const Value& userid) const {
  for (std::size_t i = 0; i < students_.size(); ++i) {
    if (SameUser(students_[i].userId, userid)) return static_cast<std::int64_t>(i + 1);
  }
  return std::nullopt;
}

std::optional<std::int64_t> LiveLessonBasic::GetStudentEntityIdByUserId(const Value& userid) const {
  const auto index = GetStudentIndexByUserId(userid);
  if (!index) return std::nullopt;
  return students_[*index - 1].entityId;
}

// None means either an unknown user or a student without a group.
std::optional<std::int64_t> LiveLessonBasic::GetStudentGroupByUserId(const Value& userid) const {
  const auto index = GetStudentIndexByUserId(userid);
  if (!index) return std::nullopt;
  return students_[*index - 1].group;
}

void LiveLessonBasic::SetHeadOnDisplay(std::int64_t entityid, int type, const Value& userid) {
  Student* student = FindStudent(userid);
  if (!student) return;
  // Recorded before the world is looked at, so the behaviour holds even when there is nothing to
  // draw it on.
  student->behavior = type;
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world) return;
  ruz::PlayerManager& players = world->GetPlayerManager();
  if (SameUser(userid, OwnId())) {
    if (const auto& own = players.GetMainPlayer()) EntityHeadDisplay::ShowDisplay(own, true, type);
  }
  if (const auto other = players.GetPlayerByEntityId(entityid)) {
    EntityHeadDisplay::ShowDisplay(other, false, type);
  }
}

void LiveLessonBasic::GetLiveLessonData() {
  if (room_["branch_type"].ToInteger() == 2) return;
  api::Send({.url = "/class-room/get-group", .query = Record{{"room_id", room_["id"]}}},
            lifetime_.Bind([this](const api::Response& answer) {
              if (!answer.Succeeded()) return ShowFailure(answer);
              for (const Value& row : answer.data["data"].Items()) {
                if (Student* student = FindStudent(row["user_id"])) {
                  // A row without a number clears the group.
                  student->group = row["group"].ToInteger();
                }
              }
            }));
}

void LiveLessonBasic::LoadCacheData(bool ifSelf) {
  api::Send({.url = "/class-room/get-info", .query = Record{{"room_id", room_["id"]}}},
            lifetime_.Bind([this, ifSelf](const api::Response& answer) {
              if (!answer.Succeeded()) return ShowFailure(answer);
              const Value& info = answer.data["data"];
              // Compared as text, so 1 and "1" both count; any other value leaves the mode alone.
              const std::string mode = info["mode"].ToString();
              if (mode == "1") host::GameLogic::RunCommand("/mode edit");
              if (mode == "0") host::GameLogic::RunCommand("/mode game");
              if (!info["voice"].IsNil()) everyoneMaySpeak_ = info["voice"].ToInteger() != 0;
              for (const Value& row : info["students"].Items()) {
                Student* student = FindStudent(row["user_id"]);
                if (!student) continue;
                student->voice =
                    static_cast<int>(row["voice"].ToInteger().value_or(student->voice));
                student->ownVoice =
                    static_cast<int>(row["own_voice"].ToInteger().value_or(student->ownVoice));
                // A missing voice keeps its former value, but a missing "edit_bar" lifts the bar.
                student->editBarred = row["edit_bar"].ToInteger() == 1;
                // Runs after the room's own mode: with mode 1 and the user barred, "/mode edit" is
                // followed by "/mode game", and the bar wins.
                if (student->editBarred && SameUser(student->userId, OwnId())) {
                  host::GameLogic::RunCommand("/mode game");
                }
              }
              if (ifSelf && everyoneMaySpeak_) log::Info("LiveLesson", "the microphone is open");
              // Must follow the loop, whose pointers it invalidates; the values just written are
              // carried over.
              GetPlayers();
            }));
}

void LiveLessonBasic::KickOut() {
  const std::string key = OwnId().ToString() + kKickOutKey;
  host::LocalData& data = Use<host::LocalData>();
  // Adds to the stored record, so bars from other rooms stay. Only the moment of the kick is
  // saved, under the match code, and before the command that leaves the room.
  Record barred = data.LoadLocalData(key, Record{}).Fields();
  barred.Set(room_["match_code"].ToString(), UnixTime());
  data.SaveLocalData(key, std::move(barred));
  host::GameLogic::RunCommand("/connectLumiko 1");
}

void LiveLessonBasic::ForcePlaymode(const Value& userid, int type, int mode) {
  // Type 1 bars and any other type lifts the mark, but only 0 also tells the user. `mode` counts
  // only then: 1 returns to editing, anything else keeps the present mode.
  if (Student* student = FindStudent(userid)) student->editBarred = type == 1;
  if (SameUser(userid, OwnId())) {
    if (type == 1) {
      Toast("你已被禁用编辑模式", host::kNoticeRed);
      host::GameLogic::RunCommand("/mode game");
    } else if (type == 0) {
      Toast("已取消禁用编辑模式", host::kNoticeGreen);
      if (mode == 1) host::GameLogic::RunCommand("/mode edit");
    }
  }
  GetPlayers();
}

void LiveLessonBasic::ChangeMode(std::string_view mode) {
  // A barred student's request is dropped without a notice. Users outside the list, such as the
  // teacher, are not held back.
  if (const Student* own = FindStudent(OwnId()); own && own->editBarred) return;
  host::GameLogic::RunCommand(fmt::format("/mode {}", mode));
  Toast(mode == "game" ? "已切换为播放模式" : "已切换为编辑模式", host::kNoticeWhite);
}

}  // namespace tovimar::lumiko
