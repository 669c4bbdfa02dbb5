/*
 * Asks the user which copy of a world should win, and starts the matching sync. The dialogs share
 * one helper that remembers the world selected when they opened and restores that selection before
 * acting, because the sync functions take no world as an argument. The start dialog leads to a
 * second, confirming one for either direction, and a download is preceded by a backup.
 * CheckTagName is a separate question, about a world whose name differs online.
 */
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Url.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod::SyncMain {
namespace {

/// A dialog about the world that is selected as it opens. Each of its choices closes it and selects
/// that world again, since a list behind it may have reloaded.
class Dialog {
 public:
  // Takes the revisions from the store as they are at this moment, so they must have been compared
  // before. A world without a modification time shows the current time.
  Dialog(std::string url, std::string name)
      : world_(SelectedWorld::Get().value_or(WorldInstance())),
        page_(Utils::ShowWindow({.url = std::move(url),
                                 .name = std::move(name),
                                 .align = gui::Anchor::Fill,
                                 .allowDrag = false,
                                 .isTopLevel = true,
                                 .ifOpen = host::IfOpen::Replace})) {
    const Store& store = Use<Store>();
    page_->SetValues(
        {{"world_name", world_.text},
         {"current_revision", store.GetOr(keys::kCurrentRevision)},
         {"remote_revision", store.GetOr(keys::kRemoteRevision)},
         {"world_date",
          FormatTime("%Y-%m-%d-%H-%M-%S", ToLocalTime(world_.modifyTime.value_or(UnixTime())))}});
  }

  host::Page& GetPage() const { return *page_; }

  void On(std::string_view handler, Callback<> choice) const {
    // The handler keeps its own copies of the page and the world, because the Dialog is a local
    // object and is gone by the time the user clicks.
    page_->On(handler, [page = page_, world = world_, choice = std::move(choice)] {
      page->CloseWindow();
      // Must come before the choice, which reads the selection: entering offline, for one, takes
      // the world's path from it.
      SelectedWorld::Set(world);
      choice();
    });
  }

 private:
  WorldInstance world_;
  std::shared_ptr<host::Page> page_;
};

void BackUpAndDownload(const SyncDone& afterSync) {
  // The download replaces local files, so it starts after the backup has succeeded and not
  // otherwise.
  if (BackupWorld()) SyncToLocal(afterSync);
}

}  // namespace

void ShowNewVersionFoundPage(SyncDone afterSync) {
  const Dialog dialog("(ws)Theme/Sync/NewVersionFound.html", "Mod.VudodUrove.NewVersionFound");
  dialog.On("update", [afterSync] { BackUpAndDownload(afterSync); });
  // Keeping the local copy means that no sync took place, so the caller must not hear success.
  dialog.On("keep_local", [afterSync] { afterSync(SyncEnd::Failed); });
}

void ShowStartSyncPage(bool useOffline, SyncDone afterSync) {
  const Store& store = Use<Store>();
  const std::int64_t local = store.GetOr(keys::kCurrentRevision);
  const std::int64_t online = store.GetOr(keys::kRemoteRevision);
  // Every upload sends the revision file last, so an online copy without a revision is one whose
  // upload never finished: it is no newer copy, and what it lacks may still be only here.
  const bool onlineIncomplete = online == 0;
  // Equal revisions, such as 5 and 5, end here as a success without a dialog. With `useOffline`
  // the dialog opens all the same, as it also offers to enter the world offline. Two revisions of
  // 0 do not count as equal, because 0 marks an unfinished upload.
  if (!useOffline && !onlineIncomplete && local == online) {
    NoticeSuccess(L("本地和线上的版本相同，无需同步"));
    return afterSync(SyncEnd::Success);
  }

  const Dialog dialog(fmt::format("(ws)Theme/Sync/StartSync.html?useOffline={}", useOffline),
                      kStartSyncPageName);
  // Local 3 against online 0 gives local, 5 against 7 gives online, and a tie, possible here with
  // `useOffline`, gives online. The word is both a value for the page and the name of its default
  // button, so the two must match the page.
  const char* newer = onlineIncomplete || local > online ? "local" : "online";
  dialog.GetPage().SetValues({{"newer", newer}, {"online_incomplete", onlineIncomplete}});
  dialog.GetPage().SetDefaultButton(newer);
  dialog.On("use_local", [afterSync] { ShowStartSyncUseLocalPage(afterSync); });
  dialog.On("use_data_source", [afterSync] { ShowStartSyncUseDataSourcePage(afterSync); });
  dialog.On("enter_offline", [] { host::WorldCommon::OpenWorld(SelectedWorld::Get()->worldpath); });
}

void CloseStartSyncPage() { host::ClosePage(kStartSyncPageName); }

void ShowStartSyncUseLocalPage(SyncDone afterSync) {
  Dialog("(ws)Sync/Templates/UseLocal.html", "Mod.VudodUrove.StartSyncUseLocal")
      .On("upload", [afterSync] { SyncToDataSource(afterSync); });
}

void ShowStartSyncUseDataSourcePage(SyncDone afterSync) {
  Dialog("(ws)Sync/Templates/UseDataSource.html", "Mod.VudodUrove.StartSyncUseDataSource")
      .On("download", [afterSync] { BackUpAndDownload(afterSync); });
}

// `done` hears true if the world was renamed to the online name. False covers the rest: no
// selected world, no project, no online name, equal names, the local name kept, or a rename that
// failed.
void CheckTagName(Callback<bool> done) {
  const auto world = SelectedWorld::Get();
  if (!world || world->wvProjectId == 0) return done(false);

  WevoraServiceProject::GetProject(
      world->wvProjectId, [=, closeBox = ShowWaitBox()](const Reply& reply) {
        closeBox();
        const auto remoteName = reply.data["extra"]["worldTagName"].ToText();
        // Without an online name, or with the same one, there is nothing to ask, so the caller
        // goes on without a dialog.
        if (!remoteName || remoteName == world->name) return done(false);

        const Record names{{"remote_tagname", remoteName}, {"local_tagname", world->name}};
        const auto page =
            Utils::ShowWindow({.url = url::WithQuery("(ws)Theme/Sync/CheckTagName.html", names),
                               .name = "Mod.VudodUrove.Sync.CheckTagName",
                               .width = 630,
                               .height = 240,
                               .isTopLevel = true,
                               .ifOpen = host::IfOpen::Replace});
        page->On("callback", [=](Args arguments) {
          page->CloseWindow();
          // Rename takes just the new name, so the world it is meant for has to be selected again
          // first. The `&&` below keeps it from running when the local name was chosen.
          SelectedWorld::Set(*world);
          done(arguments[0] == "remote" && SelectedWorld::Rename(*remoteName));
        });
      });
}

}  // namespace tovimar::vudod::SyncMain
