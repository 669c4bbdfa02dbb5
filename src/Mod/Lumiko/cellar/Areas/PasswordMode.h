#pragma once

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

namespace tovimar::lumiko {

/// The pages before the password page of an account that has a password: `Use<PasswordMode>()`.
/// The choice of how to prove it (an SMS code or the old password), what to do when the old one is
/// forgotten, and the word that an SMS code needs a bound phone. Each replaces the one before, and
/// closes itself or opens the password page; `UI` is the one opened last.
class PasswordMode {
 public:
  static constexpr char kModePage[] = "Mod/Lumiko/cellar/Areas/PasswordMode.html";
  static constexpr char kTipPage[] = "Mod/Lumiko/cellar/Areas/PasswordTips.html";
  static constexpr char kBindingTipPage[] = "Mod/Lumiko/cellar/Areas/BindingTips.html";

  void ShowPage();
  void ShowTipPage();
  void ShowBindingTipPage();

  AdaptWindow UI;

 private:
  /// Opens a page of the three, closing the one before, with its "close" and its handlers.
  std::shared_ptr<host::Page> Open(const char* url, const char* name);
  void Wire(host::Page& page);
  /// Mode 1 by SMS code, 2 by the old password; without a bound phone mode 1 says why it cannot.
  void Choose(int mode);
};

}  // namespace tovimar::lumiko
