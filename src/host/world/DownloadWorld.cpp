/*
 * Shows a waiting page, passes progress to it and runs a caller's callback when the wait is
 * cancelled. The page is looked up by name at each update, so updates that come after it has
 * closed do not reach it. A counter tells one showing from the next.
 */
#include "host/world/DownloadWorld.h"

#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/ui/PageManager.h"

namespace tovimar::host {

std::uint64_t DownloadWorld::ShowPage(std::string_view text) {
  // Among the dialogs, above the world lists and the pop-ups under the root object whose work
  // it waits for, such as a share's.
  PageParams params = PageParams::Centered("host/DownloadWorld.html", kPageName, 480, 220);
  params.zOrder = kDialogLayer;
  params.isTopLevel = true;
  const auto page = host::ShowPage(std::move(params));
  // The callback of an earlier wait is dropped here, so SetCancel has to be called after ShowPage.
  cancel_ = nullptr;
  page->SetValues({{"title", Value()}, {"text", text}, {"progress", L("正在连接…")}});
  page->On("cancel", [this] { Cancel(); });
  return ++shown_;
}

void DownloadWorld::Cancel() {
  // The callback is taken out before it runs, so it runs at most once even if it leads back to
  // Cancel.
  if (const auto cancel = std::exchange(cancel_, nullptr)) cancel();
  Close();
}

void DownloadWorld::Close() { ClosePage(kPageName); }

void DownloadWorld::CloseShown(std::uint64_t shown) {
  // If the page was shown as 1 and then as 2, CloseShown(1) does nothing.
  if (shown == shown_) Close();
}

void DownloadWorld::SetTitle(std::string_view title) {
  if (const auto page = FindPage(kPageName)) page->SetValue("title", title);
}

void DownloadWorld::UpdateProgressText(std::string_view text) {
  if (const auto page = FindPage(kPageName)) page->SetValue("text", text);
}

void DownloadWorld::UpdateProgressText2(std::string_view text) {
  if (const auto page = FindPage(kPageName)) page->SetValue("progress", text);
}

void DownloadWorld::ShowProgress(std::int64_t received, std::optional<std::int64_t> total) {
  constexpr std::int64_t kKilobyte = 1024;
  const std::string progress =
      total ? L("已下载 {} / {} KB", received / kKilobyte, *total / kKilobyte)
            : L("已下载 {} KB", received / kKilobyte);
  // With this filter in place, its handlers get the progress line and the byte counts, and the
  // page's own line is left alone; only the percentage is still set.
  if (Use<Filters>().HasFilter("downloadFile_notify")) {
    ApplyFilters("downloadFile_notify", {"downloading", progress, received, total});
    // An empty total compares as less than 0, so an unknown or zero total gives no percentage and
    // is never divided by; 2048 of 4096 gives 50.
    if (const auto page = FindPage(kPageName))
      page->SetValue("percent", total > 0 ? Value(received * 100 / *total) : Value());
  } else if (const auto page = FindPage(kPageName)) {
    page->SetValue("progress", progress);
    page->SetValue("percent", total > 0 ? Value(received * 100 / *total) : Value());
  } else if (!IsClaimed("download_remote_world_show_bbs") &&
             !IsClaimed("file_downloader_show_label")) {
    GameLogic::AddBBS({.id = "download", .text = progress});
  }
}

}  // namespace tovimar::host
