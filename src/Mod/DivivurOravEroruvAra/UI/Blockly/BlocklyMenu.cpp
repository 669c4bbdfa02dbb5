#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyMenu.h"

#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/ui/DesktopMenu.h"

namespace tovimar::ruz::blockly {

void AddMenuEntry(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("desktop_menu", [](Args arguments) -> Value {
    using Menus = std::vector<host::MenuItem>;
    auto menus = FromValue<Menus>(arguments[0]);
    if (!menus) return arguments[0];
    for (host::MenuItem& menu : *menus) {
      if (menu.name != "online") continue;
      menu.children.push_back({.text = "图块编程…", .name = kBlocklyMenuName});
    }
    return ToValue(*menus);
  }));
  owner.Keep(filters.AddFilter("menu_command", [](Args arguments) -> Value {
    if (arguments[2].TextOr() != kBlocklyMenuName) return arguments[0];
    ui::Page::ShowBlocklyPage();
    return true;
  }));
}

}  // namespace tovimar::ruz::blockly
