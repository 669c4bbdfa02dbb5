#include "Mod/VuvuzuzuRer/components/WorkActions.h"

#include "Mod/VudodUrove/service/FileDownloader/FileDownloader.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "Mod/VuvuzuzuRer/components/Toast/Toast.h"
#include "Mod/VuvuzuzuRer/service/Project.h"
#include "Mod/VuvuzuzuRer/store/ExplorerStore.h"
#include "engine/data/Pattern.h"
#include "host/core/GameLogic.h"
#include "host/core/Shell.h"
#include "host/world/DownloadWorld.h"
#include "host/world/LocalLoadWorld.h"

namespace tovimar::explorer {
namespace {

/// The downloader shows no notices of its own under this title.
constexpr char kSilentTitle[] = "official_texture_package";

std::optional<std::string> LocalArchive(std::string_view url) {
  const std::size_t extension = url.rfind(".zip");
  if (extension == std::string_view::npos) return std::nullopt;
  return fmt::format("{}/userworlds/{}_r.zip", host::LocalLoadWorld::GetWorldFolder(),
                     Pattern("%W+").Replace(url.substr(0, extension), "_"));
}

void ShowToast(std::string_view text) { Use<Toast>().ShowPage(L(text)); }

}  // namespace

void WorkActions::DownloadWorld(const Work& work) {
  ShowToast("开始下载");
  WevoraServiceProject::GetProjectDetailById(
      work.id,
      lifetime_.Bind([this, work](const Reply& detail) { DownloadArchive(work, detail); }));
}

void WorkActions::DownloadArchive(const Work& work, const Reply& detail) {
  const auto url = detail.data["world"]["archiveUrl"].ToText();
  if (!detail.Ok() || !url) return ShowToast("网络不太稳定");
  const auto file = LocalArchive(*url);
  if (!file) return ShowToast("数据错误");

  Use<host::DownloadWorld>().ShowPage(fmt::format("【{}{}】 {} {}{}", L("项目ID:"), work.id,
                                                  work.name, L("作者："), work.username));
  const auto onDownloaded = [this, projectId = work.id,
                             detail](const Result<std::string>& downloaded) {
    ShowToast(downloaded ? "下载成功" : "文件下载失败，请确认世界是否存在");
    if (downloaded) {
      Projects::SetDownloadedProject(detail.data);
      SelectProject(projectId);
    }
    Use<host::DownloadWorld>().Close();
  };
  vudod::FileDownloader().Init(
      {.text = kSilentTitle, .url = *url, .localFile = *file, .bAutoDeleteCacheFile = true},
      lifetime_.Bind(onDownloaded));
}

void WorkActions::SelectProject(ProjectId projectId) {
  lastPlayed_ = projectId;
  Use<vudod::Store>().Set(vudod::keys::kExplorerMode, kRecommendMode);
  host::GameLogic::RunCommand(fmt::format("/loadworld {}", projectId));
}

void WorkActions::PlayAgain() {
  if (lastPlayed_) SelectProject(*lastPlayed_);
}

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
    if (const auto online = detail.data["world"]["revision"].ToNumber()) done(online > local);
  });
}

void WorkActions::OpenProject(ProjectId projectId) {
  Use<host::Shell>().OpenUrl(vudod::WevoraService::GetProjectUrl(projectId));
}

}  // namespace tovimar::explorer
