#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

// The live-lesson classroom as the multiplayer part of the education client needs it: the room
// record, the student list of the shared world, behaviours, edit bars and the kick-out. The
// classroom's pages are not here yet.
namespace tovimar::lumiko {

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

/// `Use<LiveLessonBasic>()`.
class LiveLessonBasic {
 public:
  struct BehaviourRow {
    std::string name;
    /// Its image string.
    std::string path;
  };

  /// Of 1 to 3; null for any other id.
  static const BehaviourRow* Behaviour(int id);
  /// Whether two user ids are the same, one a number and the other its text.
  static bool SameUser(const Value& a, const Value& b);

  /// While a live-lesson room world is loaded.
  static bool IsInLiveLesson();
  /// The room record of the last entry, or an empty record. Kept when the lesson ends.
  const Value& GetWorldInfo() const { return room_; }
  void SetWorldInfo(Value room) { room_ = std::move(room); }
  /// Whether the signed-in user opened the room, and so teaches it.
  bool GetIdentity() const;
  /// Whether the room names that user id as its teacher.
  bool IsTeacher(const Value& userId) const;

  /// Rebuilds the student list from the shared world, keeping each student's states.
  const std::vector<Student>& GetPlayers();
  const std::vector<Student>& GetStudents();
  /// 1-based.
  std::optional<std::int64_t> GetStudentIndexByUserId(const Value& userid) const;
  std::optional<std::int64_t> GetStudentEntityIdByUserId(const Value& userid) const;
  std::optional<std::int64_t> GetStudentGroupByUserId(const Value& userid) const;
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

 private:
  Value room_ = Record{};
  std::vector<Student> students_;
  bool everyoneMaySpeak_ = true;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
