#pragma once

#include <optional>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

namespace tovimar::lumiko {

/// The full-screen backdrop that pages lay under themselves: `Use<Feedback>()`. A page opens it
/// only while `BG` is empty; whoever closes it empties `BG`.
struct Feedback {
  static constexpr char kEmptyPage[] = "Mod/Lumiko/cellar/GUI/Feedback/EmptyPage.html";

  std::optional<AdaptWindow> BG;

  void OpenBackdrop(int zorder) {
    if (BG && BG->IsVisible()) return;
    BG = AdaptWindow::QuickWindow({.url = kEmptyPage,
                                   .alignment = "_lt",
                                   .width = kDesignSize.width,
                                   .height = kDesignSize.height,
                                   .zorder = zorder,
                                   .backdrop = true,
                                   .name = "FeedbackBackdrop"});
  }
  void CloseBackdrop() {
    if (BG) BG->CloseWindow();
    BG.reset();
  }
};

}  // namespace tovimar::lumiko
