/*
 * Lists the local and online worlds on a console and takes a picked row through the checks,
 * download, version comparison and lock that may come before the host loads it. A refresh stores
 * the merged list, and the page's events then name rows by number. Selecting a row also stores it
 * as the current world, which later steps read back from the store. Entering branches on sign-in,
 * project, status and member count, and the paths that load a world here meet in Enter. Steps that
 * wait for a service hand on a closing step for the wait box, which has to run on each way out.
 */
#include "Mod/Lumiko/cellar/UserConsole/WorldList.h"

#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/UserConsole/Main.h"
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ShareTypeWorld.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/Create/WorldRow.h"
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"
#include "Mod/VudodUrove/cellar/DeleteWorld/DeleteWorld.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/cellar/VersionChange/VersionChange.h"
#include "Mod/VudodUrove/helper/Dates.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/SyncToLocal.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Time.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::lumiko {
namespace {

using host::DialogResult;
using host::InternetLoadWorld;
using vudod::WorldInstance;
using vudod::WorldStatus;

constexpr auto kWaitBoxTime = 10s;
/// Above the HUD, and level with the world-sharing client's pages (its sign-in, delete, version and
/// sync pages), which open after the console and so above it: a console above them would hide what
/// its own buttons open.
constexpr int kConsoleZOrder = 0;
/// The rows of the grid "gw_world_ds"; a template's list takes no "_" in its name.
constexpr char kGridRows[] = "worldRows";

vudod::Store& Platform() { return Use<vudod::Store>(); }

constexpr int kUnauthorized = 401;
constexpr char kSignInAgain[] = "平台登录已失效，请重新登录后刷新";
constexpr char kNotSignedIn[] = "未登录，无法获取状态";

/// Why the worlds' state is not known when the online list did not come.
std::string NotCompared(int status) {
  // Status 0 is treated like a server error: 0 and 503 both give the temporary text, 401 has its
  // own, and 404 gets the general one.
  if (status == 0 || status >= 500) return L("暂时无法获取状态");
  if (status == kUnauthorized) return L("登录已失效，无法获取状态");
  return L("无法获取状态");
}

/// The platform's wait box; the step that closes it.
Callback<> ShowWaitBox() {
  // The box is closed by the handle that the returned step holds, so a caller that drops the step
  // leaves the box standing until its time-out.
  const auto box = Use<vudod::MsgBox>().Show(L("请稍后..."), {.timeout = kWaitBoxTime});
  return [box] { Use<vudod::MsgBox>().Close(box); };
}

/// A folder or an archive must hold the world's configuration at its top.
bool CheckWorld(const WorldInstance& world) {
  // The test depends on the form of the world: an archive is searched for the file, a folder goes
  // to the local service. The message is shown here, so a caller just has to stop on false.
  const bool whole =
      world.is_zip ? vudod::LocalService::IsFileExistInZip(world.worldpath, ":worldconfig%.txt$")
                   : vudod::LocalServiceWorld::CheckWorldIsCorrect(world);
  if (!whole) host::ShowMessageBox({.text = L("世界文件异常，请重新下载")});
  return whole;
}

/// A row that was listed without a comparison, as while signed out, is local when it has no
/// project.
bool IsJustLocal(const WorldInstance& world) {
  // A known status outweighs the project id: a row with status JustLocal and project 12 is local,
  // while one without a status and with project 12 is not.
  return world.status ? world.status == WorldStatus::JustLocal : world.wvProjectId == 0;
}

std::int64_t MemberCount(const WorldInstance& world) {
  // The larger count wins and a missing project count is 0, so 1 on the row and 3 on the project
  // give 3. Callers treat more than 1 as a shared world that needs a lock.
  return std::max(world.memberCount, world.project.memberCount.value_or(0));
}

std::optional<std::size_t> IndexOf(const Value& index) {
  // A row number may come as text or as a number, so "3" and 3 both give 3. Anything below 1 is
  // refused before the cast, since -1 would turn into a huge unsigned index. The upper end is left
  // to the row lookup.
  const auto number = index.IsString() ? text::ParseInteger(*index.AsString()) : index.ToInteger();
  if (!number || *number < 1) return std::nullopt;
  return static_cast<std::size_t>(*number);
}

// The page is looked up by name at each use, so an answer that arrives after the console was
// closed finds null instead of a stale page.
std::shared_ptr<host::Page> FindConsole() { return host::FindPage(WorldList::kPageName); }

}  // namespace

void WorldList::Init(Lifetime& owner) {
  owner.Keep(
      Use<host::CommandManager>().Register({.name = "worldlist",
                                            .desc = L("打开世界列表"),
                                            .handler = [](const host::CommandCall&) -> Result<> {
                                              Use<WorldList>().ShowPage();
                                              return {};
                                            }}));
}

void WorldList::ShowPage() {
  // A console that is already open goes first, so a repeated `/worldlist` replaces it.
  ClosePage();
  window_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, kConsoleZOrder, kPageName));
  const auto page = window_.GetPage();
  if (!page) return;
  page->On("refresh", [this] { RefreshCurrentServerList(); });
  page->On("pick_world", [this](Args arguments) {
    if (const auto index = IndexOf(arguments[0])) OnSwitchWorld(*index);
  });
  // Events without a row number act on `worldIndex` as it stands when the event arrives, which is
  // the last selected row.
  page->On("enter", [this] { EnterWorld(worldIndex); });
  page->On("sync", [this] { Sync(); });
  page->On("delete", [this] { DeleteWorld(); });
  page->On("version", [this] { SelectVersion(worldIndex); });
  page->On("project", [this] { OpenProject(Value(static_cast<std::int64_t>(worldIndex))); });
  // The stored list is shown at once, so the console has its earlier rows while the refresh is
  // still running.
  FillPage();
  RefreshCurrentServerList();
}

// `window_` is emptied before the old window closes, so a call that comes back here during the
// closing meets an empty window and not the same one again.
void WorldList::ClosePage() { std::exchange(window_, {}).CloseWindow(); }

void WorldList::FillPage() const {
  const auto page = FindConsole();
  if (!page) return;
  const auto worlds = Platform().View(vudod::keys::kCompareWorldList);
  List rows;
  // A store without a list gives no rows, which empties the grid. `at` counts from 0 and rows from
  // 1, so entry 0 is shown, looked up and marked as row 1.
  for (std::size_t at = 0; worlds && at < worlds->size(); ++at) {
    const WorldInstance& world = (*worlds)[at];
    Record row = vudod::DescribeRow(world, at + 1);
    row.Set("status_text", StatusText(world));
    row.Set("mode", GetCurWorldInfo("mode", Value(static_cast<std::int64_t>(at + 1))));
    row.Set("selected", at + 1 == worldIndex);
    rows.emplace_back(std::move(row));
  }
  // The refreshing flag is read from the page and written back, so filling the rows does not
  // change it.
  page->SetValues({{kGridRows, std::move(rows)},
                   {"world_index", static_cast<std::int64_t>(worldIndex)},
                   {"refreshing", IsRefreshing()}});
}

std::string WorldList::StatusText(const WorldInstance& world) const {
  // The order matters: a compared status wins, then a missing project means local, and the reason
  // for a missing comparison comes last.
  if (world.status) return FormatStatus(Value(static_cast<int>(*world.status)));
  // The platform compares only the worlds that it knows: one that was never uploaded is listed
  // without a state, and no later answer gives it one.
  if (world.wvProjectId == 0) return FormatStatus(Value(static_cast<int>(WorldStatus::JustLocal)));
  // An empty value counts as 0 in FormatStatus and gives "获取状态中", the text for a state that is
  // still awaited.
  return notCompared_.empty() ? FormatStatus(Value()) : notCompared_;
}

void WorldList::RefreshCurrentServerList(Callback<> callback) {
  SetRefreshing(true);
  // Both outcomes of the refresh end in this step, with or without the online list.
  const auto done = [this, callback](const vudod::WorldList&) {
    // The flag is cleared before FillPage, which reads it back from the page.
    SetRefreshing(false);
    if (FindConsole()) {
      // With an empty list the selection below stops before its own FillPage, so this call is what
      // removes the old rows.
      FillPage();
      OnSwitchWorld(1);
    }
    // The callback does not depend on the console: it runs when the page has been closed
    // meanwhile, and after a failed online list too.
    if (callback) callback();
  };
  const auto compared = [this, done](const vudod::WorldList& list) {
    // Signed out of the platform, the worlds on this machine are listed without a comparison:
    // nothing is fetching the state of those that it knows.
    notCompared_ = vudod::WevoraService::IsSignedIn() ? "" : L(kNotSignedIn);
    // `notCompared_` has to be set before this step, because the rows that it fills take their
    // status text from it.
    done(list);
  };
  vudod::Compare::RefreshWorldList(lifetime_.Bind(compared), vudod::StatusFilter::All,
                                   lifetime_.Bind([this, done](const common::Reply& reply) {
                                     // The local worlds stand alone when the online list does
                                     // not come, and say why their state is not known; the child
                                     // is told that the platform did not answer, or that its
                                     // sign-in there has run out.
                                     notCompared_ = NotCompared(reply.status);
                                     api::NoteOutcome(reply.status, {});
                                     if (reply.status == kUnauthorized) {
                                       host::GameLogic::AddBBS({.id = "LumikoWorldListSignIn",
                                                                .text = L(kSignInAgain),
                                                                .duration = 3s,
                                                                .color = host::kNoticeRed});
                                     }
                                     // The fallback ends in the same last step, so the refreshing
                                     // flag is cleared and a waiting caller goes on even though
                                     // the online list failed.
                                     vudod::Compare::RefreshLocalWorldList(done);
                                   }));
}

Value WorldList::GetCurWorldInfo(std::string_view infoType, const Value& worldIndex) {
  const auto index = IndexOf(worldIndex);
  const auto world = index ? GetSelectWorld(*index) : std::nullopt;
  if (!world) return {};
  // "mode" is worked out from the field "world_mode" among the row's unknown fields, so a world
  // without that field reads "参观".
  if (infoType == "mode") return world->unknown["world_mode"] == "edit" ? L("创作") : L("参观");
  return ToValue(*world)[infoType];
}

std::optional<WorldInstance> WorldList::GetSelectWorld(std::size_t index) {
  return vudod::Compare::GetSelectedWorld(index);
}

std::optional<std::size_t> WorldList::GetWorldIndexByFoldername(std::string_view foldername,
                                                                bool share, bool iszip) {
  return vudod::Compare::GetWorldIndexByFoldername(foldername, share, iszip);
}

bool WorldList::SelectVersion(std::size_t index) {
  const auto world = GetSelectWorld(index);
  if (!world) return false;
  // A row without a status but with a project passes this test, so versions can be chosen before a
  // comparison has come.
  if (IsJustLocal(*world)) {
    host::ShowMessageBox({.text = L("此世界仅在本地，无需切换版本")});
    return false;
  }
  return Use<vudod::VersionChange>().Init(world->foldername);
}

void WorldList::Sync() {
  // Works on the stored current world and not on `worldIndex`; without one, nothing happens and no
  // box is shown.
  const auto world = Platform().Get(vudod::keys::kCurrentWorld);
  if (!world) return;
  Use<vudod::Compare>().Init(
      world->worldpath,
      lifetime_.Bind([this, closeBox = ShowWaitBox()](std::optional<WorldStatus> status) {
        const Callback<> refresh = [this] { RefreshCurrentServerList(); };
        // No status means that the comparison failed, which is different from a status that says
        // the versions are equal.
        if (!status) {
          host::GameLogic::AddBBS(L("同步失败"), 3s, host::kNoticeRed);
        } else if (status == WorldStatus::JustLocal) {
          // The status sets the direction: a world that is just local goes to the data source, one
          // that is just remote comes to this machine, and with both copies present the user gets
          // the sync page.
          vudod::SyncMain::SyncToDataSource([refresh](auto) { refresh(); });
        } else if (status == WorldStatus::JustRemote) {
          vudod::SyncMain::SyncToLocal([refresh](auto) { refresh(); });
        } else {
          vudod::SyncMain::ShowStartSyncPage(false, [refresh](auto) { refresh(); });
        }
        // Runs after each of the branches above, including the failed one.
        closeBox();
      }));
}

void WorldList::DeleteWorld() {
  vudod::DeleteWorld::DeleteWorld(lifetime_.Bind([this] { RefreshCurrentServerList(); }));
}

std::string WorldList::GetWorldType() { return Use<InternetLoadWorld>().type_ds; }

void WorldList::OnSwitchWorld(std::size_t index) {
  // 0 is the starting value of `worldIndex` and stands for no row, so the host and the store keep
  // their current selection.
  if (index == 0) return;
  Use<InternetLoadWorld>().OnSwitchWorld(index);
  UpdateWorldInfo(index);
}

bool WorldList::UpdateWorldInfo(std::size_t index) {
  // Set before the row is looked up, because FillPage below marks the selected row by this number.
  worldIndex = index;
  // Measures the local copy and stores the row as the current world.
  if (!vudod::SelectRow(index)) return false;
  FillPage();
  return true;
}

std::int64_t WorldList::GetLatestSize(const Value& index) {
  // Text is refused here although IndexOf would read it: 2 gives the size of row 2, "2" gives 0.
  const auto row = index.IsNumber() ? IndexOf(index) : std::nullopt;
  const auto world = row ? GetSelectWorld(*row) : std::nullopt;
  return world ? world->size : 0;
}

bool WorldList::EnterWorld(std::size_t index) {
  OnSwitchWorld(index);
  const auto world = Platform().Get(vudod::keys::kCurrentWorld);
  // The stored world may remain from an earlier selection when this index has no row, so the row
  // itself is checked as well.
  if (!world || !GetSelectWorld(index)) return false;
  // A world that is just remote has no local files to check yet; DownloadAndEnter checks them once
  // they have arrived.
  if (world->status != WorldStatus::JustRemote && !CheckWorld(*world)) return false;
  // A world that was never online has no project, and needs no sign-in.
  const bool needsSignIn = !IsJustLocal(*world) || world->wvProjectId != 0;
  // Signed out, a JustLocal row with project 0 goes straight on, while a JustLocal row with
  // project 12 still brings up the sign-in.
  if (vudod::WevoraService::IsSignedIn() || !needsSignIn) {
    EnterSignedIn(*world);
    return true;
  }
  // The callback holds its own copy of the world, since the current world in the store can change
  // while the sign-in is open.
  Use<vudod::LoginModal>().Init(lifetime_.Bind([this, world = *world](vudod::SignInResult result) {
    // Register and Forget end the attempt. Any other result short of SignedIn goes on signed out,
    // and EnterSignedIn then decides what is possible without an account.
    if (result == vudod::SignInResult::Register || result == vudod::SignInResult::Forget) return;
    if (result != vudod::SignInResult::SignedIn) return EnterSignedIn(world);
    // After the sign-in the list is fetched again and rows may have moved, so entering waits for
    // it and then finds the world by its folder.
    RefreshCurrentServerList(lifetime_.Bind([this, world] { EnterSignedIn(world); }));
  }));
  // True says that something was started, here the sign-in, and not that the world was loaded.
  return true;
}

void WorldList::EnterSignedIn(const WorldInstance& world) {
  // Also reached signed out, for a world that needs no sign-in or after a sign-in that was not
  // completed. A shared world then has just the read-only way.
  if (!vudod::WevoraService::IsSignedIn()) {
    if (world.shared) {
      return OfferReadOnly(world, L("此世界为多人世界，请登陆后再打开世界，或者以只读模式打开世界"),
                           L("多人世界"));
    }
    // The row is searched again because a refresh may have moved it. The world is loaded even when
    // no row is found.
    if (const auto row = vudod::FindRowAgain(world)) OnSwitchWorld(*row);
    return Enter(world, false);
  }
  // Folder name, share flag and archive flag together identify the row, since the number from
  // before a refresh may now belong to another world.
  const auto row = GetWorldIndexByFoldername(world.foldername, world.shared, world.is_zip);
  if (!row) return;
  OnSwitchWorld(*row);
  // The row is read back after the selection, so the decisions below use its present status and
  // not that of the copy passed in.
  const auto current = Platform().Get(vudod::keys::kCurrentWorld);
  if (!current) return;
  // A local world has nothing to download or compare and takes no lock.
  if (IsJustLocal(*current)) return Enter(*current);
  Platform().Set(vudod::keys::kExplorerMode, "mine");
  if (current->status == WorldStatus::JustRemote) return DownloadAndEnter(*current);
  EnterCompared(*current);
}

void WorldList::DownloadAndEnter(const WorldInstance& world) {
  const Callback<> closeBox = ShowWaitBox();
  Use<vudod::Compare>().Init(
      world.worldpath, lifetime_.Bind([this, world, closeBox](std::optional<WorldStatus> status) {
        if (!status) {
          // The platform did not answer: the press is not left without a word under a box that
          // waits for nothing.
          closeBox();
          return api::NoteOutcome(0, {});
        }
        // The fresh answer can differ from the listed status, for example when a local copy has
        // appeared meanwhile; then nothing is downloaded and the entry ends.
        if (status != WorldStatus::JustRemote) return closeBox();
        vudod::SyncToLocal::Init(
            lifetime_.Bind([this, world, closeBox](const vudod::SyncReport& report) {
              using Kind = vudod::SyncReport::Kind;
              // Reports of kinds not handled here change nothing and leave the box up, so the wait
              // lasts until a failure, a new world or the finish.
              if (report.kind == Kind::Failed || report.kind == Kind::FileFailed) {
                closeBox();
                if (!report.msg.empty()) host::GameLogic::AddBBS(report.msg, 3s, host::kNoticeRed);
              } else if (report.kind == Kind::NewWorld) {
                Use<UserConsole>().ClosePage();
                host::GameLogic::AddBBS(L("服务器未找到世界数据，请新建"), 3s, host::kNoticeYellow);
                // The data source has no data for this world, so the user is led to create one
                // under the same folder name.
                vudod::CreateWorld::CreateNewWorld(world.foldername);
                closeBox();
              } else if (report.kind == Kind::Finished) {
                // This is the file check that EnterWorld skipped for a remote world. A world that
                // fails it is neither locked nor loaded.
                if (CheckWorld(world)) LockAndEnter(world);
                closeBox();
              }
            }));
      }));
}

void WorldList::EnterCompared(const WorldInstance& world) {
  const Callback<> closeBox = ShowWaitBox();
  Use<vudod::Compare>().Init(
      world.worldpath, lifetime_.Bind([this, world, closeBox](std::optional<WorldStatus> status) {
        closeBox();
        // With 0 or 1 members nobody competes for the world, so no lock is taken. A newer remote
        // version leads to the sync page; other statuses, and a failed comparison, load the local
        // copy.
        if (MemberCount(world) <= 1) {
          if (status == WorldStatus::RemoteBigger) return vudod::SyncMain::ShowStartSyncPage(true);
          return Enter(world);
        }
        using Choice = vudod::ShareTypeWorld::VersionChoice;
        vudod::ShareTypeWorld::CompareVersion(status, lifetime_.Bind([this, world](Choice choice) {
          // ReadOnly needs no lock and enters directly, while Normal keeps the local version and
          // has to get the lock first.
          if (choice == Choice::ReadOnly) return Enter(world);
          if (choice == Choice::Normal) return LockAndEnter(world);
          // The remaining choice brings the remote version to this machine, so the local copy is
          // backed up first, and a failed backup stops before the download.
          if (!vudod::SyncMain::BackupWorld()) return;
          vudod::SyncMain::SyncToLocalSingle(
              lifetime_.Bind([this, world, closeBox = ShowWaitBox()](vudod::SyncMain::SyncEnd end) {
                closeBox();
                if (end == vudod::SyncMain::SyncEnd::Success) LockAndEnter(world);
              }));
        }));
      }));
}

void WorldList::LockAndEnter(const WorldInstance& world) {
  const Callback<> closeBox = ShowWaitBox();
  // One step serves both ways below, with an unlock to wait for or without one. CheckLock takes
  // over the box and has to see it closed.
  const Callback<> check = lifetime_.Bind([this, world, closeBox] { CheckLock(world, closeBox); });
  // The lock of the shared world that the user is in goes first.
  const auto entered = Platform().Get(vudod::keys::kCurrentEnterWorld);
  // When UnlockWorld returns true it calls back later, so this method must leave or the check
  // would run twice. On false, or with no shared world entered, the check runs directly. Whether
  // the unlock succeeded is ignored.
  if (entered && MemberCount(*entered) > 1 &&
      Use<vudod::WorldLocks>().UnlockWorld([check](bool) { check(); })) {
    return;
  }
  check();
}

void WorldList::CheckLock(const WorldInstance& world, Callback<> closeBox) {
  vudod::WorldLocks::GetLockInfo(
      world.wvProjectId,
      lifetime_.Bind([this, world, closeBox](const std::optional<vudod::LockInfo>& lock) {
        // A lock without an owner counts as free. The box stays open and passes to TakeLock.
        if (!lock || !lock->owner) return TakeLock(world, closeBox);
        const Value password = Platform().User().GetClientPassword();
        if (lock->owner->userId == Platform().Get(vudod::keys::kUserId)) {
          const std::int64_t age =
              UnixTime() - vudod::Utils::DatetimeToTimestamp(lock->lastLockTime);
          // The same password means that this client holds the lock and may renew it. With another
          // password the user's own lock keeps them out at an age of 45 or 60 seconds and is taken
          // over from 61.
          if (lock->password == password || age > kOwnLockSeconds) return TakeLock(world, closeBox);
          closeBox();
          return OfferReadOnly(world,
                               L("此账号已在其他地方占用此世界，请退出后再或者以只读模式打开世界"),
                               L("世界被占用"));
        }
        // The box goes here too, or it would stand over the question until its time-out.
        closeBox();
        const std::string& holder = lock->owner->username;
        OfferReadOnly(world,
                      L("{}正在以独占模式编辑世界{}，请联系{}退出编辑或者以只读模式打开世界",
                        holder, world.foldername, holder),
                      L("世界被占用"));
      }));
}

void WorldList::TakeLock(const WorldInstance& world, Callback<> closeBox) {
  // The password sent here is what CheckLock later compares to recognise a lock of this client.
  const vudod::WorldLocks::Lock lock{.pid = world.wvProjectId,
                                     .mode = "exclusive",
                                     .revision = world.revision,
                                     .password = Platform().User().GetClientPassword()};
  Use<vudod::WorldLocks>().UpdateLock(
      lock, lifetime_.Bind([this, world, closeBox](const common::Reply& reply) {
        closeBox();
        // Success needs a record in the answer as well: an accepted reply without one is treated
        // as a refusal.
        if (reply.Ok() && reply.data.IsRecord()) return Enter(world);
        // Without the lock the user stays on the list, and is told why.
        if (reply.status == 0 || reply.status >= 500) return api::NoteOutcome(reply.status, {});
        // The service's own message is preferred, with a general text when it sent none.
        host::GameLogic::AddBBS(reply.data["message"].ToText().value_or(L("获取世界失败")), 3s,
                                host::kNoticeRed);
      }));
}

void WorldList::OfferReadOnly(const WorldInstance& world, std::string content, std::string title) {
  Use<vudod::MsgBox>().Dialog(
      {.dialogName = "LumikoWorldListReadOnly",
       .content = std::move(content),
       .title = std::move(title),
       .labels = {{DialogResult::Yes, L("知道了")}, {DialogResult::No, L("只读模式打开")}},
       .callback = lifetime_.Bind([this, world](DialogResult answer) {
         // The button labelled "只读模式打开" is No, so that answer alone opens the world; any other
         // leaves the user on the list.
         if (answer != DialogResult::No) return;
         // The flag has to be in the store before the load starts, or the world would open without
         // it.
         Platform().Set(vudod::keys::kReadOnly, true);
         Enter(world);
       })});
}

void WorldList::Enter(const WorldInstance& world, bool closeConsole) {
  // A failed load leaves the consoles open, so the user can pick again after the message.
  if (const Result<> entered = InternetLoadWorld::LoadWorld(ToValue(world)); !entered) {
    host::ShowMessageBox({.text = entered.Message()});
    return;
  }
  // The signed-out path passes false and keeps both consoles open after the load.
  if (!closeConsole) return;
  ClosePage();
  Use<UserConsole>().ClosePage();
}

std::string WorldList::FormatStatus(const Value& status) {
  // StatusText passes a WorldStatus as its number, so these cases have to follow that enum's
  // values. A value that is no integer counts as 0 and falls to the default.
  switch (status.ToInteger().value_or(0)) {
    case 1:
      return L("仅本地");
    case 2:
      return L("仅网络");
    case 3:
      return L("本地版本与远程数据源一致");
    case 4:
      return L("本地版本更加新");
    case 5:
      return L("远程版本更加新");
    default:
      return L("获取状态中");
  }
}

std::string WorldList::FormatDatetime(const Value& datetime) {
  if (!datetime.IsNumber()) return "";
  return vudod::FormatDatetime(datetime.ToInteger());
}

bool WorldList::SetRefreshing(bool status) {
  // The flag lives on the page alone: without a console there is nothing to set, and a closed
  // console takes it along.
  const auto page = FindConsole();
  if (!page) return false;
  page->SetValue("refreshing", status);
  return true;
}

bool WorldList::IsRefreshing() const {
  const auto page = FindConsole();
  return page && page->IsChecked("refreshing");
}

bool WorldList::OpenProject(const Value& index) {
  // Text is refused, so the page's "project" event wraps `worldIndex` in an integer value first.
  const auto row = index.IsNumber() ? IndexOf(index) : std::nullopt;
  const auto world = row ? GetSelectWorld(*row) : std::nullopt;
  if (!world) return false;
  // Project 42 gives the service's base address followed by "/pbl/project/42/"; the result is the
  // shell's.
  return Use<host::Shell>().OpenUrl(
      fmt::format("{}/pbl/project/{}/", vudod::WevoraService::GetWevoraUrl(), world->wvProjectId));
}

}  // namespace tovimar::lumiko
