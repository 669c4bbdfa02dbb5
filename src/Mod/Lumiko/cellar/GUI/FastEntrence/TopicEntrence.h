#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The older topic-course entrance: a tab per subject that has open courses, found by asking
/// for each before the page opens: `Use<TopicEntrencePage>()`.
class TopicEntrencePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/FastEntrence/TopicEntrence.html";

  TopicEntrencePage();
  void ShowPage(const Value& bShow = {});
  /// Items {img, id, name, index} of the subject's open courses; none unless the answer's `code`
  /// is 200.
  static std::optional<List> GetCourse(std::int64_t subject_id);
  void ClosePage();

  std::optional<std::string> searchByName;
  std::string sortMethod = "默认排序";
  /// Twelve tabs {name, title, index, subject_id, show}.
  List subjects;
  AdaptWindow nowPage;

 private:
  /// The items, and whether the answer did not come at all.
  struct Fetched {
    std::optional<List> items;
    bool missing = false;
  };
  static Fetched Fetch(std::int64_t subject_id);
  void Fill(host::Page& shown);

  std::int64_t shownTab_ = 1;
  /// A subject's answer did not come while the tabs were found: its tab is hidden for want of it.
  bool probesMissing_ = false;
};

}  // namespace tovimar::lumiko
