/*
 * Shows the menu bar and, below it, a list with the entries of one menu, as two windows found by
 * their names. Refresh puts the current menus into the bar, a click on a title leads through
 * OnClickTitle to OpenMenu, and a chosen entry closes the list and goes back as a `/menu` command
 * through CommandLine::Run.
 */
#include "host/core/Filters.h"
#include "host/ui/CommandLine.h"
#include "host/ui/DesktopMenu.h"
#include "host/ui/PageManager.h"

namespace tovimar::host::DesktopMenuPage {
namespace {

constexpr char kBarName[] = "DesktopMenuPage";
constexpr char kListName[] = "DesktopMenuList";
constexpr double kBarHeight = 36;
constexpr double kTitleWidth = 88;
constexpr int kBarLayer = -2;

/// The list fills the screen, so that a click beside it closes it.
void OpenMenu(std::string_view name) {
  // Each menu before the wanted one adds a title's width, so the third list starts at 176. The bar
  // receives the same width as title_width, and the two must agree. An unknown name opens nothing.
  double left = 0;
  for (const MenuItem& menu : Use<DesktopMenu>().GetCurrentMenu()) {
    if (menu.name != name) {
      left += kTitleWidth;
      continue;
    }
    const auto list = ShowPage({.url = "host/DesktopMenuList.html",
                                .name = kListName,
                                .rect = {0, kBarHeight, 0, 0},
                                .zOrder = 800,
                                .enableEscKey = true});
    list->SetValues({{"menu", name}, {"left", left}, {"entries", ToValue(menu.children)}});
    list->On("choose", [list](Args arguments) {
      list->CloseWindow();
      CommandLine::Run("/menu " + arguments[0].TextOr());
    });
    return;
  }
}

void OnClickTitle(Args arguments) {
  const auto list = FindPage(kListName);
  if (list && list->GetValue("menu") == arguments[0]) return list->CloseWindow();
  OpenMenu(arguments[0].TextOr());
}

}  // namespace

void Show() {
  if (ApplyFilters("DesktopMenuPage.ShowPage", {false}).IsTruthy()) return;
  const auto bar = ShowPage({.url = "host/DesktopMenuPage.html",
                             .name = kBarName,
                             .align = gui::Anchor::AlongTop,
                             .rect = {0, 0, 0, kBarHeight},
                             .zOrder = kBarLayer});
  bar->SetValue("title_width", kTitleWidth);
  bar->On("open", OnClickTitle);
  Refresh();
}

void Refresh() {
  if (const auto bar = FindPage(kBarName)) {
    bar->SetValue("menus", ToValue(Use<DesktopMenu>().GetCurrentMenu()));
  }
}

void ToggleMenu() {
  // The order matters: closing an open list ends the call, and only otherwise is the bar looked
  // for, without which no list opens.
  if (ClosePage(kListName) || !FindPage(kBarName)) return;
  const DesktopMenu::Bar& bar = Use<DesktopMenu>().GetCurrentMenu();
  if (!bar.empty()) OpenMenu(bar.front().name);
}

void Close() {
  ClosePage(kListName);
  ClosePage(kBarName);
}

}  // namespace tovimar::host::DesktopMenuPage
