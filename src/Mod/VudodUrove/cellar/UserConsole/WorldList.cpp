/*
 * Keeps the console's world grid in step with the stored world list and takes a chosen row through
 * sign-in, comparison, download or locking until the host loads it. A refresh ends in ShowRows and
 * then OnSwitchWorld, which leave the rows, the page numbers and the selected row as values on the
 * console page. Entering goes from EnterWorld through EnterSignedIn to EnterByStatus, which
 * reaches Enter directly or by way of DownloadAndEnter or EnterShared. Answers arrive later, so
 * these steps carry a copy of the world, and its row is looked up again because a reload may have
 * moved it.
 */
#include "Mod/VudodUrove/cellar/UserConsole/WorldList.h"

#include <algorithm>

#include "Mod/VudodUrove/cellar/Common/LoadWorld/ShareTypeWorld.h"
#include "Mod/VudodUrove/cellar/Create/WorldActions.h"
#include "Mod/VudodUrove/cellar/Create/WorldRow.h"
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"
#include "Mod/VudodUrove/cellar/DeleteWorld/DeleteWorld.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/LoginModal/ThirdPartyLogin.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserConsole.h"
#include "Mod/VudodUrove/cellar/VersionChange/VersionChange.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/SyncToLocal.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod::console {
namespace {

using host::InternetLoadWorld;

/// What the grid `gw_world_ds` shows; a template's list takes no "_" in its name.
constexpr char kGridRows[] = "worldRows";

// Null while the console is closed. Code that runs after a wait asks again instead of holding the
// earlier page, since the user may have closed it in between.
std::shared_ptr<host::Page> FindConsole() { return host::FindPage(UserConsole::kPageName); }

void CloseConsole() { Use<UserConsole>().ClosePage(); }

/// The folder, or the archive, must hold the world's configuration.
bool CheckWorld(const WorldInstance& world) {
  const bool whole = world.is_zip
                         ? LocalService::IsFileExistInZip(world.worldpath, ":worldconfig%.txt$")
                         : LocalServiceWorld::CheckWorldIsCorrect(world);
  // The user is told here, so callers have only to stop on false.
  if (!whole) host::ShowMessageBox({.text = L("世界文件异常，请重新下载")});
  return whole;
}

/// The lists keep the count beside the project's record; a project record may bring its own.
bool IsSharedProject(const WorldInstance& world) {
  // A count of 1 in the list and 3 in the project gives 3, hence shared; a lone owner (1) or no
  // count at all (0) does not.
  return std::max(world.memberCount, world.project.memberCount.value_or(0)) > 1;
}

std::string ModeOf(const WorldInstance& world) {
  // A missing or unfamiliar mode counts as visiting, because only "edit" is tested for.
  return world.unknown["world_mode"] == "edit" ? L("创作") : L("参观");
}

/// A compared row keeps the older of its two revisions; the newer one is read where it is known.
std::string DescribeRevisions(const WorldInstance& world) {
  // With 7 on disk and 5 online the row holds 5, so LocalBigger reads the 7 from the folder.
  // RemoteBigger falls to the default: there the older revision in the row is the local one. A row
  // without a status is described the same way.
  switch (world.status.value_or(WorldStatus::JustLocal)) {
    case WorldStatus::JustRemote:
      return L("线上版本 {}", world.revision);
    case WorldStatus::Equal:
      return L("本地 {0} · 线上 {0}", world.revision);
    case WorldStatus::LocalBigger:
      return L("本地 {} · 线上 {}", host::WorldRevision(world.worldpath).GetDiskRevision(),
               world.revision);
    default:
      return L("本地版本 {}", world.revision);
  }
}

// ShowRows and UpdateWorldInfo both build rows here, so a row replaced after a selection has the
// same fields as its neighbours.
Record DescribeConsoleRow(const WorldInstance& world, std::size_t index, bool compared) {
  Record row = DescribeRow(world, index, compared);
  // A row without a status has only its folder.
  if (compared)
    row.Set("status_text", WorldList::FormatStatus(world.status.value_or(WorldStatus::JustLocal)));
  row.Set("revisions", DescribeRevisions(world));
  row.Set("mode", ModeOf(world));
  return row;
}

}  // namespace

void WorldList::RefreshCurrentServerList(Callback<> callback, StatusFilter statusFilter) {
  const bool shown = SetRefreshing(true);
  const auto console = FindConsole();
  // The selection is taken as a whole row before the request, because its number may mean another
  // world once the list has been reloaded.
  const Value selected = console ? console->GetValue("selected") : Value();
  const auto show = [this, shown, selected](bool unreachable) {
    // The flag is cleared before the early return, so it does not stay set on a console that this
    // refresh will not fill.
    SetRefreshing(false);
    const auto page = FindConsole();
    if (!shown || !page) return;
    // Must be set before ShowRows, which reads it to decide whether the rows carry a comparison.
    unreachable_ = unreachable;
    page->SetValue("unreachable", unreachable);
    const std::size_t index = KeptRow(selected);
    // Turns a row number into its page, both counted from 1: row 50 gives 49 / 50 + 1 = 1, and row
    // 51 gives 2.
    ShowRows(*page, (index - 1) / kRowsPerPage + 1);
    // Comes after ShowRows, because UpdateWorldInfo replaces the selected row inside the rows
    // already in the grid.
    OnSwitchWorld(index);
  };
  // The list passed in is ignored, as ShowRows reads the stored one; `callback` runs once the grid
  // is up to date.
  const auto arrived = [show, callback](const vudod::WorldList&) {
    show(false);
    callback();
  };
  const auto failed = [this, show, shown, callback](const Reply& reply) {
    log::Warn("WorldList", "the online worlds did not come ({})", reply.status);
    // Behind a closed console the stored list simply stays as it was.
    if (!shown || !FindConsole()) {
      SetRefreshing(false);
      return callback();
    }
    // Falls back to the local worlds. The caller's callback waits for them, so it runs once on
    // either path.
    Compare::RefreshLocalWorldList(lifetime_.Bind([show, callback](const vudod::WorldList&) {
      show(true);
      callback();
    }));
  };
  Compare::RefreshWorldList(lifetime_.Bind(arrived), statusFilter, lifetime_.Bind(failed));
}

void WorldList::ShowRows(host::Page& page, std::size_t pageNumber) const {
  // The page number written back is the one that PageOfRows returned, not the one asked for.
  RowPage shown =
      PageOfRows(pageNumber, kRowsPerPage, [this](const WorldInstance& world, std::size_t index) {
        return DescribeConsoleRow(world, index, !unreachable_);
      });
  page.SetValues({{kGridRows, std::move(shown.rows)},
                  {"page_number", shown.pageNumber},
                  {"page_count", shown.pageCount}});
}

Value WorldList::GetCurWorldInfo(std::string_view infoType, std::size_t worldIndex) {
  const auto world = GetSelectWorld(worldIndex);
  if (!world) return {};
  // The mode is worked out as display text; other names are looked up in the world's record as
  // they are.
  return infoType == "mode" ? Value(ModeOf(*world)) : ToValue(*world)[infoType];
}

std::optional<WorldInstance> WorldList::GetSelectWorld(std::size_t index) {
  return Compare::GetSelectedWorld(index);
}

std::optional<std::size_t> WorldList::GetWorldIndexByFoldername(std::string_view foldername,
                                                                bool share, bool iszip) {
  return Compare::GetWorldIndexByFoldername(foldername, share, iszip);
}

void WorldList::OnSwitchWorld(std::size_t index) {
  // Rows are counted from 1, so 0 stands for no row and leaves the selection alone.
  if (index == 0) return;
  Use<InternetLoadWorld>().OnSwitchWorld(index);
  UpdateWorldInfo(index);
}

bool WorldList::UpdateWorldInfo(std::size_t worldIndex) {
  // Stored before the lookup, so worldIndex() gives the requested number even when the result is
  // false.
  worldIndex_ = worldIndex;
  const auto world = SelectRow(worldIndex);
  if (!world) return false;
  if (const auto page = FindConsole()) {
    const Record row = DescribeConsoleRow(*world, worldIndex, !unreachable_);
    // The grid shows the size that the selection has just measured.
    List rows = page->GetValue(kGridRows).Items();
    // Rows are matched by their "index" and not by position: on the second page, row 51 stands
    // first. If the selected row is on another page, the grid's rows stay the same and only the
    // selection changes.
    for (Value& shown : rows) {
      if (shown["index"] == Value(worldIndex)) shown = row;
    }
    page->SetValues({{kGridRows, std::move(rows)}, {"world_index", worldIndex}, {"selected", row}});
  }
  Use<UserConsole>().Refresh();
  return true;
}

std::int64_t WorldList::GetLatestSize(std::size_t index) {
  const auto world = GetSelectWorld(index);
  return world ? world->size : 0;
}

std::string WorldList::GetWorldType() { return Use<InternetLoadWorld>().type_ds; }

bool WorldList::EnterWorld(std::size_t index) {
  // Selecting comes first, so the world read next is the row as the selection has left it.
  OnSwitchWorld(index);
  const auto world = GetSelectWorld(index);
  if (!world) return false;
  host::ClosePage(ThirdPartyLogin::kPageName);
  // A world that is only online has no files to check yet; DownloadAndEnter checks them after the
  // download.
  if (world->status != WorldStatus::JustRemote && !CheckWorld(*world)) return false;

  // A project id of 0 needs no sign-in, so such a world skips the dialog.
  if (WevoraService::IsSignedIn() || world->wvProjectId == 0) {
    EnterSignedIn(*world, index);
    return true;
  }
  // The list is reloaded after a sign-in and before entering, so that EnterSignedIn finds the
  // world with the status it has for that account.
  Callback<> afterSignIn = lifetime_.Bind([this, world = *world, index] {
    RefreshCurrentServerList(lifetime_.Bind([this, world, index] { EnterSignedIn(world, index); }));
  });
  Use<LoginModal>().Init([this, world = *world, index, afterSignIn](SignInResult result) {
    switch (result) {
      case SignInResult::Third:
        // The continuation is handed back to the dialog instead of being run here; the other
        // results hand back an empty one.
        return afterSignIn;
      case SignInResult::SignedIn:
        afterSignIn();
        break;
      case SignInResult::Left:
        // Goes on without the dialog; EnterSignedIn asks again whether anybody is signed in and
        // picks the way in accordingly.
        EnterSignedIn(world, index);
        break;
      case SignInResult::Register:
      case SignInResult::Forget:
        // The user went on to another dialog, and has not signed in.
        break;
    }
    return Callback<>();
  });
  return true;
}

void WorldList::EnterSignedIn(const WorldInstance& world, std::size_t index) {
  // Without an account a shared world can only be offered for reading, while any other is loaded
  // with the console left open.
  if (!WevoraService::IsSignedIn()) {
    if (world.shared) {
      return WorldActions::OfferReadOnly(lifetime_.Bind([this, world] { Enter(world); }));
    }
    OnSwitchWorld(index);
    return Enter(world, false);
  }
  // The sign-in may have reloaded the list.
  const auto row = FindRowAgain(world);
  // A world that the reloaded list no longer has is not entered.
  if (!row) return;
  OnSwitchWorld(*row);
  // The row is read again because `world` may date from before the sign-in, when its status could
  // have been a different one.
  if (const auto current = GetSelectWorld(*row)) EnterByStatus(*current);
}

void WorldList::EnterByStatus(const WorldInstance& world) {
  // There is nothing online to compare with.
  if (world.status == WorldStatus::JustLocal) return Enter(world);
  Use<Store>().Set(keys::kExplorerMode, "mine");
  if (world.status == WorldStatus::JustRemote) return DownloadAndEnter(world);

  // The capture opens the wait box while the callback is being built, before the comparison
  // starts. For a world that is not shared, only RemoteBigger leads to the sync page; an absent
  // status enters the local copy just as Equal does.
  Use<Compare>().Init(
      world.worldpath,
      lifetime_.Bind([this, world, closeBox = ShowWaitBox()](std::optional<WorldStatus> status) {
        closeBox();
        // The sync page is given no world, so the selected one has to be set before it opens.
        SelectedWorld::Set(world);
        if (IsSharedProject(world)) return EnterShared(world, status);
        if (status == WorldStatus::RemoteBigger) return SyncMain::ShowStartSyncPage(true);
        Enter(world);
      }));
}

void WorldList::DownloadAndEnter(const WorldInstance& world) {
  // Any other answer leaves the wait box to its time-out.
  const auto downloaded = [this, world](const Callback<>& closeBox, const SyncReport& report) {
    // Reports can come several times; those of kind Progress neither mention the backup nor end
    // the wait.
    if (report.kind != SyncReport::Kind::Progress) SyncMain::TellAboutBackup(L("本地世界的备份"));
    if (report.kind == SyncReport::Kind::NewWorld) {
      CloseConsole();
      host::GameLogic::AddBBS(L("服务器未找到世界数据，请新建"), 3s, host::kNoticeYellow);
      CreateWorld::CreateNewWorld(world.foldername);
      closeBox();
    } else if (report.kind == SyncReport::Kind::Finished) {
      // The box goes first, since CheckWorld may put up a message of its own.
      closeBox();
      if (CheckWorld(world)) LockAndEnter(world);
    }
  };
  Use<Compare>().Init(
      world.worldpath,
      lifetime_.Bind([=, this, closeBox = ShowWaitBox()](std::optional<WorldStatus> status) {
        // Only a world that is still online alone is downloaded.
        if (status != WorldStatus::JustRemote) return;
        SelectedWorld::Set(world);
        SyncToLocal::Init(lifetime_.Bind(
            [downloaded, closeBox](const SyncReport& report) { downloaded(closeBox, report); }));
      }));
}

void WorldList::EnterShared(const WorldInstance& world, std::optional<WorldStatus> status) {
  using ShareTypeWorld::VersionChoice;
  // ReadOnly enters without a lock and Normal takes one first. The remaining choice replaces the
  // local copy with the online one before locking, and only once BackupWorld has succeeded; a
  // failed download leaves the user on the list.
  ShareTypeWorld::CompareVersion(status, lifetime_.Bind([this, world](VersionChoice choice) {
    if (choice == VersionChoice::ReadOnly) return Enter(world);
    if (choice == VersionChoice::Normal) return LockAndEnter(world);
    SelectedWorld::Set(world);
    if (!SyncMain::BackupWorld()) return;
    SyncMain::SyncToLocalSingle(
        lifetime_.Bind([this, world, closeBox = ShowWaitBox()](SyncMain::SyncEnd end) {
          closeBox();
          if (end == SyncMain::SyncEnd::Success) LockAndEnter(world);
        }));
  }));
}

void WorldList::LockAndEnter(const WorldInstance& world) {
  // Kept as a callback because it runs either at once or after the unlock has been answered.
  const Callback<> check = lifetime_.Bind([this, world] {
    ShareTypeWorld::Lock(world, lifetime_.Bind([this, world] { TakeLockAndEnter(world); }),
                         lifetime_.Bind([this, world] { Enter(world); }));
  });
  // Entering another shared world gives up the lock of the one the user is in.
  const auto entered = GetEnteredWorld();
  // The unlock is tried only for a shared world that is entered. True means that its callback will
  // go on with `check`, so this returns; otherwise `check` runs below. The callback ignores its
  // argument, so a refused unlock does not stop the entry.
  if (entered && IsSharedProject(*entered) &&
      Use<WorldLocks>().UnlockWorld([check, closeBox = ShowWaitBox()](bool) {
        closeBox();
        check();
      })) {
    return;
  }
  check();
}

void WorldList::TakeLockAndEnter(const WorldInstance& world) {
  const WorldLocks::Lock lock{.pid = world.wvProjectId,
                              .mode = "exclusive",
                              .revision = world.revision,
                              .password = Use<Store>().User().GetClientPassword()};
  Use<WorldLocks>().UpdateLock(
      lock, lifetime_.Bind([this, world, closeBox = ShowWaitBox()](const Reply& reply) {
        closeBox();
        // Without the lock the user stays on the list.
        if (reply.Ok() && reply.data.IsRecord()) Enter(world);
      }));
}

void WorldList::Enter(const WorldInstance& world, bool closeConsole) {
  // Points the host at the world's present row; a world missing from the list is still loaded from
  // its own record.
  if (const auto row = FindRowAgain(world)) Use<InternetLoadWorld>().OnSwitchWorld(*row);
  if (const Result<> entered = InternetLoadWorld::LoadWorld(ToValue(world)); !entered) {
    // The console stays open on failure, so another world can be chosen.
    host::ShowMessageBox({.text = entered.Message()});
    return;
  }
  if (closeConsole) CloseConsole();
}

bool WorldList::Sync() {
  if (!WevoraService::IsSignedIn()) return false;
  const auto world = SelectedWorld::Get();
  if (!world) return false;
  // How the sync ended is ignored: the list is reloaded after a failure as well.
  const SyncMain::SyncDone refresh =
      lifetime_.Bind([this](SyncMain::SyncEnd) { RefreshCurrentServerList(); });
  WorldActions::CompareThen(*world, [refresh](std::optional<WorldStatus> status) {
    // No status means that the online side could not be read, so neither direction is tried.
    // Otherwise a world found on one side only is copied to the other, and one found on both opens
    // the sync page.
    if (!status) {
      SyncMain::ShowFailure(L("同步失败：线上的版本读不到，平台可能连接不上。请稍后再试。"));
      return refresh(SyncMain::SyncEnd::Failed);
    }
    if (status == WorldStatus::JustLocal) return SyncMain::SyncToDataSource(refresh);
    if (status == WorldStatus::JustRemote) return void(SyncMain::SyncToLocal(refresh));
    SyncMain::ShowStartSyncPage(false, refresh);
  });
  return true;
}

void WorldList::DeleteWorld() {
  // The namespace is spelled out because this method's own name would hide the function.
  vudod::DeleteWorld::DeleteWorld(lifetime_.Bind([this] { RefreshCurrentServerList(); }));
}

bool WorldList::SelectVersion(std::size_t index) {
  const auto world = GetSelectWorld(index);
  if (!world) return false;
  if (world->status == WorldStatus::JustLocal) {
    host::ShowMessageBox({.text = L("此世界仅在本地，无需切换版本")});
    return false;
  }
  // Init takes only the folder name from here and the rest from the selected world, so `index` has
  // to be the selected row.
  return Use<VersionChange>().Init(world->foldername);
}

bool WorldList::OpenProject(std::size_t index) {
  const auto world = GetSelectWorld(index);
  if (!world) return false;
  return Use<host::Shell>().OpenUrl(
      fmt::format("{}/pbl/project/{}/", WevoraService::GetWevoraUrl(), world->wvProjectId));
}

std::string WorldList::FormatStatus(std::optional<WorldStatus> status) {
  // An absent status reads as still being fetched, unlike in the grid, where DescribeConsoleRow
  // turns it into JustLocal first.
  switch (status.value_or(WorldStatus::Unknown)) {
    case WorldStatus::JustLocal:
      return L("仅本地");
    case WorldStatus::JustRemote:
      return L("仅网络");
    case WorldStatus::Equal:
      return L("本地版本与远程数据源一致");
    case WorldStatus::LocalBigger:
      return L("本地版本更加新");
    case WorldStatus::RemoteBigger:
      return L("远程版本更加新");
    default:
      return L("获取状态中");
  }
}

std::string WorldList::FormatDatetime(std::optional<std::int64_t> datetime) {
  // Without the qualification this would call itself.
  return vudod::FormatDatetime(datetime);
}

bool WorldList::SetRefreshing(bool status) {
  const auto page = FindConsole();
  if (!page) return false;
  page->SetValue("refreshing", status);
  Use<UserConsole>().Refresh();
  return true;
}

bool WorldList::IsRefreshing() const {
  const auto page = FindConsole();
  // A closed console counts as not refreshing, even while a request is under way.
  return page && page->IsChecked("refreshing");
}

}  // namespace tovimar::vudod::console
