/*
 * Opens, syncs and renames a world picked from a list, choosing the route by how its folder
 * compares with its online repository. Where the online copy matters, the status in the row is
 * only a hint: CompareThen asks again, selects the world and hands on the new status, which leads
 * to opening, downloading, uploading or a question to the user. The sync calls take no world as an
 * argument, so the row has to be the selected world before they are made. Answers come later
 * through callbacks, which therefore hold their own copy of the row.
 */
#include "Mod/VudodUrove/cellar/Create/WorldActions.h"

#include <algorithm>

#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ShareTypeWorld.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/SyncToLocal.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/GameLogic.h"
#include "host/ui/MessageBox.h"
#include "host/world/DownloadWorld.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod::WorldActions {
namespace {

using host::DialogResult;
using SyncMain::SyncEnd;

void Open(const WorldInstance& world) { host::WorldCommon::OpenWorld(world.worldpath); }

// Makes the last step of a sync that should lead into the world. Any end but Success leaves the
// world unopened.
SyncMain::SyncDone OpenOnSuccess(const WorldInstance& world) {
  return [world](SyncEnd end) {
    if (end == SyncEnd::Success) Open(world);
  };
}

void DownloadAndOpen(const WorldInstance& world) {
  Use<host::DownloadWorld>().ShowPage(L("{}（项目ID：{}）", world.foldername, world.wvProjectId));
  SyncToLocal::Init([world](const SyncReport& report) {
    // Progress reports leave the download page up; the first report of any other kind closes it
    // and settles the outcome.
    if (report.kind == SyncReport::Kind::Progress) return;
    Use<host::DownloadWorld>().Close();
    SyncMain::TellAboutBackup(L("本地世界的备份"));
    // The repository held no world to download, so the user gets the new-world page with this
    // folder name filled in, which ties the new world to the row by name.
    if (report.kind == SyncReport::Kind::NewWorld) {
      host::GameLogic::AddBBS(L("服务器未找到您的世界数据，请新建"), 3s, host::kNoticeYellow);
      CreateWorld::CreateNewWorld(world.foldername);
    } else if (report.kind != SyncReport::Kind::Finished) {
      NoticeFailure(report.msg);
    } else if (CheckWorld(world)) {
      Open(world);
    }
  });
}

void EnterSharedVersion(const WorldInstance& world, std::optional<WorldStatus> status) {
  ShareTypeWorld::CompareVersion(status, [world](ShareTypeWorld::VersionChoice choice) {
    // Any choice but Sync opens the folder as it stands, without touching its files.
    if (choice != ShareTypeWorld::VersionChoice::Sync) return Open(world);
    // Selected again because the user may take a while to answer, and the backup and the sync are
    // not told which world they are for.
    SelectedWorld::Set(world);
    // The download starts only once the backup has succeeded, since it may replace local files.
    // Without a backup the world is neither synced nor opened.
    if (SyncMain::BackupWorld()) SyncMain::SyncToLocalSingle(OpenOnSuccess(world));
  });
}

void DownloadAndCheckName(const WorldInstance& world, const Callback<>& done) {
  SyncMain::SyncToLocal([world, done](SyncEnd end) {
    if (end != SyncEnd::Success) return done();
    WorldInstance downloaded = world;
    // The row was made before the folder existed, so the name is read from the tag that has just
    // been downloaded. CheckTagName then works on a selection that carries this name. `done` runs
    // whether or not the download succeeds.
    downloaded.name = LocalService::GetTag(world.worldpath)["name"].TextOr();
    SelectedWorld::Set(downloaded);
    SyncMain::CheckTagName([world, done](bool renamed) {
      if (renamed) NoticeSuccess(L("更新【{}】名称信息完成", world.foldername));
      done();
    });
  });
}

/// Changes only the platform's records, and no file of the repository.
void RenameOnline(const WorldInstance& world, const std::string& name, const Callback<>& done) {
  const auto onRecord = [=](const std::optional<OnlineWorld>& online) {
    // Starts from the extra fields already on the world's record, so that setting `worldTagName`
    // keeps the others. The same record then goes to the project first and to the world second.
    Record extra = online ? online->extra : Record();
    extra.Set("worldTagName", name);
    const auto updateWorld = [=](const Reply&) {
      // Without a world record there is only the project to update, and that has been done by now.
      if (!online) return done();
      WevoraServiceWorld::PushWorld(online->id, {{"worldName", world.foldername}, {"extra", extra}},
                                    [done](const Reply&) { done(); });
    };
    WevoraServiceProject::UpdateProject(world.wvProjectId, {{"extra", extra}}, updateWorld,
                                        [done](const Reply&) {
                                          NoticeFailure(L("设置失败"));
                                          done();
                                        });
  };
  WevoraServiceWorld::GetWorld(world.foldername, world.shared, world.user.id.value_or(0), onRecord);
}

}  // namespace

bool CheckWorld(const WorldInstance& world) {
  // Only the failing case shows a message, so callers just stop on false.
  if (LocalServiceWorld::CheckWorldIsCorrect(world)) return true;
  host::ShowMessageBox(
      {.text = L("文件损坏，请再试一次。如果还是出现问题，请联系作者或者管理员。")});
  return false;
}

void CompareThen(const WorldInstance& world, Callback<std::optional<WorldStatus>> then) {
  Use<Compare>().InitWhenFree(world.worldpath,
                              [=, closeBox = ShowWaitBox()](std::optional<WorldStatus> status) {
                                // The wait box goes first, as `then` may open a page or box of its
                                // own. The selection is made only now because another row may have
                                // been selected while the comparison waited for its turn.
                                closeBox();
                                SelectedWorld::Set(world);
                                then(status);
                              });
}

void OfferReadOnly(Callback<> enter) {
  Use<MsgBox>().Dialog(
      {.dialogName = "MultiPlayerWorldLogin",
       .content = L("此世界为多人世界，请登录后再打开世界，或者以只读模式打开世界"),
       .title = L("多人世界"),
       .labels = {{DialogResult::Yes, L("知道了")}, {DialogResult::No, L("只读模式打开")}},
       .callback = [enter = std::move(enter)](DialogResult answer) {
         // No is the button labelled as read-only. Every other answer, the acknowledging button
         // included, enters nothing.
         if (answer != DialogResult::No) return;
         // Set before `enter`, so that the load it starts already finds the flag.
         Use<Store>().Set(keys::kReadOnly, true);
         enter();
       }});
}

void Enter(const WorldInstance& world) {
  // A row without a status was never compared, and a JustLocal one has no online copy, so both
  // open without asking the platform.
  if (!world.status || world.status == WorldStatus::JustLocal) return Open(world);
  CompareThen(world, [world](std::optional<WorldStatus> status) {
    // The row's old status says that there is no folder to open, so the new one must confirm
    // JustRemote before the download. For a row that does have a folder, a failed comparison falls
    // through to the last branch and opens the local copy, unless the world is shared.
    if (world.status == WorldStatus::JustRemote) {
      status == WorldStatus::JustRemote ? DownloadAndOpen(world)
                                        : NoticeFailure(L("版本号对比失败"));
    } else if (Utils::IsSharedWorld(world)) {
      EnterSharedVersion(world, status);
    } else if (status == WorldStatus::RemoteBigger) {
      SyncMain::ShowStartSyncPage(true, OpenOnSuccess(world));
    } else {
      Open(world);
    }
  });
}

void EnterShared(const WorldInstance& world) {
  WevoraServiceProject::GetMembers(world.wvProjectId, [world](const Reply& reply) {
    // Anything but a list means that the members could not be fetched, which is reported apart
    // from not being a member.
    if (!reply.data.IsList()) return NoticeFailure(L("获取项目信息失败"));
    const Value userId = Use<Store>().Get(keys::kUserId);
    if (std::ranges::none_of(reply.data.Items(),
                             [&](const Value& member) { return member["userId"] == userId; })) {
      host::ShowMessageBox(
          {.text = L("你没有权限进入此世界（共享世界）（项目ID：{}）（用户名：{}）",
                     world.wvProjectId, Use<Store>().GetOr(keys::kUsername))});
    } else if (world.level == AccessLevel::ReadWrite) {
      // Enter is handed to the lock as its continuation, so the comparison and any sync come after
      // the lock step.
      ShareTypeWorld::Lock(world, [world] { Enter(world); });
    } else {
      CommonLoadWorld::EnterWorldById(world.wvProjectId);
    }
  });
}

void Sync(const WorldInstance& world, Callback<> done) {
  if (world.is_zip) return NoticeFailure(L("zip世界不能同步"));
  CompareThen(world, [world, done](std::optional<WorldStatus> status) {
    const auto afterSync = [done](SyncEnd) { done(); };
    // The list is loaded again after a failure too, so that its row says what is known now.
    const auto fail = [done](const std::string& cause) {
      SyncMain::ShowFailure(cause);
      done();
    };
    // An empty status means the comparison failed. No direction can be chosen then, so nothing is
    // transferred.
    if (!status) return fail(L("版本号对比失败：线上的版本读不到，平台可能连接不上。请稍后再试。"));
    if (status == WorldStatus::JustLocal) return SyncMain::SyncToDataSource(afterSync);
    if (status == WorldStatus::JustRemote) return DownloadAndCheckName(world, done);
    // Both sides exist here, even when they are Equal, so the user picks the direction. The
    // members are fetched before that page opens.
    SelectedWorld::SelectWithMembers(
        world, [afterSync] { SyncMain::ShowStartSyncPage(false, afterSync); },
        [fail] { fail(L("获取项目成员失败，平台可能连接不上。请稍后再试。")); });
  });
}

bool WorldRename(const WorldInstance& world, const std::string& name, Callback<> done) {
  if (world.is_zip) NoticeFailure(L("暂不支持重命名zip世界"));
  if (world.is_zip || name.empty()) return false;
  SelectedWorld::Set(world);
  // An online-only world has no folder to rename, so it skips this test. For the others the local
  // rename happens inside the condition: renaming "A" to "A" stops before Rename is called, and a
  // refused Rename stops before anything goes online.
  if (world.status != WorldStatus::JustRemote &&
      (name == world.name || !SelectedWorld::Rename(name)))
    return false;

  // Signed out, never compared, local only or without a project: the local rename is all there is
  // to do.
  if (!WevoraService::IsSignedIn() || !world.status || world.status == WorldStatus::JustLocal ||
      world.wvProjectId == 0) {
    done();
  } else if (world.status == WorldStatus::JustRemote || world.status == WorldStatus::RemoteBigger) {
    // An upload would put the older local copy over the newer one.
    RenameOnline(world, name, done);
  } else {
    // The selection is read back because Rename worked on it, while `world` was passed in before
    // the rename. The row's revision is kept along and stored just before the upload starts.
    SelectedWorld::SelectWithMembers(*SelectedWorld::Get(), [revision = world.revision, done] {
      Use<Store>().Set(keys::kCurrentRevision, revision);
      SyncMain::SyncToDataSource([done](SyncEnd) { done(); });
    });
  }
  // The name was accepted; the online part may still be running, and `done` reports its end.
  return true;
}

}  // namespace tovimar::vudod::WorldActions
