/*
 * Lists a world's backups in a page and puts the chosen one back. Show reads the list once, and
 * the page answers with a row number in that same list. After the user confirms, Restore refuses
 * if the world is open, swaps the files, closes the page and runs the caller's callback. That
 * callback runs on success alone.
 */
#include "Mod/VudodUrove/cellar/Create/Backups.h"

#include "Mod/VudodUrove/cellar/Create/WorldRow.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/LocalService/WorldBackups.h"
#include "engine/core/Log.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::Backups {
namespace {

// Both paths are normalised first, since one folder can be written in several ways. An empty path
// means that no world is open.
bool IsOpen(const WorldInstance& world) {
  const std::string open = Use<host::WorldCommon>().GetWorldPath();
  return !open.empty() && host::NormalWorldPath(open) == host::NormalWorldPath(world.worldpath);
}

/// To the second, since one sync may make two.
std::string PackedAt(const WorldBackups::Backup& backup) {
  return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(backup.packedAt));
}

List Rows(const std::vector<WorldBackups::Backup>& backups) {
  List rows;
  for (std::size_t at = 0; at < backups.size(); ++at) {
    const WorldBackups::Backup& backup = backups[at];
    // The page sends this number back, counted from 1, so that 0 can stand for no row.
    rows.emplace_back(Record{{"index", at + 1},
                             {"date", PackedAt(backup)},
                             {"revision", backup.revision},
                             {"size", Utils::FormatSize(backup.size)},
                             {"file", backup.archive.filename().string()}});
  }
  return rows;
}

void Restore(const WorldInstance& world, const WorldBackups::Backup& backup,
             const Callback<>& restored) {
  // Tested here and not when the page opens, because the world may be entered while the page or
  // the question is still up.
  if (IsOpen(world)) {
    host::ShowMessageBox({.text = L("这个世界正在编辑，请先退出它，再恢复备份。")});
    return;
  }
  // The result has two layers: a failure, or a success that may hold the path where the replaced
  // files were packed. Hence the second test of `*kept` below, before the path is named.
  const auto kept = WorldBackups::Restore(backup.archive, world.worldpath);
  if (!kept) {
    log::Error("Backups", "{} was not restored: {}", backup.archive.string(), kept.Message());
    host::ShowMessageBox({.text = L("恢复备份失败：{}", kept.Message()), .title = L("恢复备份")});
    return;
  }
  // The page's rows date from before the restore, so it is closed rather than left showing an old
  // list.
  host::ClosePage(kPageName);
  std::string text = L("已恢复到 {} 的备份（版本 {}）。", PackedAt(backup), backup.revision);
  if (*kept) text += "\n" + L("恢复前的文件也已备份到：\n{}", (*kept)->string());
  host::ShowMessageBox({.text = std::move(text), .title = L("恢复备份")});
  restored();
}

}  // namespace

void Show(const WorldInstance& world, Callback<> restored) {
  if (world.is_zip || world.worldpath.empty()) return NoticeFailure(L("这个世界没有备份"));
  // Found by the folder's name, though a restore writes to the world's path. The handler below
  // keeps this very list, so a row still means the same backup if others are made meanwhile.
  const auto backups = WorldBackups::Find(world.foldername);
  const auto page = Utils::ShowWindow({.url = "(ws)Create/Backups.html",
                                       .name = kPageName,
                                       .width = 560,
                                       .height = 420,
                                       .isTopLevel = true,
                                       .ifOpen = host::IfOpen::Replace});
  page->SetValues({{"world_name", world.name.empty() ? world.text : world.name},
                   {"folder", host::NormalWorldPath(world.worldpath).string()},
                   {"backups", Rows(backups)}});
  page->On("restore", [world, backups, restored = std::move(restored)](Args arguments) {
    // An unreadable argument becomes 0 and is dropped with the other numbers out of range. With
    // three backups 1 to 3 pass, and 3 picks `backups[2]`.
    const std::size_t index = FromValue<std::size_t>(arguments[0]).value_or(0);
    if (index < 1 || index > backups.size()) return;
    // A copy, because the question is answered after this handler has returned.
    const WorldBackups::Backup backup = backups[index - 1];
    host::Confirm(L("把这个世界恢复到 {} 的备份吗？现在的文件会先另外备份一份。", PackedAt(backup)),
                  [world, backup, restored] { Restore(world, backup, restored); });
  });
}

}  // namespace tovimar::vudod::Backups
