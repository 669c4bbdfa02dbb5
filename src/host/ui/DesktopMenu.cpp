/*
 * Builds one menu bar for each game mode, lets the filter "desktop_menu" change it, and carries
 * out the entry that `/menu` names. The bars are built on first use and kept in bars_ until
 * Rebuild clears them, so later changes to what they were built from do not show before that.
 * RunMenuCommand tries the filter "menu_command", the backup entry, entries with a command line of
 * their own, the slash command table and the page table, in that order, and the first match ends
 * the search.
 */
#include "host/ui/DesktopMenu.h"

#include <algorithm>

#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/core/Shell.h"
#include "host/ui/CommandLine.h"
#include "host/ui/Desktop.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldRevision.h"

namespace tovimar::host {
namespace {

MenuItem Entry(std::string_view text, std::string name) {
  return {.text = L(text), .name = std::move(name)};
}

DesktopMenu::Bar OwnMenus(bool editing) {
  const MenuItem line = MenuItem::Separator();
  MenuItem file{.text = L("文件"), .name = "file", .order = 1};
  file.children = {Entry("新建世界…", "file.createworld"),
                   Entry("打开世界…", "file.loadworld"),
                   line,
                   Entry("保存", "file.saveworld"),
                   Entry("导出…", "file.export"),
                   Entry("全景图…", "file.panorama"),
                   line,
                   Entry("退出世界", "file.exit")};
  MenuItem window{.text = L("窗口"), .name = "window", .order = 2};
  window.children = {Entry("输入命令…", "help.command"), Entry("命令列表", "help.commands"), line,
                     Entry("打开世界目录", "file.openworlddir")};
  MenuItem edit{.text = L("编辑"), .name = "edit", .order = 3};
  if (editing) edit.children = {Entry("撤销", "edit.undo"), Entry("重做", "edit.redo"), line};
  edit.children.push_back(editing ? Entry("进入播放模式", "edit.play")
                                  : Entry("进入编辑模式", "edit.build"));
  MenuItem online{.text = L("多人联网"), .name = "online", .order = 4};
  online.children = {Entry("局域网服务器…", "online.server")};
  MenuItem help{.text = L("帮助"), .name = "help", .order = 5};
  help.children = {Entry("输入命令…", "help.command"), Entry("命令列表", "help.commands")};
  // The entry is offered only when the filter it runs has a handler. A handler added after the
  // bars were built brings the entry in at the next Rebuild.
  if (Use<Filters>().HasFilter("show_updater_page"))
    help.children.push_back(Entry("检查更新…", "help.update"));
  return {file, window, edit, online, help};
}

Result<> BackUpWorld() {
  WorldRevision revision(Use<WorldCommon>().GetWorldDirectory());
  revision.Checkout();
  const auto archive = revision.Backup();
  if (!archive) return archive.GetError();
  GameLogic::AddBBS(L("已备份到 {}", archive->string()), 5s, kNoticeGreen);
  return {};
}

/// The entries that stand for a slash command.
constexpr std::pair<std::string_view, std::string_view> kCommandEntries[] = {
    {"file.saveworld", "/save"}, {"file.export", "/export"},  {"edit.undo", "/undo"},
    {"edit.redo", "/redo"},      {"edit.play", "/mode game"}, {"edit.build", "/mode edit"},
    {"help.commands", "/help"}};

// The table holds plain function pointers, so its lambdas capture nothing and fetch what they need
// when the entry runs. The two entries that lead to another world first offer to save, and their
// page opens only if the answer lets the step go on.
constexpr std::pair<std::string_view, void (*)()> kPageEntries[] = {
    {"file.createworld", [] { Desktop::AfterOfferingToSave(CreateNewWorld::ShowPage); }},
    {"file.loadworld",
     [] { Desktop::AfterOfferingToSave([] { Use<InternetLoadWorld>().ShowPage(); }); }},
    {"file.openworlddir", [] { Use<Shell>().OpenFolder(Use<WorldCommon>().GetWorldDirectory()); }},
    {"file.exit", [] { Use<Desktop>().OnLeaveWorld(); }},
    {"file.panorama", [] { ApplyFilters("show_panorama"); }},
    {"online.server", [] { ApplyFilters("show_server_page"); }},
    {"help.update", [] { ApplyFilters("show_updater_page"); }},
    {"help.command", CommandLine::Show}};

}  // namespace

void DesktopMenu::LoadMenuItems() {
  if (!bars_.empty()) return;
  for (const std::string_view mode : {GameMode::kEditor, GameMode::kGame}) {
    const Bar own = OwnMenus(mode == GameMode::kEditor);
    // An answer that cannot be read as a bar is dropped in favour of the host's own menus.
    Bar bar = FromValue<Bar>(ApplyFilters("desktop_menu", {ToValue(own)})).value_or(own);
    // A menu without an order sorts before those with one, and equal orders keep the sequence they
    // had. A menu appended with order 3 thus lands after "edit", also 3, and before "online", 4.
    std::stable_sort(bar.begin(), bar.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    bars_[std::string(mode)] = std::move(bar);
  }
}

void DesktopMenu::Rebuild() {
  // Clearing is enough, since the next use builds the bars again; Refresh is such a use only while
  // the bar's window is open.
  bars_.clear();
  DesktopMenuPage::Refresh();
}

DesktopMenu::Bars& DesktopMenu::GetAllModeMenu() {
  LoadMenuItems();
  return bars_;
}

const DesktopMenu::Bar& DesktopMenu::GetCurrentMenu() {
  return GetAllModeMenu()[std::string(Use<GameMode>().IsEditor() ? GameMode::kEditor
                                                                 : GameMode::kGame)];
}

Result<> DesktopMenu::RunMenuCommand(std::string_view name) {
  if (ApplyFilters("menu_command", {false, "menu", name, Record{{"value", name}}}).IsTruthy())
    return {};
  if (name == "file.worldrevision") return BackUpWorld();
  // The bars of both modes are searched, not just the one on screen, and only the direct children
  // of each menu. This comes before the tables below, so a mod that gives "file.saveworld" a cmd
  // replaces what the entry does.
  for (const auto& [mode, bar] : Use<DesktopMenu>().GetAllModeMenu()) {
    for (const MenuItem& menu : bar) {
      for (const MenuItem& entry : menu.children) {
        if (entry.name == name && entry.cmd) return Use<CommandManager>().RunNested(*entry.cmd);
      }
    }
  }
  for (const auto& [entry, command] : kCommandEntries) {
    if (entry == name) return Use<CommandManager>().RunNested(command);
  }
  for (const auto& [entry, show] : kPageEntries) {
    if (entry != name) continue;
    // A page opener returns nothing, so a matched name reports success whether or not a page
    // appeared.
    show();
    return {};
  }
  return Error{L("未知的菜单项：{}", name)};
}

}  // namespace tovimar::host
