#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

/// The live classroom as the rest of the client asks it: whether a lesson runs, the room last
/// entered, the student list of the shared world with each student's behaviour, group, voices and
/// edit bar, and the classroom commands that go to the whole room. The classroom's pages are not
/// here yet.
namespace tovimar::lumiko::LiveLessonBasic {

/// One player of the room who is not staff.
struct Student {
  std::string name;
  Value userId;
  std::int64_t entityId = 0;
  Value state;
  int behavior = 0;
  std::optional<std::int64_t> group;
  int voice = 1;
  int ownVoice = 1;
  bool editBarred = false;
};

struct BehaviourRow {
  std::string name;
  /// Its image string.
  std::string path;
};

/// Of 1 to 3; null for any other id.
const BehaviourRow* Behaviour(int id);
/// Whether two user ids are the same, one a number and the other its text.
bool SameUser(const Value& a, const Value& b);

/// Three numbers joined by commas, each of which may begin with "~": the only positions that the
/// classroom's events pass on to "/goto".
bool IsPosition(std::string_view text);

/// While a live-lesson room world is loaded.
bool IsInLiveLesson();
/// The room last entered (`id`, `match_code`, ...), kept after the lesson; an empty record before.
Value GetWorldInfo();
/// Whether the signed-in user opened the room, and so teaches it.
bool GetIdentity();
/// Whether the room names that user id as its teacher.
bool IsTeacher(const Value& userId);

/// Rebuilds the student list from the shared world, keeping each student's states.
const std::vector<Student>& GetPlayers();
const std::vector<Student>& GetStudents();
/// 1-based.
std::optional<std::int64_t> GetStudentIndexByUserId(const Value& userid);
std::optional<std::int64_t> GetStudentEntityIdByUserId(const Value& userid);
std::optional<std::int64_t> GetStudentGroupByUserId(const Value& userid);
Student* FindStudent(const Value& userid);

/// Only for a student: that user's own display and everybody's copy of that player.
void SetHeadOnDisplay(std::int64_t entityid, int type, const Value& userid);
/// The groups of the students, unless the room is a large class.
void GetLiveLessonData();
/// The room's saved mode and switches; `ifSelf` when the user has just come in.
void LoadCacheData(bool ifSelf);
/// Bars the room for 300 s and goes back to the main hall.
void KickOut();
void ForcePlaymode(const Value& userid, int type, int mode);
void ChangeMode(std::string_view mode);

/// "movegroup" with {`position`, `group`}: "/ruz cmd liveLesson movegroup", which moves a group of
/// the room; `position` must be three numbers joined by commas, each maybe after "~", and `group`
/// a number when given. Any other command, or other values, runs nothing. Whether it ran.
bool RunRUZCommand(std::string_view commandName, const Value& params);

}  // namespace tovimar::lumiko::LiveLessonBasic
