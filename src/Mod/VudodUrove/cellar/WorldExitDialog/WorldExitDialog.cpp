/*
 * Opens the leave dialog with what is known locally, and lets the rating, the ownership and the
 * remote revision arrive later through callbacks bound to the page. The three answers end in
 * OnDialogResult, which closes the page, saves if asked to, gives up the lock of a shared world
 * and hands over to Leave. The steps keep that order, and a failed save stops the rest. Signing in
 * from the dialog runs FetchProject again, which fills in the fields that need an account.
 */
#include "Mod/VudodUrove/cellar/WorldExitDialog/WorldExitDialog.h"

#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/WorldExitDialog/Grade.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/helper/WorldPreview.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/Options.h"
#include "host/ui/Desktop.h"
#include "host/ui/MainLogin.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod::WorldExitDialog {
namespace {

using host::DialogResult;
using host::Page;

constexpr char kImage[] = "ShareWorldImage";
constexpr int kNoAnswer = 0;

/// It does not save the world: whether to is the very question of the dialog.
void Snapshot(Page& page) {
  WorldPreview::Take();
  WorldPreview::Show(page, kImage);
}

void FetchProject(Page& page) {
  // Set before the early return, so that the page learns the state even without a project, and
  // learns it anew after a sign-in.
  page.SetValue("signed_in", WevoraService::IsSignedIn());
  const ProjectId projectId = GetEnteredProjectId();
  if (projectId == 0 || !WevoraService::IsSignedIn()) return;

  Grade::IsRated(projectId,
                 page.WhileOpen().Bind([&page](bool rated) { page.SetValue("isRated", rated); }));
  const auto onDetail = [&page](const Reply& reply) {
    // A failed reply counts as not being the owner.
    const bool isOwner = reply.Ok() && reply.data["userId"] == Use<Store>().Get(keys::kUserId);
    page.SetValue("is_user_world", isOwner);
  };
  WevoraServiceProject::GetProject(projectId, page.WhileOpen().Bind(onDetail), {kNoAnswer});
}

void FetchRevision(Page& page, const WorldInstance& world) {
  Use<Compare>().InitWhenFree(
      world.worldpath, page.WhileOpen().Bind([&page](std::optional<WorldStatus> status) {
        // Without a status the field stays unset, and the page shows no remote revision from an
        // earlier comparison.
        if (status) page.SetValue("remote_revision", Use<Store>().GetOr(keys::kRemoteRevision));
      }));
}

/// Opens the sign-in dialog for someone who is not signed in.
bool CanSetStart(Page& page) {
  if (WevoraService::IsSignedIn()) return true;
  Use<LoginModal>().Init(page.WhileOpen().Bind([&page](SignInResult) { FetchProject(page); }));
  return false;
}

void Rate(Page& page, int stars) {
  // A click by someone not signed in only opens the sign-in dialog; its stars are not sent
  // afterwards.
  if (!CanSetStart(page)) return;
  // The page shows the score only once the service has taken it. An argument that is no integer
  // arrives here as 0, which UpdateScore refuses.
  Grade::UpdateScore(stars, page.WhileOpen().Bind([&page, stars] {
    page.SetValues({{"score", stars}, {"isRated", true}});
  }));
}

void Leave(DialogResult result, const ExitCallback& callback) {
  // For these users the main page takes over and `callback` is not run.
  if (WevoraService::IsSignedIn() || Use<host::Options>().loginmode == host::LoginMode::Offline) {
    return host::QuillfarrowMainPage::Show();
  }
  callback(result);
}

void OnDialogResult(DialogResult result, const ExitCallback& callback) {
  host::ClosePage(kPageName);
  // Cancel ends here, with the world neither saved nor unlocked.
  if (result != DialogResult::Yes && result != DialogResult::No) return callback(result);
  // Before the lock goes: a world that could not be saved is not left.
  if (result == DialogResult::Yes && !host::GameLogic::IsReadOnly()) {
    if (const Result<> saved = host::GameLogic::QuickSave(); !saved)
      return NoticeFailure(saved.Message(), 8s);
  }

  const auto world = GetEnteredWorld();
  if (!world || !Utils::IsSharedWorld(*world)) return Leave(result, callback);
  // The wait box opens as this lambda is made, so before the request. The bool is ignored: a lock
  // that could not be released does not keep the user in the world.
  const auto unlocked = [=, closeBox = ShowWaitBox()](bool) {
    closeBox();
    Leave(result, callback);
  };
  // When the request does not start, the lambda is called by hand; otherwise the box would stay
  // open and nobody would get out.
  if (!Use<WorldLocks>().UnlockWorld(unlocked)) unlocked(false);
}

}  // namespace

bool ShowPage(ExitCallback callback) {
  const auto world = GetEnteredWorld();
  if (!world) return false;

  host::PageParams params = host::PageParams::Centered(
      "Mod/VudodUrove/cellar/WorldExitDialog/Theme/WorldExitDialog.html", kPageName, 660, 420);
  params.zOrder = 10;
  params.enableEscKey = true;
  const auto page = Utils::ShowPage(std::move(params));
  Use<host::Desktop>().isExiting = true;
  // Resets the flag however the page comes to close, be it by an answer, the Esc key or the
  // unloading of the world.
  page->WhileOpen().Keep(page->closed.Connect([] { Use<host::Desktop>().isExiting = false; }));
  page->WhileOpen().Keep(Use<host::Events>().AddEventListener(
      host::kWorldUnloaded, [](const Value&) { host::ClosePage(kPageName); }));

  const host::WorldCommon& loaded = Use<host::WorldCommon>();
  Use<Store>().Set(keys::kCurrentRevision, loaded.GetRevision());
  page->SetValues({{"world_name", world->text},
                   {"project_id", world->wvProjectId},
                   {"read_only", loaded.IsReadOnly()},
                   {"modified", loaded.IsModified()},
                   {"local_revision", loaded.GetRevision()},
                   {"stars", Grade::kStars},
                   {"score", 0}});
  page->On("snapshot", [page] { Snapshot(*page); });
  page->On("rate",
           [page](Args arguments) { Rate(*page, FromValue<int>(arguments[0]).value_or(0)); });
  for (const auto& [name, result] : {std::pair{"save_and_leave", DialogResult::Yes},
                                     {"leave", DialogResult::No},
                                     {"cancel", DialogResult::Cancel}}) {
    page->On(name, [result = result, callback] { OnDialogResult(result, callback); });
  }

  // An existing picture is kept on opening; only the "snapshot" button replaces it. A read-only
  // world gets no new one here.
  if (!loaded.IsReadOnly() && !WorldPreview::Exists()) WorldPreview::Take();
  WorldPreview::Show(*page, kImage);
  FetchProject(*page);
  if (!loaded.IsReadOnly() && WevoraService::IsSignedIn()) FetchRevision(*page, *world);
  return true;
}

}  // namespace tovimar::vudod::WorldExitDialog
