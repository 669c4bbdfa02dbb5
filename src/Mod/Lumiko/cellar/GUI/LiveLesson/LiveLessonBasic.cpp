#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/online/client/EntityHeadDisplay.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::LiveLessonBasic {
namespace {

constexpr char kKickOutKey[] = "liveLessonKickOut";

/// What the classroom keeps between calls: `Use<Classroom>()`.
struct Classroom {
  std::vector<Student> students;
  bool everyoneMaySpeak = true;
  Lifetime lifetime;
};

void Toast(std::string text, std::string_view colour) {
  host::GameLogic::AddBBS(
      {.id = "CodeGlobals", .text = host::L(text), .duration = 3s, .color = std::string(colour)});
}

Value OwnId() {
  const auto& id = Use<host::UserRecord>().id;
  return id ? Value(*id) : Value();
}

Record UserOf(const ruz::PlayerInfoHolder& holder) {
  return ruz::UserInfo::Read(holder.GetPlayerInfo()["userinfo"]);
}

void ShowFailure(const api::Response& answer) {
  const std::string message = answer.data["message"].TextOr();
  if (!message.empty()) Toast(message, host::kNoticeRed);
}

}  // namespace

const BehaviourRow* Behaviour(int id) {
  static const std::vector<BehaviourRow> kTable = {
      {"举手", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_handsup.png")},
      {"举牌√", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_r.png")},
      {"举牌X", atlas::GetIconUrl("liveLesson", "live_lesson_studentsection_x.png")}};
  if (id < 1 || id > static_cast<int>(kTable.size())) return nullptr;
  return &kTable[id - 1];
}

bool SameUser(const Value& a, const Value& b) {
  if (a.IsNil() || b.IsNil()) return false;
  return a.ToString() == b.ToString();
}

bool IsPosition(std::string_view text) {
  static const Pattern kPosition("^~?%-?%d+%.?%d*,%s*~?%-?%d+%.?%d*,%s*~?%-?%d+%.?%d*$");
  return kPosition.FoundIn(text);
}

bool IsInLiveLesson() { return Use<SystemLumiko>().isLiveLesson; }

Value GetWorldInfo() {
  const Value& room = Use<SystemLumiko>().LiveLessonData;
  return room.IsRecord() ? room : Value(Record());
}

bool GetIdentity() { return IsTeacher(OwnId()); }

bool IsTeacher(const Value& userId) { return SameUser(GetWorldInfo()["open_user_id"], userId); }

const std::vector<Student>& GetPlayers() {
  std::vector<Student> rebuilt;
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  const auto add = [&](const host::EntityPlayer& entity, const ruz::PlayerInfoHolder& holder) {
    const Record user = UserOf(holder);
    if (user["is_employee"].IsTruthy() || IsTeacher(user["id"])) return;
    Student student{.name = user["username"].TextOr(entity.GetUserName()),
                    .userId = user["id"],
                    .entityId = entity.GetEntityId(),
                    .state = holder.GetPlayerInfo()["state"]};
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
    if (const auto& own = players.GetMainPlayer()) add(*own, *own);
    for (const auto& [name, other] : players.GetPlayers()) {
      if (other->GetPlayerInfo().Contains("userinfo")) add(*other, *other);
    }
  }
  std::ranges::sort(rebuilt, {}, &Student::entityId);
  Use<Classroom>().students = std::move(rebuilt);
  return Use<Classroom>().students;
}

const std::vector<Student>& GetStudents() {
  if (!Use<Classroom>().students.empty()) GetPlayers();
  return Use<Classroom>().students;
}

Student* FindStudent(const Value& userid) {
  const auto found = std::ranges::find_if(Use<Classroom>().students, [&](const Student& student) {
    return SameUser(student.userId, userid);
  });
  return found == Use<Classroom>().students.end() ? nullptr : &*found;
}

std::optional<std::int64_t> GetStudentIndexByUserId(const Value& userid) {
  for (std::size_t i = 0; i < Use<Classroom>().students.size(); ++i) {
    if (SameUser(Use<Classroom>().students[i].userId, userid))
      return static_cast<std::int64_t>(i + 1);
  }
  return std::nullopt;
}

std::optional<std::int64_t> GetStudentEntityIdByUserId(const Value& userid) {
  const auto index = GetStudentIndexByUserId(userid);
  if (!index) return std::nullopt;
  return Use<Classroom>().students[*index - 1].entityId;
}

std::optional<std::int64_t> GetStudentGroupByUserId(const Value& userid) {
  const auto index = GetStudentIndexByUserId(userid);
  if (!index) return std::nullopt;
  return Use<Classroom>().students[*index - 1].group;
}

void SetHeadOnDisplay(std::int64_t entityid, int type, const Value& userid) {
  Student* student = FindStudent(userid);
  if (!student) return;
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

void GetLiveLessonData() {
  if (GetWorldInfo()["branch_type"].ToInteger() == 2) return;
  api::Send({.url = "/class-room/get-group", .query = Record{{"room_id", GetWorldInfo()["id"]}}},
            Use<Classroom>().lifetime.Bind([](const api::Response& answer) {
              if (!answer.Succeeded()) return ShowFailure(answer);
              for (const Value& row : answer.data["data"].Items()) {
                if (Student* student = FindStudent(row["user_id"])) {
                  student->group = row["group"].ToInteger();
                }
              }
            }));
}

void LoadCacheData(bool ifSelf) {
  api::Send({.url = "/class-room/get-info", .query = Record{{"room_id", GetWorldInfo()["id"]}}},
            Use<Classroom>().lifetime.Bind([ifSelf](const api::Response& answer) {
              if (!answer.Succeeded()) return ShowFailure(answer);
              const Value& info = answer.data["data"];
              const std::string mode = info["mode"].ToString();
              if (mode == "1") host::GameLogic::RunCommand("/mode edit");
              if (mode == "0") host::GameLogic::RunCommand("/mode game");
              if (!info["voice"].IsNil())
                Use<Classroom>().everyoneMaySpeak = info["voice"].ToInteger() != 0;
              for (const Value& row : info["students"].Items()) {
                Student* student = FindStudent(row["user_id"]);
                if (!student) continue;
                student->voice =
                    static_cast<int>(row["voice"].ToInteger().value_or(student->voice));
                student->ownVoice =
                    static_cast<int>(row["own_voice"].ToInteger().value_or(student->ownVoice));
                student->editBarred = row["edit_bar"].ToInteger() == 1;
                if (student->editBarred && SameUser(student->userId, OwnId())) {
                  host::GameLogic::RunCommand("/mode game");
                }
              }
              if (ifSelf && Use<Classroom>().everyoneMaySpeak)
                log::Info("LiveLesson", "the microphone is open");
              GetPlayers();
            }));
}

void KickOut() {
  const std::string key = OwnId().ToString() + kKickOutKey;
  host::LocalData& data = Use<host::LocalData>();
  Record barred = data.LoadLocalData(key, Record{}).Fields();
  barred.Set(GetWorldInfo()["match_code"].ToString(), UnixTime());
  data.SaveLocalData(key, std::move(barred));
  host::GameLogic::RunCommand("/connectLumiko 1");
}

void ForcePlaymode(const Value& userid, int type, int mode) {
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

void ChangeMode(std::string_view mode) {
  if (const Student* own = FindStudent(OwnId()); own && own->editBarred) return;
  host::GameLogic::RunCommand(fmt::format("/mode {}", mode));
  Toast(mode == "game" ? "已切换为播放模式" : "已切换为编辑模式", host::kNoticeWhite);
}

bool RunRUZCommand(std::string_view commandName, const Value& params) {
  if (commandName != "movegroup") return false;
  const std::string position = params["position"].TextOr();
  // Both become options of a command line that every client of the room runs.
  if (!IsPosition(position)) return false;
  const Value& group = params["group"];
  const auto number = group.ToInteger();
  if (!group.IsNil() && !number) return false;
  // Without a group of its own the caller's group moves, which the room's student list knows.
  std::string line = "/ruz cmd liveLesson movegroup";
  if (number) line += fmt::format(" -group={}", *number);
  return host::GameLogic::RunCommand(line + " -position=" + position);
}

}  // namespace tovimar::lumiko::LiveLessonBasic
