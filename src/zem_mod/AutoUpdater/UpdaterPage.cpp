#include "zem_mod/AutoUpdater/UpdaterPage.h"

#include "engine/runtime/State.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"
#include "zem_mod/AutoUpdater/Updates.h"

namespace tovimar::autoupdater::UpdaterPage {
namespace {

/// Above the clients' sign-in pages, which open after it (the education client's stand at 20),
/// and below the questions that they ask first, such as the age question.
constexpr int kPageZOrder = 100;

std::string FormatSize(std::int64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  if (bytes < 1024 * 1024) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1024);
  return fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1024 * 1024));
}

std::string StateText(const Updates::Status& status) {
  if (!status.running && status.state == State::VERSION_CHECKED) {
    return host::L(status.needUpdate ? "发现新版本" : "已是最新版本");
  }
  std::string state = status.state ? host::L(Describe(*status.state)) : std::string();
  if (!status.failure.empty()) state += "：" + status.failure;
  return state.empty() ? host::L("尚未检查") : state;
}

/// Files are installed one each 100 ms, so a large update shows how far it has come.
bool IsInstalling(const Updates::Status& status) {
  return status.running && status.state == State::PREUPDATE;
}

std::string ProgressText(const Updates::Status& status) {
  if (IsInstalling(status)) {
    return fmt::format("{} / {} {}", status.installed, status.fileCount, host::L("个文件"));
  }
  if (status.totalSize <= 0) return {};
  const auto done =
      static_cast<std::int64_t>(status.percent * static_cast<double>(status.totalSize));
  return fmt::format("{} / {}", FormatSize(done), FormatSize(status.totalSize));
}

double Percent(const Updates::Status& status) {
  if (!IsInstalling(status) || status.fileCount == 0) return status.percent;
  return static_cast<double>(status.installed) / static_cast<double>(status.fileCount);
}

void Fill(host::Page& page) {
  const Updates::Status& status = Use<Updates>().GetStatus();
  const bool known = !status.latestVersion.empty();
  page.SetValues({{"cur_version", status.curVersion.empty() ? "-" : status.curVersion},
                  {"latest_version", known ? status.latestVersion : "-"},
                  {"state_text", StateText(status)},
                  {"percent", Percent(status) * 100},
                  {"progress_text", ProgressText(status)}});
  page.SetVisible("update", status.needUpdate && !status.running);
  page.SetEnabled("check", !status.running);
}

}  // namespace

void Show() {
  host::PageParams params =
      host::PageParams::Centered("zem_mod/AutoUpdater/UpdaterPage.html", kPageName, 480, 320);
  params.zOrder = kPageZOrder;
  // It needs an answer, to update or not, before anything else goes on.
  params.isTopLevel = true;
  const auto page = host::ShowPage(std::move(params));
  page->OnRefresh([&page = *page] { Fill(page); });
  page->WhileOpen().Keep(Use<Updates>().changed.Connect([&page = *page] { page.Refresh(); }));
  page->On("check", [] { Use<Updates>().Check(); });
  page->On("update", [] { Use<Updates>().Install(); });
  page->SetDefaultButton("update");
}

}  // namespace tovimar::autoupdater::UpdaterPage
