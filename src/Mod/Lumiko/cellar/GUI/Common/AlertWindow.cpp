/*
 * Shows one alert at a time and runs the answer given to it. Both openers end in Create, which
 * refuses or builds the alert, puts the one on screen into the queue and calls Open; Open fills
 * the page and binds its two buttons to Press. Press goes through RemoveWindow, which brings back
 * the oldest queued alert, before the callback runs. data_ describes the alert in front, while
 * pages_ holds those waiting behind it.
 */
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko {
namespace {

constexpr double kButtonWidth = 155;
constexpr double kButtonHeight = 85;
constexpr int kAlertZOrder = 999;

/// Both layouts cover the design canvas, 60 units below the centred place.
ShowRecord ShowRecordOf(AlertWindow::Layout type) {
  return {.url = type == AlertWindow::Layout::Type1 ? AlertWindow::kUrl1 : AlertWindow::kUrl2,
          .alignment = "_ct",
          .left = -960,
          .top = -480,
          .width = kDesignSize.width,
          .height = kDesignSize.height,
          .zorder = kAlertZOrder,
          .rootParent = true,
          .name = AlertWindow::kPageName};
}

std::string ButtonStyle(const AlertButton& button) {
  return fmt::format("width: {}px; height: {}px; background: url({})", button.width, button.height,
                     button.url);
}

}  // namespace

AlertButton AlertWindow::DefaultConfirmButton() {
  return {atlas::GetIconUrl("common2", "friend_btn_y.png"), kButtonWidth, kButtonHeight};
}

AlertButton AlertWindow::DefaultCancelButton() {
  return {atlas::GetIconUrl("common2", "friend_btn_n.png"), kButtonWidth, kButtonHeight};
}

void AlertWindow::Create(Layout type, Request request) {
  if (!request.title || !request.content) {
    return log::Info("AlertWindow", "AlertWindow:CreateWindow param error");
  }
  Data data{.type = type,
            .title = *std::move(request.title),
            .content = *std::move(request.content),
            .confirm_callback = std::move(request.confirm),
            .cacenl_callback = std::move(request.cancel),
            .confirm_btn_info = request.confirmButton.value_or(DefaultConfirmButton()),
            .cancel_btn_info = request.cancelButton.value_or(DefaultCancelButton())};
  if (IsShowing()) {
    // Opening A, B and C in turn queues A and then B, so closing C shows A again, and closing A
    // shows B. The window is closed directly here because RemoveWindow would open a queued alert.
    pages_.push_back(data_);
    std::exchange(currentWindow_, {}).CloseWindow();
  } else if (showing_) {
    // Another road (a world or an account left) closed the alert in front: those queued behind
    // it were asked on that road, and their answers would act for what was left.
    pages_.clear();
  }
  showing_ = false;
  Open(std::move(data));
}

bool AlertWindow::IsShowing() const {
  if (!showing_) return false;
  const auto page = currentWindow_.GetPage();
  return page && page->IsOpen();
}

void AlertWindow::Open(Data data) {
  data_ = std::move(data);
  showing_ = true;
  currentWindow_ = AdaptWindow::QuickWindow(ShowRecordOf(data_.type));
  const auto page = currentWindow_.GetPage();
  if (!page) return;
  page->SetValues({{"title", data_.title},
                   {"content", data_.content},
                   {"confirm_style", ButtonStyle(data_.confirm_btn_info)},
                   {"cancel_style", ButtonStyle(data_.cancel_btn_info)}});
  // The handlers name a member instead of carrying a callback, so a press runs what data_ holds at
  // that moment.
  page->On("confirm", [this] { Press(&Data::confirm_callback); });
  page->On("cancel", [this] { Press(&Data::cacenl_callback); });
}

void AlertWindow::Press(Callback Data::*which) {
  // A copy, because RemoveWindow may open a queued alert, and that overwrites data_. The callback
  // runs last, so an alert it opens goes in front of the restored one.
  const Callback callback = data_.*which;
  RemoveWindow();
  if (callback) callback();
}

void AlertWindow::RemoveWindow() {
  // With nothing showing, the call ends here and the queue is left alone.
  if (!std::exchange(showing_, false)) return;
  std::exchange(currentWindow_, {}).CloseWindow();
  if (pages_.empty()) return;
  Data next = std::move(pages_.front());
  pages_.pop_front();
  Open(std::move(next));
}

}  // namespace tovimar::lumiko
