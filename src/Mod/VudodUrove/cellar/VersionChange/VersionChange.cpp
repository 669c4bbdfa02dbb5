/*
 * Lists the uploads of the selected world and replaces its local folder with the one chosen. Init
 * loads the list through GetVersionSource and opens the page, whose "select_version" event leads
 * to SelectVersion; that sets the old folder aside, starts the download and leaves the outcome to
 * OnDownloaded. The selected world in the store is shared with the sync code: SelectVersion writes
 * the wanted commit into it, and OnDownloaded restores the earlier record unless the download
 * succeeded.
 */
#include "Mod/VudodUrove/cellar/VersionChange/VersionChange.h"

#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/cellar/UserConsole/WorldList.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod {
namespace {

/// Beside the worlds rather than among them, so that no list shows a folder kept there.
constexpr std::string_view kAsideFolder = "worlds/.switching";
constexpr std::size_t kShortIdLength = 5;

std::string ShownDate(const std::string& date) {
  // Eight characters are cut into 4, 2 and 2. Any other length, the empty text included, is shown
  // unchanged, which also keeps substr from starting past the end.
  if (date.size() != 8) return date;
  return fmt::format("{}-{}-{}", date.substr(0, 4), date.substr(4, 2), date.substr(6, 2));
}

Record DescribeRow(const VersionChange::Revision& entry, std::size_t index) {
  return Record{{"index", index},
                {"commit_id", entry.commitId},
                {"short_id", entry.shortId},
                {"revision", entry.revision},
                {"date", ShownDate(entry.date)},
                {"active", entry.isActive},
                {"active_full", entry.isActiveFull}};
}

/// Where a world's folder waits while another version of it is downloaded; the path under the
/// worlds folder keeps shared worlds of different owners apart.
std::optional<fs::Path> AsidePath(const std::string& worldpath) {
  // Both paths are normalised the same way, because the relative path below is computed from their
  // text alone.
  const fs::Path worlds = host::NormalWorldPath(fs::Resolve(host::kWorldsFolder));
  const fs::Path folder = host::NormalWorldPath(fs::Resolve(worldpath));
  // The worlds folder itself and anything outside it have no place aside. A world at a/b under the
  // worlds folder waits at a/b under kAsideFolder.
  if (folder == worlds || !fs::IsInside(worlds, folder)) return std::nullopt;
  return host::NormalWorldPath(fs::Resolve(kAsideFolder)) / folder.lexically_relative(worlds);
}

Result<> PutBack(const fs::Path& keptAt, const fs::Path& folder) {
  // The destination has to be free before the move. If it cannot be cleared, the kept copy stays
  // where it is.
  if (Result<> removed = fs::RemoveFolder(folder); !removed) return removed;
  return fs::Move(keptAt, folder);
}

/// A folder kept aside by a switch that the application did not live to finish. A download moves
/// the revision file in last, so a folder that has one had received the whole version.
Result<> SettleEarlierSwitch(const fs::Path& keptAt, const fs::Path& folder) {
  if (!fs::Exists(keptAt)) return {};
  // With the revision file present the new version is complete and the kept one is dropped;
  // without it the folder is partial and the kept one returns.
  if (fs::IsFile(folder / host::kRevisionFile)) return fs::RemoveFolder(keptAt);
  return PutBack(keptAt, folder);
}

void RefreshWorldList() { Use<console::WorldList>().RefreshCurrentServerList(); }

}  // namespace

bool VersionChange::Init(const std::string& foldername) {
  if (!WevoraService::IsSignedIn()) return false;
  const auto world = SelectedWorld::Get();
  // A switch moves the folder away, which must not happen to the world that the user is in.
  if (world && IsEnteredWorld(*world)) {
    host::ShowMessageBox({.text = L("不能切换当前编辑的世界")});
    return false;
  }
  // Only an absent status is tested here; a row marked JustLocal is turned away by
  // console::WorldList::SelectVersion before it calls this.
  if (!world || !world->status) {
    host::ShowMessageBox({.text = L("此世界仅在本地，无需切换版本")});
    return false;
  }

  const Callback<> closeBox = ShowWaitBox();
  // Must be set before GetVersionSource, which looks the world up by it.
  foldername_ = foldername;
  GetVersionSource(
      [this, closeBox] {
        closeBox();
        ShowPage();
      },
      [closeBox] {
        closeBox();
        NoticeFailure(L("获取线上世界失败"));
      });
  // True says that the lookup was begun; the page opens only when its answer comes.
  return true;
}

void VersionChange::ShowPage() {
  const auto page = Utils::ShowWindow({.url = "(ws)VersionChange",
                                       .name = kPageName,
                                       .align = gui::Anchor::Fill,
                                       .allowDrag = false,
                                       .isTopLevel = true,
                                       .ifOpen = host::IfOpen::Replace});
  List rows;
  // Entries are numbered from 1 for the page, and SelectVersion takes the 1 off again.
  for (std::size_t at = 0; at < allRevision_.size(); ++at)
    rows.emplace_back(DescribeRow(allRevision_[at], at + 1));
  page->SetValues({{"world_name", SelectedWorld::Get().value_or(WorldInstance()).text},
                   {"revisions", std::move(rows)}});
  page->On("select_version", [this](Args arguments) {
    // An argument that is not a number becomes 0, which SelectVersion ignores.
    SelectVersion(FromValue<std::size_t>(arguments[0]).value_or(0));
  });
}

void VersionChange::ClosePage() { host::ClosePage(kPageName); }

void VersionChange::GetVersionSource(Callback<> callback, Callback<> failed) {
  const auto world = SelectedWorld::Get();
  if (!world) return;
  const std::string ownCommit =
      SyncMain::GetCurrentRevisionInfo().value_or(WorldData::Revision()).id.value_or("");
  // Cleared at once, so that a failed lookup does not leave another world's uploads behind.
  allRevision_.clear();

  // The revision and the commit are those at the time of the request, whatever is selected when
  // the answer comes.
  const auto onWorld = [this, revision = world->revision, ownCommit,
                        callback = std::move(callback)](const std::optional<OnlineWorld>& online) {
    // Cleared again, because two lookups under way would otherwise append their entries one after
    // the other.
    allRevision_.clear();
    for (const Value& entry : online ? online->extra["commitIds"].Items() : List()) {
      Revision& added = allRevision_.emplace_back();
      added.commitId = entry["commitId"].TextOr();
      added.revision = entry["revision"].ToInteger().value_or(0);
      added.date = entry["date"].TextOr();
      added.shortId = added.commitId.substr(0, kShortIdLength);
      added.isActive = added.revision == revision;
      // Without the check for an empty `ownCommit`, an entry lacking a commit would match a folder
      // that records none.
      added.isActiveFull = !ownCommit.empty() && added.commitId == ownCommit;
    }
    callback();
  };
  WevoraServiceWorld::GetWorld(
      foldername_, world->shared, world->user.id.value_or(0), lifetime_.Bind(onWorld),
      lifetime_.Bind([failed = std::move(failed)](const Reply&) { failed(); }));
}

void VersionChange::SelectVersion(std::size_t index) {
  auto world = SelectedWorld::Get();
  if (!world || index == 0 || index > allRevision_.size()) return;
  // Copied before the record is changed below, so that OnDownloaded can restore it.
  Aside aside{.worldpath = world->worldpath, .world = *world};

  if (!world->worldpath.empty()) {
    const fs::Path folder = fs::Resolve(world->worldpath);
    const auto keptAt = AsidePath(world->worldpath);
    if (!keptAt) return NoticeFailure(L("无法切换版本：世界不在世界目录中"));
    // Frees the place aside, which the move below needs, and may bring the folder back from there.
    Result<> moved = SettleEarlierSwitch(*keptAt, folder);
    // Asked only after the earlier switch is settled, since that can restore or replace the
    // folder.
    const bool present = moved && fs::IsFolder(folder);
    if (present) moved = fs::Move(folder, *keptAt);
    // The download gets an empty folder, so no file of the old version mixes with the new one.
    if (moved) moved = fs::CreateFolder(folder);
    if (!moved) {
      log::Error("VersionChange", "{} was not set aside: {}", folder.string(), moved.Message());
      return NoticeFailure(L("无法切换版本：{}", moved.Message()));
    }
    // Set only when a folder really was moved; an empty `keptAt` tells OnDownloaded that there is
    // nothing to put back.
    if (present) aside.keptAt = keptAt->string();
  }

  // SyncToLocalSingle is given no world, so the status and the commit have to be in the store
  // before it starts.
  world->status = WorldStatus::JustRemote;
  world->lastCommitId = allRevision_[index - 1].commitId;
  Use<Store>().Set(keys::kCurrentWorld, *world);
  SyncMain::SyncToLocalSingle([this, aside](SyncMain::SyncEnd end) { OnDownloaded(aside, end); });
  ClosePage();
}

void VersionChange::OnDownloaded(const Aside& aside, SyncMain::SyncEnd end) {
  if (end == SyncMain::SyncEnd::Success) {
    // The switch has succeeded by now, so a kept folder that cannot be removed is only logged.
    if (const Result<> removed = aside.keptAt.empty() ? Result<>() : fs::RemoveFolder(aside.keptAt);
        !removed)
      log::Warn("VersionChange", "the earlier version stays in {}: {}", aside.keptAt,
                removed.Message());
    return RefreshWorldList();
  }
  // The download failed, was stopped or found no files: the folder is put back as it was.
  Use<Store>().Set(keys::kCurrentWorld, aside.world);
  const fs::Path folder = fs::Resolve(aside.worldpath);
  if (!aside.keptAt.empty()) {
    // When putting back fails, the user is told where the old files are, as the list will not show
    // them there.
    if (const Result<> restored = PutBack(aside.keptAt, folder); !restored) {
      log::Error("VersionChange", "{} was not put back: {}", aside.keptAt, restored.Message());
      NoticeFailure(L("世界的原有文件保存在 {}", aside.keptAt), 10s);
    }
  } else if (std::error_code error; !aside.worldpath.empty() && fs::IsFolder(folder) &&
                                    std::filesystem::is_empty(folder, error)) {
    // Undoes the folder that SelectVersion created where there was none. One that holds anything,
    // or cannot be read, is left alone: is_empty gives false on an error.
    static_cast<void>(fs::RemoveFolder(folder));
  }
  if (end != SyncMain::SyncEnd::NewWorld) RefreshWorldList();
}

}  // namespace tovimar::vudod
