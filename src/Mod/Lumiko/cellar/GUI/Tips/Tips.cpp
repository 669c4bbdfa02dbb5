#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"

namespace tovimar::lumiko {
namespace {

constexpr auto kShown = 3000ms;
constexpr int kZOrder = 35;

}  // namespace

void Tips::ShowPage(const std::string& content) {
  ClosePage();
  window_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, kZOrder, "Tips"));
  if (const auto page = window_->GetPage()) page->SetValue("content", content);
  timer_ = Timer::After(kShown, [this] { ClosePage(); });
}

void Tips::ClosePage() {
  timer_.Stop();
  if (window_) std::exchange(window_, std::nullopt)->CloseWindow();
}

}  // namespace tovimar::lumiko
