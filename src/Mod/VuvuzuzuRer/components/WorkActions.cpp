/*
 * Carries out what a user can do with a listed project: download, play, mark, compare revisions or
 * open its page. A download runs in steps, from the project's detail to the package to the local
 * record, and a failure at either of the first two ends it with a toast. Playing leaves two traces
 * that the world-load handler checks later: the last played id and the explorer mode in the store.
 */
#include "Mod/VuvuzuzuRer/components/WorkActions.h"

#include "Mod/VudodUrove/command/OfflinePackage.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "Mod/VuvuzuzuRer/components/Toast/Toast.h"
#include "Mod/VuvuzuzuRer/service/Project.h"
#include "Mod/VuvuzuzuRer/store/ExplorerStore.h"
#include "host/core/GameLogic.h"
#include "host/core/Shell.h"

namespace tovimar::explorer {
namespace {

/// The downloader shows no notices of its own under this title.
constexpr char kSilentTitle[] = "official_texture_package";

void ShowToast(std::string_view text) { Use<Toast>().ShowPage(L(text)); }

}  // namespace

// The work and the callback are captured by value, as the reply can come after the caller's
// objects are gone.
void WorkActions::DownloadWorld(const Work& work, Callback<> downloaded) {
  ShowToast("开始下载");
  WevoraServiceProject::GetProjectDetailById(
      work.id, lifetime_.Bind([this, work, downloaded](const Reply& detail) {
        KeepOffline(work, detail, downloaded);
      }));
}

void WorkActions::KeepOffline(const Work& work, const Reply& detail, const Callback<>& downloaded) {
  if (!detail.Ok() || !detail.data["world"]["archiveUrl"].ToText()) {
    return ShowToast("网络不太稳定");
  }
  // The same package as `/loadworld -d`, which 进入 then opens without the network.
  vudod::DownloadOfflinePackage(work.id, lifetime_.Bind([detail, downloaded](bool kept) {
    ShowToast(kept ? "下载成功" : "文件下载失败，请确认世界是否存在");
    if (!kept) return;
    // Recorded before the callback runs, so that a caller who flags its works again there finds
    // this one downloaded.
    Projects::SetDownloadedProject(detail.data);
    downloaded();
  }),
                                fmt::format("【{}{}】 {} {}{}", L("项目ID:"), work.id, work.name,
                                            L("作者："), work.username));
}

void WorkActions::SelectProject(ProjectId projectId) {
  lastPlayed_ = projectId;
  // Mode and id are set before the command, because OnWorldLoad compares both with the world that
  // loads.
  Use<vudod::Store>().Set(vudod::keys::kExplorerMode, kRecommendMode);
  host::GameLogic::RunCommand(fmt::format("/loadworld {}", projectId));
}

void WorkActions::PlayAgain() {
  if (lastPlayed_) SelectProject(*lastPlayed_);
}

// Works on the local list, which is separate from the platform's favourites behind
// Work::isFavorite.
void WorkActions::SetFavorite(ProjectId projectId) {
  if (Projects::IsFavoriteProject(projectId)) {
    ShowToast("取消收藏");
    Projects::RemoveFavoriteProject(projectId);
  } else {
    ShowToast("收藏成功");
    Projects::SetFavoriteProject(projectId);
  }
}

void WorkActions::CheckoutNewVersion(const Projects::DownloadedProject& project,
                                     Callback<bool> done) {
  const auto local = project.world["revision"].ToNumber();
  if (!local || !project.world.Contains("archiveUrl")) return;
  WevoraServiceProject::GetProjectDetailById(project.projectId, [local, done](const Reply& detail) {
    // Local revision 3 and online 4 answer true, 4 and 4 answer false. A reply without a revision
    // answers nothing.
    if (const auto online = detail.data["world"]["revision"].ToNumber()) done(online > local);
  });
}

void WorkActions::OpenProject(ProjectId projectId) {
  Use<host::Shell>().OpenUrl(vudod::WevoraService::GetProjectUrl(projectId));
}

}  // namespace tovimar::explorer
