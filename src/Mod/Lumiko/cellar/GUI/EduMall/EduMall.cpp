/*
 * Opens a page that lists the presents in payPresents, replacing one already open, and builds its
 * rows anew from that list on each refresh.
 */
#include "Mod/Lumiko/cellar/GUI/EduMall/EduMall.h"

namespace tovimar::lumiko {
namespace {

constexpr int kPresentZOrder = 33;

List PresentRows(const std::vector<EduMall::Present>& presents) {
  List rows;
  for (const EduMall::Present& present : presents) {
    rows.emplace_back(Record{{"index", present.index},
                             {"icon_url", present.icon_url},
                             {"name", present.name},
                             {"num", fmt::format("x{}", present.num)}});
  }
  return rows;
}

}  // namespace

void EduMall::ShowpagePresent() {
  ClosePresent();
  windowPresent = AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(kPresentPage, kPresentZOrder, "EduMallPresent"));
  const auto page = windowPresent->GetPage();
  if (!page) return;
  page->On("close_present", [this] { ClosePresent(); });
  // The handler is given to the page itself, so a strong pointer captured in it could keep the
  // page alive through its own handler.
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) shown->SetValue("presentRows", PresentRows(payPresents));
  });
}

void EduMall::ClosePresent() {
  // Does nothing when no window is held, so ShowpagePresent can call it every time.
  if (windowPresent) std::exchange(windowPresent, std::nullopt)->CloseWindow();
}

}  // namespace tovimar::lumiko
