#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameWorld.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"

namespace tovimar::ruz {

void AppGeneralGameWorld::Init() {
  GeneralGameWorld::Init();
  HideMultiplayerMenus();
  if (!GeneralGameClient::GetOptions()["silent"].IsTruthy()) {
    host::ApplyFilters("ruz", {Record{{"action", "LoadWorld"}}});
  }
}

void AppGeneralGameWorld::OnExit() {
  GeneralGameWorld::OnExit();
  RestoreMenus();
  host::ApplyFilters("ruz", {Record{{"action", "ExitWorld"}}});
}

void AppGeneralGameWorld::HideMultiplayerMenus() {
  for (auto& [mode, menu] : Use<host::DesktopMenu>().GetAllModeMenu()) {
    const auto found = std::ranges::find(menu, L("多人联网"), &host::MenuItem::text);
    if (found == menu.end()) continue;
    menusBackup_[mode] = {found - menu.begin(), std::move(*found)};
    menu.erase(found);
  }
  host::DesktopMenuPage::Refresh();
}

void AppGeneralGameWorld::RestoreMenus() {
  for (auto& [mode, removed] : std::exchange(menusBackup_, {})) {
    host::DesktopMenu::Bar& menu = Use<host::DesktopMenu>().GetAllModeMenu()[mode];
    // The host may have built its menus anew meanwhile.
    if (std::ranges::count(menu, removed.item.text, &host::MenuItem::text) > 0) continue;
    menu.insert(menu.begin() + std::min(removed.index, std::ssize(menu)), std::move(removed.item));
  }
  host::DesktopMenuPage::Refresh();
}

}  // namespace tovimar::ruz
