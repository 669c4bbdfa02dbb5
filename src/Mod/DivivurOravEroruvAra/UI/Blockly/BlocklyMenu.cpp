/*
 * Hooks two entries into the desktop menu through host filters: one filter adds them to the menu
 * list, the other opens the matching page when its name arrives as a command. The name constants
 * tie the two together.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyMenu.h"

#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Pages/FileManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/ui/DesktopMenu.h"

namespace tovimar::ruz::blockly {

void ShowEditorPage() {
  ui::Page::ShowBlocklyPage(Record{{"FileManager", FileManager::Instance()}});
}

void AddMenuEntry(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("desktop_menu", [](Args arguments) -> Value {
    using Menus = std::vector<host::MenuItem>;
    auto menus = FromValue<Menus>(arguments[0]);
    // An argument that does not convert to a menu list goes back unchanged.
    if (!menus) return arguments[0];
    for (host::MenuItem& menu : *menus) {
      if (menu.name != "online") continue;
      menu.children.push_back({.text = "图块编程…", .name = kBlocklyMenuName});
      menu.children.push_back({.text = "UI 设计器…", .name = kUIEditorMenuName});
    }
    return ToValue(*menus);
  }));
  owner.Keep(filters.AddFilter("menu_command", [](Args arguments) -> Value {
    const std::string name = arguments[2].TextOr();
    if (name == kBlocklyMenuName) {
      ShowEditorPage();
    } else if (name == kUIEditorMenuName) {
      ui::Page::ShowUIEditorPage();
    } else {
      // A command with another name keeps the answer it came with; only the two names above turn
      // it into true.
      return arguments[0];
    }
    return true;
  }));
}

}  // namespace tovimar::ruz::blockly
