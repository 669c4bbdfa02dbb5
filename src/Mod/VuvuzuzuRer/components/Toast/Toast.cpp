/*
 * Puts a message in a small window and sets a timer that closes it again by its page name.
 */
#include "Mod/VuvuzuzuRer/components/Toast/Toast.h"

#include "Mod/VudodUrove/helper/Windows.h"
#include "host/ui/PageManager.h"

namespace tovimar::explorer {

void Toast::ShowPage(const std::string& msg, std::chrono::milliseconds duration) {
  const auto page = vudod::Utils::ShowWindow({.url = "(ep)Toast",
                                              .name = kPageName,
                                              .width = 300,
                                              .height = 32,
                                              .allowDrag = false,
                                              .zOrder = 3,
                                              .ifOpen = host::IfOpen::Replace});
  page->SetValue("msg", msg);
  // The timer is held by the object, since it has to outlast this call. ClosePage is static and
  // needs nothing but the name.
  expiry_ = Timer::After(duration, ClosePage);
}

void Toast::ClosePage() { host::ClosePage(kPageName); }

}  // namespace tovimar::explorer
