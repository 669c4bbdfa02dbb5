#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

// The first generation of the campus's course pages, kept beside the newer catalogue: the main
// and competition entrances, the system-course entrance with its grade chooser, and the course list
// of one grade and semester, cut into pages of 8 here. Every request waits for its answer before
// the page opens.
namespace tovimar::lumiko {

class MainEntrencePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/FastEntrence/MainEntrence.html";
  /// The flag has no effect: every call opens the page.
  void ShowPage(const Value& bShow = {});
  void ClosePage();
  AdaptWindow nowPage;
};

class CompeteEntrencePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/FastEntrence/CompeteEntrence.html";
  void ShowPage(const Value& bShow = {});
  void ClosePage();
  AdaptWindow nowPage;
};

class SystemEntrencePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/FastEntrence/SystemEntrence.html";
  void ShowPage(const Value& bShow = {});
  /// Closes the course list and the window handed to the grade chooser.
  void ClosePage();
};

class SystemEntranceChoosePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/FastEntrence/SystemEntranceChoose.html";

  struct GradeRecord {
    std::string name;
    std::int64_t index = 0;
    std::int64_t grade_id = 0;
    std::int64_t semester_id = 0;
    std::int64_t open = 0;
  };
  using Pages = std::vector<std::vector<GradeRecord>>;

  SystemEntranceChoosePage();
  /// `school` is "primary", "middle" or "high".
  void ShowPage(const Value& bShow, const std::string& school, std::int64_t page = 1,
                const AdaptWindow& last_ctrl = {});

  std::map<std::string, Pages, std::less<>> GradeDetails;
  std::string school;
  std::int64_t page = 1;
  AdaptWindow last_ctrl;
  bool hasLastCtrl = false;
  /// The chooser shown last, for the catalogue to close with the world it lay over.
  AdaptWindow window;

 private:
  /// Opens the grades of the school shown that the counts give courses.
  void TakeCounts(const api::Response& answer);
  void Fill(host::Page& shown) const;

  /// The counts came once in this run: the open grades are known.
  bool counted_ = false;
  /// The counts did not come and never had: every grade is shut for want of them.
  bool countsMissing_ = false;
  /// While the chooser says so.
  api::AskWhileOpen countsAgain_;
  /// The counts it asked for are on their way: it asks again only once they are in.
  bool countsOnTheWay_ = false;
  Lifetime lifetime_;
};

class SystemLevelPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/FastEntrence/SystemLevel.html";
  static constexpr std::int64_t maxItemPerPage = 8;

  SystemLevelPage();
  void ShowPage(const Value& bShow, std::int64_t grade_id, std::int64_t semester_id,
                std::int64_t page = 1);
  /// The items of page `page` of the subject's open courses; none when the answer is not a 200
  /// with courses, or when the page lies beyond the last item. Sets `total_courses`, to 0
  /// when no answer came.
  std::optional<List> GetLevels(std::int64_t grade_id, std::int64_t semester_id,
                                std::int64_t subject_id);
  /// Every open course of the subject, or none, as the tabs are probed.
  std::optional<List> GetAllLevels(std::int64_t grade_id, std::int64_t semester_id,
                                   std::int64_t subject_id);

  std::int64_t grade_id = 0;
  std::int64_t semester_id = 0;
  std::int64_t page = 1;
  List courses;
  std::int64_t total_courses = 0;
  std::int64_t last_clicked_index = 1;
  /// Seven tabs {name, title, index, subject_id, show}.
  List subjects;
  AdaptWindow nowPage;

 private:
  void Fill(host::Page& shown);
  void ShowTab(std::int64_t index, std::int64_t toPage);

  /// Whether the last answer of the service for a list did not come, and whether the list shown
  /// is one of those.
  bool answerMissing_ = false;
  bool coursesMissing_ = false;
};

}  // namespace tovimar::lumiko
