/*
 * Decides what sharing the entered world means at the moment and carries out the upload. Init
 * leads through sign-in, a comparison of revisions and the real-name notice to the page, whose
 * button starts OnClick and then Upload. The revisions compared here come from two places: the
 * local one from the open world, the remote one from the store, where the comparison is expected
 * to have left it. `done` is handed down the whole chain and called after an upload has ended.
 */
#include "Mod/VudodUrove/cellar/ShareWorld/ShareWorld.h"

#include "Mod/VudodUrove/cellar/Certificate/Certificate.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/database/SessionsData.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/helper/WorldPreview.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Url.h"
#include "host/core/GameLogic.h"
#include "host/online/ActWeek.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod::ShareWorld {
namespace {

constexpr char kImage[] = "share_world_image";

std::int64_t GetCurrentRevision() { return Use<host::WorldCommon>().GetRevision(); }
std::int64_t GetRemoteRevision() { return Use<Store>().GetOr(keys::kRemoteRevision); }

// Selects the entered world and stores its revision first, because the sync steps work on the
// selected world and the store. The answer of the name check is ignored: the upload follows
// whether or not the world was renamed.
void Upload(const Callback<bool>& done) {
  const auto world = GetEnteredWorld();
  if (!world) return;
  SelectedWorld::Set(*world);
  Use<Store>().Set(keys::kCurrentRevision, GetCurrentRevision());
  // Compared before the sync starts, since an upload can bring the remote revision level with the
  // local one, and the world would no longer look newer.
  SyncMain::CheckTagName([done, isNewer = GetCurrentRevision() > GetRemoteRevision()](bool) {
    host::ClosePage(kPageName);
    SyncMain::SyncToDataSource([done, isNewer](SyncMain::SyncEnd end) {
      const bool succeeded = end == SyncMain::SyncEnd::Success;
      if (succeeded && isNewer) host::ActWeek::AchieveActTarget();
      // The world's information is read again before `done` is called, so that the caller does not
      // see values from before the upload.
      Compare::GetCurrentWorldInfo([done, succeeded] { done(succeeded); });
    });
  });
}

void OnClick(const Callback<bool>& done) {
  const auto upload = [done] { Upload(done); };
  // Asks at most one question. Unsaved changes come first, and accepting that goes straight to the
  // upload. In a saved world, local revision 5 against remote 8 asks about the older copy, while 8
  // against 8 uploads at once.
  if (Use<host::WorldCommon>().IsModified())
    return host::Confirm(L("当前世界未保存，是否继续上传世界？"), upload);
  if (GetRemoteRevision() > GetCurrentRevision())
    return host::Confirm(L("当前本地版本小于远程版本，是否继续上传？"), upload);
  upload();
}

// Also called after a save or a snapshot, as both can change the revision and the modified mark.
// Without an entered world the fields come from an empty one.
void Fill(host::Page& page) {
  const WorldInstance world = GetEnteredWorld().value_or(WorldInstance());
  page.SetValues({{"world_name", world.text},
                  {"world_size", Utils::FormatFileSize(static_cast<double>(
                                     LocalService::GetWorldSize(world.worldpath)))},
                  {"current_revision", GetCurrentRevision()},
                  {"remote_revision", GetRemoteRevision()},
                  {"modified", Use<host::WorldCommon>().IsModified()},
                  {"share_url", WevoraService::GetProjectUrl(world.wvProjectId)}});
}

void ShowPage(const Callback<bool>& done) {
  const auto page = Utils::ShowWindow({.url = "(ws)ShareWorld/Theme/ShareWorld.html",
                                       .name = kPageName,
                                       .width = 640,
                                       .height = 415,
                                       .ifOpen = host::IfOpen::Replace});
  page->OnRefresh([page] { Fill(*page); });
  WorldPreview::Show(*page, kImage);
  page->On("upload", [done] { OnClick(done); });
  page->On("save", [page] {
    host::GameLogic::RunCommand("/save");
    Fill(*page);
  });
  page->On("snapshot", [page] {
    // With equal revisions nothing would tell the other copies that there is a new picture.
    if (WorldPreview::Take() && GetRemoteRevision() == GetCurrentRevision())
      host::GameLogic::RunCommand("/save");
    WorldPreview::Show(*page, kImage);
    Fill(*page);
  });
}

// The certificate is a reminder and not a barrier: `then` runs however it ends. It is skipped for
// a certified user and for one whose stored session asks not to be reminded. A session without
// that setting still gets the reminder.
void CheckRealName(Callback<> then) {
  const auto session = SessionsData::GetSessionByUsername(Use<Store>().GetOr(keys::kUsername));
  if (Verification::IsRealName() || (session && session->doNotNoticeVerify == true)) return then();
  Use<Certificate>().Init([then = std::move(then)](bool) { then(); });
}

void CompareAndShow(const Callback<bool>& done) {
  const auto world = GetEnteredWorld();
  if (!world) return;
  // The page opens after the comparison, because its texts and OnClick's questions depend on the
  // remote revision. No status means that the comparison failed, and the page stays closed.
  Use<Compare>().InitWhenFree(
      world->worldpath, [done, closeBox = ShowWaitBox()](std::optional<WorldStatus> status) {
        closeBox();
        status ? CheckRealName([done] { ShowPage(done); }) : NoticeFailure(L("版本号对比失败"));
      });
}

}  // namespace

void Init(Callback<bool> done) {
  const auto world = GetEnteredWorld();
  const WevoraServiceSession& session = Use<WevoraServiceSession>();
  if (!world || (session.GetUserWhere() == Place::Local && !session.IsSignedIn())) return;
  // A read-only or zipped world cannot be uploaded, so this comes before the picture and the
  // sign-in, which just an upload would need.
  if (host::GameLogic::IsReadOnly() || world->is_zip) return ShowWorldCode(world->wvProjectId);
  // Takes a picture if there is none yet, so that the page has one to show.
  if (!WorldPreview::Exists()) WorldPreview::Take();
  if (session.IsSignedIn()) return CompareAndShow(done);

  Use<LoginModal>().Init(AfterLogin::WhenSignedIn([done, world] {
    // Serves as both the success and the error callback of the project lookup, hence the open
    // argument list. A world without a project on the server must still reach the page, since its
    // first upload starts there.
    const auto describe = [done](auto&&...) {
      Compare::GetCurrentWorldInfo([done] { CompareAndShow(done); });
    };
    WevoraServiceProject::GetProjectIdByWorldName(world->foldername, world->shared, describe,
                                                  describe);
  }));
}

void ShowWorldCode(ProjectId projectId) {
  // Id 0 stands for no project, so there is nothing to make a code for and no request is sent.
  if (projectId == 0) return NoticeFailure(L("生成二维码失败"));
  WevoraServiceProject::GenerateMiniProgramCode(
      projectId, [=, closeBox = ShowWaitBox()](const std::optional<std::string>& code) {
        closeBox();
        if (!code) return NoticeFailure(L("生成二维码失败"));
        const auto page = Utils::ShowWindow(
            {.url = url::WithQuery("(ws)ShareWorld/Code.html", {{"wxacode", *code}}),
             .name = kCodePageName,
             .width = 520,
             .height = 305});
        if (page) page->SetValue("share_url", WevoraService::GetProjectUrl(projectId));
      });
}

}  // namespace tovimar::vudod::ShareWorld
