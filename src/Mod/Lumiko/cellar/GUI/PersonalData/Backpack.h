#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The older personal centre's backpack: the user's props by category, and using them:
/// `Use<Backpack>()`. Its lists are drawn by the personal centre's window.
class Backpack {
 public:
  static constexpr char kConfirmPage[] = "Mod/Lumiko/cellar/GUI/PersonalData/Popup/Confirm.html";
  static constexpr char kFinishPage[] = "Mod/Lumiko/cellar/GUI/PersonalData/Popup/Finish.html";

  /// Fetches the props and the categories at once, each with `params` in its query; `clear`
  /// empties the list first. A failure keeps the earlier lists.
  void GetBackpackList(const Record& params = {}, bool clear = false);
  /// The item of that `prop_id`, the last when several have it; {} for none.
  Value getItemById(const Value& id) const;
  /// Uses `num` of the item of prop `id`; the window is redrawn, and the list is not fetched.
  /// `used` runs once the service has used them; a refusal or a failure is told instead.
  void ClickItem(const Value& id, const Value& num, std::function<void()> used = {});
  void ConfirmUse();
  void Finish();
  /// The finished popup for the prop of that name.
  void Finish(const std::string& name);

  std::int64_t catTabIndex = 1;
  List catTab{Record{{"category_name", "all"}, {"id", 1}},
              Record{{"category_name", "ex"}, {"id", 2}}};
  List BackpackList;
  /// The last props asked for did not come: the window says so instead of an empty backpack.
  bool missing = false;
  bool HasDefaultValue = false;
  Value DefaultValue;
  std::optional<AdaptWindow> ConfirmUseAllPage;
  std::optional<AdaptWindow> FinishPage;

 private:
  /// After a use that got no answer: the list, asked for until one comes.
  api::WhenServiceBack afterLostUse_;
};

}  // namespace tovimar::lumiko
