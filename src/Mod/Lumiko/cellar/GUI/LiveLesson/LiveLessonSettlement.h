#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

// The end of a lesson: the teacher's results with a grade for each student, the commit that
// opens every student's own settlement page, the dismissal and the class-over count-down.
namespace tovimar::lumiko::LiveLessonSettlement {

inline constexpr std::int64_t kExitTime = 300;

/// One row of the teacher's settlement page.
struct ResultRow {
  Value user_id;
  std::string nickname;
  std::string rate_of_learn;
  std::string accuracy;
  /// With at most two decimals; none where nothing was answered right.
  std::optional<double> rank;
  /// The service's place, or "——".
  std::string group_rank;
  std::int64_t reward_num = 0;
  std::string rate;
};

/// "SSS", "SS", "S", "A" or "B" for a student record of the class-over answer whose `reward_num`
/// holds the red flowers; `groups` is the number of numbered groups of the roster.
std::string CalculateGrade(const Value& record, std::int64_t groups);
/// The integer part of r x 100 and "%", computed so that 29/100 reads 29%; "——" when there is
/// nothing to count.
std::string PercentText(std::int64_t part, std::int64_t whole);

std::string GetIconPath(std::string_view name);
/// Once per count-down: the room closes 300 s later and the user goes back to the main hall.
void ClassOverTimer();
/// Whether the count-down runs, and its seconds left.
bool IsClassOver();
/// Stops the count-down; the teacher of `room`, the record of the room just left, leaves it.
void LeaveLiveLesson(const Value& room);
/// Ends the class at the service, once; `dismissed` runs when the service has it over.
void ClassDismissed(std::function<void()> dismissed = {});
void TeacherSettlement();
void CommitSettlementResult();
/// For a student, one request at a time.
void StudentSettlement();
void ShareLogic(std::string_view url);
void ShowTeacherSettlementPage();
void ShowStudentSettlementPage();
void ShowChangeRate(const Value& userid);
void ChangeGradePageSpecialClose();

}  // namespace tovimar::lumiko::LiveLessonSettlement
