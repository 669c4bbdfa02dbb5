/*
 * Opens a window with the anti-stuck page and, when that page raises "unstick", closes it and then
 * calls Unstick().
 */
#include "Mod/Lumiko/cellar/GUI/AntiStuck.h"

#include "Mod/Lumiko/cellar/GUI/MainPopup/MainPopup.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

namespace tovimar::lumiko {

void AntiStuckPage::ShowPage(const Value& /*bShow*/) {
  const AdaptWindow window = AdaptWindow::QuickWindow({.url = kUrl,
                                                       .alignment = "_ct",
                                                       .left = -500,
                                                       .top = -300,
                                                       .width = 1000,
                                                       .height = 600,
                                                       .zorder = -1,
                                                       .name = "AntiStuck"});
  const auto page = window.GetPage();
  if (!page) return;
  // The listener is handed to the page itself, so it captures a weak pointer; a shared one could
  // make the page keep itself alive. Unstick() runs even if the lock fails.
  const std::weak_ptr<host::Page> weak = page;
  page->On("unstick", [weak] {
    if (const auto open = weak.lock()) open->CloseWindow();
    Unstick();
  });
}

}  // namespace tovimar::lumiko
