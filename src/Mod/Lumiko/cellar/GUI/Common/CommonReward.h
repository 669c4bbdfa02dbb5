#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The names of the fields of a reward item that hold what the dialog shows. Callers that pass the
/// service's records as they come name them ("prop_icon", "title", "prop_category_id",
/// "pre_num"); a name not given is read under the default.
struct RewardFields {
  std::optional<std::string> thumbnailField;
  std::optional<std::string> nameField;
  std::optional<std::string> categoryField;
  std::optional<std::string> countField;
};

/// The full-screen dialog that lists what was just received: `Use<CommonReward>()`. Opening it
/// while it is open shows the new list in the same window.
class CommonReward {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/Common/CommonReward.html";
  static constexpr char kPageName[] = "CommonReward";
  /// The prop category of a skin, whose picture is drawn as a figure rather than an icon.
  static constexpr std::int64_t kSkinCategory = 3;

  /// Replaces the list, the field names and the close callback, a missing callback included.
  void ShowPage(const Value& data, RewardFields fields = {},
                std::function<void()> closeCallback = {});
  /// Shows the stored state again, when the page is known.
  void RefreshPage();
  /// Closes the dialog if it is open and then, in any case, runs the stored close callback.
  void ClosePage();
  /// The page calls this as it is made.
  void OnPageInit(const std::shared_ptr<host::Page>& page) { pageCtrl_ = page; }

  bool IsOpen() const { return ui_.has_value(); }
  /// The rows that the page shows: `thumbnail`, `name`, `category`, `count` and `isSkin`.
  List Rows() const;

 private:
  Value rewardList_;
  RewardFields fields_;
  std::function<void()> closeCallback_;
  std::optional<AdaptWindow> ui_;
  std::weak_ptr<host::Page> pageCtrl_;
};

}  // namespace tovimar::lumiko
