/*
 * Shows a list of rewards and runs a callback when it is closed. ShowPage stores the list, the
 * field names and the callback, and then either refreshes the visible window or opens a new one;
 * Rows turns the stored list into what the page displays. The page is held only weakly, so a
 * refresh after it is gone does nothing.
 */
#include "Mod/Lumiko/cellar/GUI/Common/CommonReward.h"

namespace tovimar::lumiko {
namespace {

const ShowRecord kMainPage{.url = CommonReward::kUrl,
                           .alignment = "_ct",
                           .left = -960,
                           .top = -540,
                           .width = kDesignSize.width,
                           .height = kDesignSize.height,
                           .zorder = 1,
                           .rootParent = true,
                           .name = CommonReward::kPageName};

const Value& Field(const Value& item, const std::optional<std::string>& given,
                   std::string_view fallback) {
  return item[given ? std::string_view(*given) : fallback];
}

}  // namespace

List CommonReward::Rows() const {
  List rows;
  for (const Value& item : rewardList_.Items()) {
    const Value& category = Field(item, fields_.categoryField, "category");
    // Missing texts become empty and a missing count becomes one: a count of 5 reads "x5", none at
    // all reads "x1".
    rows.emplace_back(Record{
        {"thumbnail", Field(item, fields_.thumbnailField, "thumbnail").ToText().value_or("")},
        {"name", Field(item, fields_.nameField, "name").ToText().value_or("")},
        {"category", category},
        {"count",
         fmt::format("x{}", Field(item, fields_.countField, "count").ToText().value_or("1"))},
        {"isSkin", category.ToInteger() == kSkinCategory}});
  }
  return rows;
}

void CommonReward::ShowPage(const Value& data, RewardFields fields,
                            std::function<void()> closeCallback) {
  rewardList_ = data;
  fields_ = std::move(fields);
  closeCallback_ = std::move(closeCallback);
  if (ui_ && ui_->IsVisible()) return RefreshPage();

  ui_ = AdaptWindow::QuickWindow(kMainPage);
  const auto page = ui_->GetPage();
  if (!page) return;
  page->On("close", [this] { ClosePage(); });
  // Must come before RefreshPage, which finds the page through the pointer stored here.
  OnPageInit(page);
  RefreshPage();
}

void CommonReward::RefreshPage() {
  const auto page = pageCtrl_.lock();
  if (!page) return;
  page->SetValue("rewardRows", Rows());
}

void CommonReward::ClosePage() {
  // ui_ is emptied before the callback runs, so a ShowPage called from there opens a new window.
  if (ui_) std::exchange(ui_, std::nullopt)->CloseWindow();
  if (closeCallback_) {
    // Held here: the callback may show the dialog again, which replaces it.
    const auto callback = closeCallback_;
    callback();
  }
}

}  // namespace tovimar::lumiko
