#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The topic area's catalogue: courses by subject and, within one, by package; only open courses
/// are listed: `Use<TopicCourse>()`. Each opening starts from an empty cache, so every opening
/// shows the service's current catalogue.
class TopicCourse {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TopicCourse.html";
  static constexpr char kMsgBox[] =
      "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TopicCourses/MsgBox.html";

  struct Package {
    /// {id, name, cover_url, description}
    Record packageInfo;
    /// {package_id, id, wevora_project_id, img, name, index, description}
    List coursesInfo;
  };

  void ShowPage(const Value& index);
  void ClosePage();
  /// Loads the subject (by default the current one) under the current tab.
  void GetCourseAPI(std::optional<std::int64_t> subject_id = std::nullopt);
  /// 0 every course of the current subject, n those of its n-th package. Starts a load and gives
  /// an empty list while the subject is not loaded.
  List GetCourse(const Value& subject_id, std::int64_t type_index);
  /// "全部" and one tab per package of the current subject.
  List GetClassiFications() const;
  Record GetPackageInfo(const Value& package_id) const;
  /// "" for a name of neither atlas.
  static std::string GetIconUrl(std::string_view name);
  void ShowMsgBox(std::string title, std::string content, std::function<void()> callback);

  /// Twelve tabs {name, title, subject_id, show, index}.
  List subjects;
  /// Tab position -> the subject's packages.
  std::map<std::int64_t, std::vector<Package>> coursesInfo;
  AdaptWindow nowPage;
  AdaptWindow msgBoxPage;
  std::int64_t lastClickIndex = 1;
  std::optional<std::int64_t> lastClickSubjectId;
  std::string searchByName;
  std::string sortMethod = "默认排序";
  struct BoxMsg {
    std::string title;
    std::string content;
    std::function<void()> callback;
  } box_msg;

 private:
  void Fill(host::Page& page);

  std::int64_t classification_ = 0;
  /// Tab positions whose last load failed.
  std::set<std::int64_t> missing_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
