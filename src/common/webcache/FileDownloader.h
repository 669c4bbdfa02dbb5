#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/webcache/Authorizer.h"
#include "engine/core/Callback.h"
#include "engine/core/Result.h"

namespace tovimar::common {

struct DownloadOptions {
  /// The title of the notices; `localFile` when absent.
  std::optional<std::string> text;
  std::string url;
  /// A file, or a folder ending in "/" in which the file is named after the URL. When empty, the
  /// file stays in the cache.
  std::string localFile;
  /// How long a cached copy serves.
  std::string cachePolicy = "access plus 5 mins";
  /// Keeps no copy in the cache.
  bool bAutoDeleteCacheFile = false;
  /// Shows no notices.
  bool isSlient = false;
};

/// How one client's downloads tell the user of themselves.
struct NoticeStyle {
  /// A notice for each step of the transfer, and not only the first.
  bool progressNotices = true;
  std::string color = "255 188 67";
};

/// Fetches one file through the web cache and shows its progress as notices. It neither retries
/// nor needs to be kept: a download runs on when its downloader is gone.
class FileDownloader {
 public:
  /// Gets the file's path, or a message for the user.
  using Done = Callback<const Result<std::string>&>;

  explicit FileDownloader(Authorizer authorizer = {}, NoticeStyle style = {});

  /// Answers once; before it returns, when it refuses or the cache has the file.
  void Init(DownloadOptions options, Done done = {});
  /// Fetches another file with the title and notices of the last Init, once the last download has
  /// answered; `dest` is taken as it stands. The sizes go on from the last download.
  void Start(std::string src, std::string dest, Done done = {},
             std::string cachePolicy = "access plus 5 mins");

  /// -1 until the server has said.
  std::int64_t GetTotalFileSize() const;
  std::int64_t GetCurrentFileSize() const;
  /// Takes the file that was last copied out of the cache.
  void DeleteCacheFile();

 private:
  class Download;

  struct Sizes {
    std::int64_t total = -1;
    std::int64_t current = 0;
  };

  Authorizer authorizer_;
  NoticeStyle style_;
  DownloadOptions options_;
  std::shared_ptr<Download> download_;
};

}  // namespace tovimar::common
