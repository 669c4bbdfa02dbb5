/*
 * Runs uploads and downloads of the selected world under the progress dialog, and turns what a run
 * reports into message boxes and a SyncEnd for the caller. The public functions settle which world
 * is selected and then go through Run, which opens the dialog and routes the reports to OnReport.
 * The selected world is shared state, so it has to be set before a run starts. A backup travels
 * separately: BackupWorld leaves its path in the store, and the end of the download takes it out
 * again.
 */
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/Sync/Progress/Progress.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/SyncToDataSource.h"
#include "Mod/VudodUrove/service/SyncService/SyncToLocal.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/GameLogic.h"
#include "host/ui/MessageBox.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod::SyncMain {
namespace {

using Kind = SyncReport::Kind;

// `done` goes along into the second upload, so the first caller is answered by that one and not by
// the refused attempt.
void SignInAndUploadAgain(const SyncDone& done) {
  NoticeFailure(L("请重新登录"));
  // The dialog does not open while the store holds the token that was refused.
  Use<Store>().Remove(keys::kToken);
  Use<LoginModal>().Init(AfterLogin::WhenSignedIn(
      [done] { Timer::After(300ms, [done] { SyncToDataSource(done); }).Detach(); }));
}

/// The backup that was made for the download that is ending, once.
std::optional<std::string> TakeBackup() {
  // Reading and removing belong together: a second call finds nothing, so a backup is not
  // announced twice and a later download cannot name an old one.
  Store& store = Use<Store>();
  auto backup = store.Get(keys::kSyncBackup);
  store.Remove(keys::kSyncBackup);
  return backup;
}

std::string BackupText(const std::string& archive) {
  // Shown from the data folder on, where the worlds are too.
  const fs::Path file(archive);
  // Only a file directly in the backups folder is shortened, to that folder's name plus the file
  // name. An archive anywhere else, even one in a subfolder, keeps its full path.
  const fs::Path shown = file.parent_path() == fs::Resolve(host::kBackupsFolder)
                             ? fs::Path(host::kBackupsFolder) / file.filename()
                             : file;
  return L("同步前的本地世界已备份到：\n{}\n在“我的世界”里选中这个世界，点击“恢复备份…”即可找回。",
           shown.string());
}

void ShowRunFailure(const SyncReport& report, bool isDownload) {
  std::string text = report.msg;
  if (report.kind == Kind::FileFailed)
    text += "\n" + L("已经完成的文件保持原样，再次同步会接着完成。");
  // An upload must not call TakeBackup here, since that would also remove the stored path.
  if (const auto backup = isDownload ? TakeBackup() : std::nullopt)
    text += "\n\n" + BackupText(*backup);
  ShowFailure(std::move(text));
}

// Copied into the callbacks of a run, so it outlives the function that started it. `isDownload`
// decides whether the ending looks for a backup.
struct Flow {
  SyncDone done;
  bool noShownResult = false;
  bool isDownload = false;
};

void OnReport(const SyncReport& report, const Flow& flow) {
  Progress& progress = Use<Progress>();
  if (report.kind == Kind::Progress)
    return progress.UpdateDataBar(report.current, report.total, report.msg);
  // Success is answered here and not at Finished, so `done` waits until the dialog has let go of
  // the run.
  if (report.kind == Kind::Closed) {
    if (flow.isDownload) TellAboutBackup(L("已更新为线上的版本"));
    return flow.done(SyncEnd::Success);
  }
  // Only hands over to the dialog; the flow stays open until Closed arrives.
  if (report.kind == Kind::Finished) return progress.Finish(!flow.noShownResult);
  // A run that the user has stopped is ended by the dialog.
  if (progress.GetBroke()) return;

  // What remains are the ends without success. The progress dialog goes before any other box or
  // sign-in is shown.
  progress.ClosePage();
  if (report.kind == Kind::ReEntry) return SignInAndUploadAgain(flow.done);
  if (report.kind == Kind::NewWorld) {
    // Nothing was fetched, so nothing was replaced.
    if (flow.isDownload) TakeBackup();
    return flow.done(SyncEnd::NewWorld);
  }
  ShowRunFailure(report, flow.isDownload);
  // The difference matters to CheckAndUpdated, which goes on after Failed but not after
  // Interrupted.
  flow.done(report.kind == Kind::FileFailed ? SyncEnd::Interrupted : SyncEnd::Failed);
}

/// The dialog opens first, because a run may report, and even end, before it has been handed over.
void Run(std::shared_ptr<SyncRun> (*start)(SyncCallback), const Flow& flow) {
  // The answer for a stopped run. OnReport drops the failure reports once GetBroke() is true, so
  // the flow is not answered from both places.
  Use<Progress>().Init([flow] {
    if (flow.isDownload) TellAboutBackup(L("同步已停止"));
    flow.done(SyncEnd::Interrupted);
  });
  Use<Progress>().Follow(start([flow](const SyncReport& report) { OnReport(report, flow); }));
}

// Without a selected world `done` is not called at all.
void UploadSelected(const Callback<bool, ProjectId>& done) {
  const auto world = SelectedWorld::Get();
  if (!world) return;
  // The id is captured before the upload starts, so a project created by the upload is not seen in
  // it. Every end but Success is passed on as false.
  SyncToDataSource([done, projectId = world->wvProjectId](SyncEnd end) {
    done(end == SyncEnd::Success, projectId);
  });
}

void UploadOnlineWorld(const Callback<bool, ProjectId>& done) {
  WorldInstance world = SelectedWorld::Get().value_or(WorldInstance());
  // Taken from the tag in the world's folder; 0 when the tag holds no integer there.
  world.parentProjectId =
      LocalService::GetTag(world.worldpath)["parentProjectId"].ToInteger().value_or(0);
  // A count above zero with an empty list means that the members are not loaded yet, for example
  // memberCount 3 and no entries. The upload then starts from the callback, after they have been
  // added.
  if (world.memberCount > 0 && world.members.empty()) {
    return SelectedWorld::SelectWithMembers(world, [done] { UploadSelected(done); });
  }
  // UploadSelected reads the selection again, so the changed record has to be stored first.
  SelectedWorld::Set(world);
  UploadSelected(done);
}

}  // namespace

void ShowFailure(std::string text) {
  // Logged first, because the next statement moves the text away.
  log::Warn("SyncMain", "{}", text);
  host::ShowMessageBox({.text = std::move(text), .title = L("同步失败")});
}

void TellAboutBackup(std::string title) {
  if (const auto backup = TakeBackup())
    host::ShowMessageBox({.text = BackupText(*backup), .title = std::move(title)});
}

void OnWorldLoad(Callback<> done) {
  Compare::GetCurrentWorldInfo([done = std::move(done)] {
    // A zipped world skips the check and a failed check is only logged; `done` runs in each of
    // these cases.
    if (const auto world = GetEnteredWorld(); world && !world->is_zip) {
      if (const auto checked = Compare::CheckRevision(world->worldpath); !checked)
        log::Warn("SyncMain", "{}", checked.Message());
    }
    done();
  });
}

bool BackupWorld() {
  const auto world = SelectedWorld::Get();
  if (!world) return false;
  host::WorldRevision revision(world->worldpath);
  revision.Checkout();
  const auto archive = revision.Backup();
  if (!archive) {
    ShowFailure(L("备份失败：{}", archive.Message()));
    return false;
  }
  // Stays in the store until the download ends or fails to start, when TakeBackup removes it.
  Use<Store>().Set(keys::kSyncBackup, archive->string());
  return true;
}

std::optional<WorldData::Revision> GetCurrentRevisionInfo() {
  const auto world = SelectedWorld::Get();
  if (!world || world->worldpath.empty()) return std::nullopt;
  return WorldData::GetRevision(world->worldpath);
}

bool SyncToLocal(SyncDone done, bool noShownResult) {
  auto world = SelectedWorld::Get();
  if (!world) return false;
  // Stands between the run and `done`: NewWorld is not passed on but leads to creating a world
  // under the same folder name. The name is copied now, since the selection may change during the
  // run.
  const SyncDone offerNewWorld = [done, foldername = world->foldername](SyncEnd end) {
    if (end != SyncEnd::NewWorld) return done(end);
    host::GameLogic::AddBBS(L("服务器未找到世界数据，请新建"), 3s, host::kNoticeYellow);
    CreateWorld::CreateNewWorld(foldername);
  };
  const bool asked =
      WevoraServiceProject::GetProject(world->wvProjectId, [=](const Reply& reply) mutable {
        if (!reply.Ok()) {
          // No download has begun, so the backup is dropped without a word. `done` is not called
          // on this path.
          TakeBackup();
          return ShowFailure(L("获取项目信息失败"));
        }
        // Without a commit in the reply the record keeps the one it has.
        if (const auto commitId = reply.data["world"]["commitId"].ToText())
          world->lastCommitId = commitId;
        // The run downloads the commit that the selected record names, so the new id must be
        // stored before Run.
        SelectedWorld::Set(*world);
        Run(vudod::SyncToLocal::Init,
            {.done = offerNewWorld, .noShownResult = noShownResult, .isDownload = true});
      });
  // When no request went out the callback above will not clean up, so it happens here.
  if (!asked) TakeBackup();
  return asked;
}

// Skips the project lookup of SyncToLocal, so the commit already in the record is used, even if it
// is not the newest.
void SyncToLocalSingle(SyncDone done) {
  Run(vudod::SyncToLocal::Init, {.done = std::move(done), .isDownload = true});
}

void SyncToDataSource(SyncDone done) {
  const auto world = SelectedWorld::Get();
  // Returns without calling `done`, as no run exists that could answer.
  if (!world || world->worldpath.empty()) return;
  Use<MsgBox>().Close();
  Run(vudod::SyncToDataSource::Init, {.done = std::move(done)});
}

void SyncToDataSourceByWorldName(const std::string& worldName, Callback<bool, ProjectId> done) {
  if (!WevoraService::IsSignedIn()) return;
  // Takes and ignores any arguments, so that it serves both as a direct call and as the last
  // callback of the lookup.
  const auto uploadLocal = [=](auto&&...) {
    if (LocalServiceWorld::SetWorldInstanceByFoldername(worldName)) UploadSelected(done);
  };
  const auto onLookup = [=](const std::optional<OnlineWorld>& online) {
    if (!online) return uploadLocal();
    WevoraServiceWorld::SetWorldInstanceByPid(online->projectId,
                                              [done] { UploadOnlineWorld(done); });
  };
  WevoraServiceWorld::GetMyWorldByWorldName(worldName, onLookup, uploadLocal);
}

void CheckAndUpdatedBeforeEnterMyHome(Callback<> done) {
  const auto username = Use<Store>().Get(keys::kUsername);
  // The home world's folder is the user name plus "_main": "abc" gives "abc_main".
  if (WevoraService::IsSignedIn() && username)
    CheckAndUpdatedByFoldername(*username + "_main", std::move(done));
}

void CheckAndUpdatedByFoldername(const std::string& folderName, Callback<> done) {
  WevoraServiceProject::GetProjectIdByWorldName(
      folderName, false, [=](std::optional<ProjectId> projectId) {
        const std::string folder = Utils::GetWorldPathByFolderName(folderName);
        Record tag = LocalService::GetTag(folder);
        if (tag.empty()) return;
        // Written even without a project: 0 replaces an id that the tag may still hold from
        // earlier.
        tag.Set("wvProjectId", projectId.value_or(0));
        if (const Result<> written = LocalService::SetTag(folder, tag); !written)
          return NoticeFailure(written.Message());

        // Both branches select the world before CheckAndUpdated, which looks only at the
        // selection.
        if (projectId) {
          WevoraServiceWorld::SetWorldInstanceByPid(*projectId, [done] { CheckAndUpdated(done); });
        } else {
          LocalServiceWorld::SetWorldInstanceByFoldername(folderName);
          CheckAndUpdated(done);
        }
      });
}

void CheckAndUpdated(Callback<> done) {
  const auto world = SelectedWorld::Get();
  if (!world || world->status != WorldStatus::RemoteBigger) return done();
  ShowNewVersionFoundPage([done](SyncEnd end) {
    // An interrupted download may have replaced only some of the files, so the world is not
    // reported as ready to enter.
    if (end != SyncEnd::Interrupted) done();
  });
}

}  // namespace tovimar::vudod::SyncMain
