#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The quick entrance beside the campus map: the entrance pages of the teaching, competition and
/// topic areas, the grade chooser over twelve school years in two semesters each, and the course
/// page of the chosen year and semester by subject: `Use<FastEntrence>()`. The counts and lists
/// stay for the run; nothing is written anywhere.
class FastEntrence {
 public:
  static constexpr char kFolder[] = "Mod/Lumiko/cellar/GUI/SmallMap/";

  struct GradeRecord {
    std::string name;
    /// The service's: school year + 1.
    std::int64_t grade = 0;
    std::int64_t semester = 0;
    std::int64_t count = 0;
  };
  static constexpr int kYears = 12;
  static constexpr int kTabs = 7;

  FastEntrence();
  /// Answers the small map's quick entrance, for as long as `owner` lives.
  void StaticInit(Lifetime& owner);

  /// Blocks while the counts load; an answer without `code` 200 changes nothing.
  void GetGradeInfo();
  /// `subject_id` is a tab 0-6; tab 0 stands for subject 2 and fills tab 2. Blocks.
  void GetSubjects(const GradeRecord& gradeInfo, std::int64_t subject_id);
  void ShowPage(const Value& index);
  void ShowCoursePage(const Value& index);
  void ShowPopupPage(const Value& index, const Value& pageIndex = {});
  void ClosePage(const Value& num = {});

  /// Year 1-12, semester 1-2.
  GradeRecord& Grade(int year, int semester) { return GradeDetails[year - 1][semester - 1]; }
  /// The stage lists: 1 and 2 the primary years 1-3 and 4-6, 3 the middle, 4 the high school;
  /// empty until the first load. They point into GradeDetails.
  const std::vector<GradeRecord*>& Stage(int index) const {
    if (index <= 2) return GradePrimary.at(index - 1);
    return index == 3 ? GradeMiddle : GradeHigh;
  }
  /// The tab's courses, tab 0-6.
  const List& Courses(int tab) const { return course_.at(tab); }

  std::array<std::array<GradeRecord, 2>, kYears> GradeDetails;
  std::array<std::vector<GradeRecord*>, 2> GradePrimary;
  std::vector<GradeRecord*> GradeMiddle;
  std::vector<GradeRecord*> GradeHigh;
  std::int64_t nowGradeIndex = 1;
  /// The record chosen last; none at start.
  const GradeRecord* nowGrade = nullptr;
  AdaptWindow page;
  AdaptWindow coursePage;
  AdaptWindow popupPage;

 private:
  void FillChooser(host::Page& shown);
  void FillCourses(host::Page& shown);
  void Choose(const Value& year, const Value& semester);

  std::array<List, kTabs> course_;
  /// The grade whose courses each tab's list holds; none before a load and after one that failed.
  std::array<const GradeRecord*, kTabs> courseGrade_{};
  std::int64_t shownTab_ = 2;
  bool courseOpened_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
