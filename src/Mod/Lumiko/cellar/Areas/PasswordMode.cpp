/*
 * Leads through the pages that come before the password page, one window at a time. Open closes
 * the window in UI before it stores the next. Choose then goes on to the password page or, for
 * mode 1 without a stored mobile number, to the binding tip.
 */
#include "Mod/Lumiko/cellar/Areas/PasswordMode.h"

#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"

namespace tovimar::lumiko {
namespace {

constexpr int kZOrder = 31;

// Reads the stored user info on each call, so a number saved meanwhile counts; a missing and an
// empty one both mean none.
bool HasMobile() {
  const auto mobile = Use<Store>().Get(keys::kUserInfo)["mobile"].ToText();
  return mobile && !mobile->empty();
}

}  // namespace

std::shared_ptr<host::Page> PasswordMode::Open(const char* url, const char* name) {
  UI.CloseWindow();
  UI = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(url, kZOrder, name));
  return UI.GetPage();
}

void PasswordMode::ShowPage() {
  const auto page = Open(kModePage, "PasswordMode");
  if (!page) return;
  Wire(*page);
  page->On("forgot", [this] { ShowTipPage(); });
}

void PasswordMode::ShowTipPage() {
  const auto page = Open(kTipPage, "PasswordTips");
  if (!page) return;
  Wire(*page);
  page->On("back", [this] { ShowPage(); });
}

void PasswordMode::ShowBindingTipPage() {
  if (const auto page = Open(kBindingTipPage, "BindingTips")) Wire(*page);
}

void PasswordMode::Wire(host::Page& page) {
  page.On("by_code", [this] { Choose(1); });
  page.On("by_old", [this] { Choose(2); });
}

void PasswordMode::Choose(int mode) {
  UI.CloseWindow();
  if (mode == 1 && !HasMobile()) return ShowBindingTipPage();
  PasswordSettingPage& password = Use<PasswordSettingPage>();
  // Set before ShowPage, which takes no argument to carry the mode.
  password.mode = mode;
  password.ShowPage();
}

}  // namespace tovimar::lumiko
