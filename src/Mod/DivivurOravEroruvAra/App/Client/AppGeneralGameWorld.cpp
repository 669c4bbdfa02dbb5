/*
 * Swaps the entries of the host's multiplayer menu for a single disconnect entry while a world is
 * loaded. Init makes the change and keeps the originals in menusBackup_; OnExit drops the command
 * callback, puts the menus back and announces the end.
 */
#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameWorld.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"

namespace tovimar::ruz {

void AppGeneralGameWorld::Init() {
  GeneralGameWorld::Init();
  OfferToDisconnect();
  // The option "silent" holds back only this message; "ExitWorld" is sent regardless.
  if (!GeneralGameClient::GetOptions()["silent"].IsTruthy()) {
    host::ApplyFilters("ruz", {Record{{"action", "LoadWorld"}}});
  }
}

void AppGeneralGameWorld::OnExit() {
  GeneralGameWorld::OnExit();
  disconnecting_ = {};
  RestoreMenus();
  host::ApplyFilters("ruz", {Record{{"action", "ExitWorld"}}});
}

namespace {

constexpr char kDisconnectEntry[] = "online.disconnect";

}  // namespace

// The host's entries would start another server or connection; the one left is the way out.
void AppGeneralGameWorld::OfferToDisconnect() {
  for (auto& [mode, menu] : Use<host::DesktopMenu>().GetAllModeMenu()) {
    const auto found = std::ranges::find(menu, L("多人联网"), &host::MenuItem::text);
    // A mode without the entry is skipped and leaves no backup, so RestoreMenus does not visit it.
    if (found == menu.end()) continue;
    // Position and item are saved before the children are overwritten, or the originals would be
    // lost.
    menusBackup_[mode] = {found - menu.begin(), *found};
    found->children = {{.text = L("断开连接"), .name = kDisconnectEntry}};
  }
  disconnecting_ = Use<host::Filters>().AddFilter("menu_command", [](Args arguments) -> Value {
    // Other commands pass the first argument on unchanged.
    if (arguments[2].TextOr() != kDisconnectEntry) return arguments[0];
    host::GameLogic::RunCommand("/ruz disconnect");
    return true;
  });
  host::DesktopMenuPage::Refresh();
}

void AppGeneralGameWorld::RestoreMenus() {
  // Empties the backup while taking it, so a second call finds nothing to restore.
  for (auto& [mode, removed] : std::exchange(menusBackup_, {})) {
    host::DesktopMenu::Bar& menu = Use<host::DesktopMenu>().GetAllModeMenu()[mode];
    const auto found = std::ranges::find(menu, removed.item.text, &host::MenuItem::text);
    // The host may have built its menus anew meanwhile.
    if (found != menu.end()) {
      // Only an item that still has the disconnect entry is put back; one the host has rebuilt
      // keeps its own children.
      if (std::ranges::count(found->children, kDisconnectEntry, &host::MenuItem::name) > 0)
        *found = std::move(removed.item);
      continue;
    }
    // The item is gone, so it returns to its old place, at most the end: index 5 in a menu of 3
    // becomes 3.
    menu.insert(menu.begin() + std::min(removed.index, std::ssize(menu)), std::move(removed.item));
  }
  host::DesktopMenuPage::Refresh();
}

}  // namespace tovimar::ruz
