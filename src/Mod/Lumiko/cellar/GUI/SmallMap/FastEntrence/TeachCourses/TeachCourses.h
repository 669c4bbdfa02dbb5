#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The teaching area's catalogue: twelve grade cards (school years 1 to 6, each semester) with
/// their course counts, and the courseware page whose subject tabs list the courses of one year
/// and semester: `Use<TeachCourses>()`. Grades here are page grades (the school year); the
/// service's are one more.
class TeachCourses {
 public:
  static constexpr char kMainPage[] =
      "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TeachCourses/TeachMain.html";
  static constexpr char kCoursewarePage[] =
      "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TeachCourses/TeachCourseware.html";
  static constexpr int kCoursewarePageId = 4;
  static constexpr char main_icons_path[] = "lumiko/image/textures/smallmap/teach/mainicons.png";
  static constexpr char courseware_icons_path[] =
      "lumiko/image/textures/smallmap/teach/coursewareicons.png";
  static constexpr char background_path[] = "lumiko/image/textures/smallmap/teach/background.png";
  static constexpr char courseware_background_path[] =
      "lumiko/image/textures/smallmap/teach/coursewarebackground.png";

  TeachCourses();

  /// The icon's image string; "" for an id without a row.
  static std::string GetTeachCoursesIconPathStr(const Value& id);
  /// Dots `{index, x}` for `pointsCount` screens, `distance` apart, centred in `divWidth`.
  static List GetPagePoints(std::int64_t pointsCount, std::int64_t distance, std::int64_t divWidth);

  void ShowPage(int id);
  void TurnOffAllPage();
  /// Loads the counts into the cards and refreshes `page` when they are in.
  void GetGradeList(const AdaptWindow& page);
  /// `grade` is the service's; `subject` the tab's position, which is its subject id.
  void GetCoursewares(std::int64_t grade, std::int64_t semester, std::int64_t subject);
  void CleanAllCoursewares();
  /// `name` and `wevora_project_id` of the course in the shown tab's list.
  std::optional<std::pair<Value, Value>> GetCoursewareUniqueness(const Value& id) const;

  /// Fills the grade map that the entrance opened.
  void BindMainPage(const AdaptWindow& window);

  /// A grade card: a school year's semester and how many courses it has.
  struct GradeCard {
    std::string tips_url;
    std::string desc;
    std::int64_t count = 0;
    std::string cover_url;
    /// Its place among the twelve, from 1.
    std::int64_t sort_index = 0;
    /// The page grade and the semester, once the service has counted the card.
    std::optional<std::int64_t> grade;
    std::optional<std::int64_t> semester;
  };
  /// The twelve cards, the first semester of each year first.
  std::vector<GradeCard> grade_list;
  /// Six tabs {name, title, index, subject_id, show, course}.
  List subjects;
  static const std::vector<std::string> grade_matrix;
  static const std::vector<std::string> semester_matrix;

  std::int64_t Clicked_Grade = 1;
  std::int64_t Clicked_Semester = 1;
  std::int64_t courseware_last_click_index = 1;
  AdaptWindow TeachCoursesPage;
  AdaptWindow ui;
  std::vector<AdaptWindow> pagePackage;

 private:
  void FillMain(host::Page& page);
  void FillCourseware(host::Page& page);
  void ShowTab(std::int64_t position);
  void Enter(const Value& id);

  AdaptWindow main_;
  /// Whether the service has counted the cards in this run, and whether the last count failed
  /// before it ever had.
  bool counted_ = false;
  bool countsMissing_ = false;
  /// The tabs whose last load failed, by position - 1.
  std::array<bool, 6> missing_{};
  /// How many loads of each tab have been asked for, by position - 1.
  std::array<std::int64_t, 6> asked_{};
  std::int64_t screen_ = 1;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
