/*
 * Ends the session of an account that has signed in elsewhere: a notice for two seconds, then the
 * sign-out, then a page over the whole screen. isKickOutPageOpened_ guards the whole sequence.
 */
#include "Mod/VudodUrove/cellar/Common/KickOut/KickOut.h"

#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "host/core/Filters.h"
#include "host/ui/Browser.h"
#include "host/ui/Desktop.h"

namespace tovimar::vudod {
namespace {

constexpr int kAboveEverything = 1000;

void SignOut() {
  auto& session = Use<WevoraServiceSession>();
  // Must be read before Logout, as the filter is told the state from before it.
  const bool signedIn = session.IsSignedIn();
  session.Logout(LogoutMode::KickOut);
  host::ApplyFilters("OnWeVoraLogout", {signedIn});
}

}  // namespace

bool KickOut::ShowKickOutPage(std::int64_t reason) {
  // The flag is set at once, not when the page opens, so a second call during the two seconds is
  // turned away too.
  if (std::exchange(isKickOutPageOpened_, true)) return false;
  Use<host::Browser>().CloseAll();
  const MessageId box = Use<MsgBox>().Show(L("您的账号已经在其他地方登录，正在登出..."),
                                           {.width = 460, .zOrder = kAboveEverything});
  delay_ = Timer::After(2s, [this, box, reason] {
    Use<MsgBox>().Close(box);
    SignOut();
    ShowPage(reason);
  });
  return true;
}

void KickOut::ShowPage(std::int64_t reason) {
  using host::Desktop;
  host::Page& page = account::OpenFullScreen(
      fmt::format("Common/KickOut/KickOut.html?reason={}", reason), kPageName, kAboveEverything);
  page.SetDefaultButton("restart");
  page.On("exit", [] { Desktop::AfterOfferingToSave([] { Use<Desktop>().Exit(); }); });
  page.On("restart", [this] {
    Desktop::AfterOfferingToSave([this] {
      // Cleared only when the offer to save is done with and the restart really follows; the exit
      // leaves it set.
      isKickOutPageOpened_ = false;
      Use<Desktop>().ForceExit(true);
    });
  });
}

}  // namespace tovimar::vudod
