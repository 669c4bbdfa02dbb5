/*
 * Opens a small window that gets the three version texts through the query of its address, and
 * whose `download` opens the platform's site.
 */
#include "Mod/VudodUrove/cellar/ClientUpdateDialog/ClientUpdateDialog.h"

#include "Mod/VudodUrove/service/WevoraService.h"
#include "engine/data/Url.h"
#include "host/core/Shell.h"
#include "host/ui/PageManager.h"

namespace tovimar::vudod::ClientUpdateDialog {

void Show(const Versions& versions) {
  // The x of -210 is half the width of 420, which centres the window horizontally; vertically it
  // runs from -100 to 200.
  const auto page = host::ShowPage(
      {.url = url::WithQuery("Mod/VudodUrove/cellar/ClientUpdateDialog/ClientUpdateDialog.html",
                             {{"latestVersion", versions.latestVersion},
                              {"curVersion", versions.curVersion},
                              {"curGame", versions.curGame}}),
       .name = kPageName,
       .align = gui::Anchor::Center,
       .rect = {-210, -100, 420, 300},
       .zOrder = 1,
       .isTopLevel = true});
  page->On("download", [] { Use<host::Shell>().OpenUrl(WevoraService::GetWevoraUrl()); });
}

}  // namespace tovimar::vudod::ClientUpdateDialog
