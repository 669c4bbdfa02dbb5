#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Result.h"

namespace tovimar::host {

/// A menu of the menu bar, one of its entries, or a divider line.
struct MenuItem {
  std::string text;
  /// For an entry, the argument of `/menu` that a click runs.
  std::string name;
  /// A menu's place in the bar.
  std::optional<int> order;
  bool enable = true;
  std::optional<std::string> type;
  /// A command line that the entry runs in place of `/menu name`; a mod's entries carry one.
  std::optional<std::string> cmd;
  std::vector<MenuItem> children;

  static MenuItem Separator() { return {.type = "Separator"}; }

  static void Fields(auto& self, auto&& field) {
    field("text", self.text);
    field("name", self.name);
    field("order", self.order);
    field("Enable", self.enable);
    field("Type", self.type);
    field("cmd", self.cmd);
    field("children", self.children);
  }
};

/// The menus shown while a world is open, one bar for each game mode, and the `/menu` command.
class DesktopMenu {
 public:
  using Bar = std::vector<MenuItem>;
  using Bars = std::map<std::string, Bar, std::less<>>;

  /// Builds the bars, each through the filter "desktop_menu", unless they exist.
  void LoadMenuItems();
  /// Builds them anew and redraws.
  void Rebuild();
  /// By game mode. After changing one, call DesktopMenuPage::Refresh.
  Bars& GetAllModeMenu();
  const Bar& GetCurrentMenu();

  /// Carries out `/menu name`, unless a handler of the filter "menu_command" does.
  static Result<> RunMenuCommand(std::string_view name);

 private:
  Bars bars_;
};

/// The menu bar's window.
namespace DesktopMenuPage {
void Show();
void Refresh();
/// Opens the first menu, or closes the open one.
void ToggleMenu();
void Close();
}  // namespace DesktopMenuPage

}  // namespace tovimar::host
