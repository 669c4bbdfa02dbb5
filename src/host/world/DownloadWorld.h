#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tovimar::host {

/// The page shown while a world is being fetched: `Use<DownloadWorld>()`. It has the values `text`,
/// `progress` (a line to show) and `percent` (absent while unknown), and the handler `cancel`.
class DownloadWorld {
 public:
  static constexpr char kPageName[] = "DownloadWorld";

  /// Returns what names this showing to CloseShown.
  std::uint64_t ShowPage(std::string_view text);
  void Close();
  /// Closes the page unless it has been shown again since `shown`, for another wait, which keeps
  /// it: a download that ends late does not take away the page of the one that came after it.
  void CloseShown(std::uint64_t shown);
  /// What the page's `cancel` does; a mod's page of the same name calls it too.
  void Cancel();
  /// The frame's title, "正在下载世界" until set: the page also waits for uploads. Each ShowPage
  /// puts it back.
  void SetTitle(std::string_view title);
  /// The title line.
  void UpdateProgressText(std::string_view text);
  /// The line under the title, where the progress is.
  void UpdateProgressText2(std::string_view text);

  /// Shown on the page; without one, as a notice, if "download_remote_world_show_bbs" allows it.
  void ShowProgress(std::int64_t received, std::optional<std::int64_t> total);
  /// What `cancel` does before it closes the page.
  void SetCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }

 private:
  std::function<void()> cancel_;
  std::uint64_t shown_ = 0;
};

}  // namespace tovimar::host
