#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::lumiko {

/// The personal centre's first tab, `Use<ProfileView>()`: its two inner tabs, the subject level
/// tree, the folding title list and the visit to the shown user's home. What it shows belongs to
/// the window (NewUserInfo); this keeps only the tab's own view state. Its operations work only
/// after the first Create.
class ProfileView {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/NewPersonalData/Profile/ProfileView.html";
  static constexpr std::string_view kUserDetail = "user_detail";
  static constexpr std::string_view kCharacterAttributes = "charater_attr";

  /// A branch of the subject tree; `id` is the service's level type of the subject.
  struct Branch {
    std::string_view text;
    std::string_view labelUrl;
    std::string_view progressStyleName;
    std::int64_t id;
  };

  /// Each call resets the inner tab, the title list and the loading flag.
  void Create();
  bool IsInited() const { return isInited; }
  /// The tab's page was built.
  void OnInit(const std::shared_ptr<host::Page>& page);
  void RefreshPage() const;
  void LoadingPage();
  void EndLoadingPage();
  void OnTabClick(std::string_view name);
  void OnChangeTitleClick();
  /// The first of the window's level records of that level type; nil for none.
  Value GetSubjectLevel(std::int64_t id) const;
  void ClickGoToHouse();

  bool isLoading = false;
  std::string selectedTabName{kUserDetail};
  bool isTitleListShow = false;
  bool isInited = false;
  std::array<Branch, 3> subjectTreeLeftList{};
  std::array<Branch, 3> subjectTreeRightList{};

 private:
  void Fill(host::Page& page) const;

  std::weak_ptr<host::Page> page_;
  /// Ends the loading state once the switched tab has been drawn.
  Timer loaded_;
};

}  // namespace tovimar::lumiko
