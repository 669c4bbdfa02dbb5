#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/webcache/FileDownloader.h"

namespace tovimar::lumiko {

/// The education client's downloader: one file through the web cache that both clients share,
/// with one red notice when it starts, and the user's token only for the education service's own
/// hosts. Its capture tasks count their ids with the world-sharing client's, so that their
/// temporary files never meet.
///
///   FileDownloader().Init({.url = url, .localFile = "temp/world.zip"}, done);
class FileDownloader : public common::FileDownloader {
 public:
  struct Options {
    /// The notice's title; `localFile` when absent.
    std::optional<std::string> text;
    std::string url;
    /// A file, or a folder ending in "/" that gets the URL's last segment as name; when empty, the
    /// answer is the cached file.
    std::string localFile;
    std::string cachePolicy = "access plus 5 mins";
    bool bAutoDeleteCacheFile = false;
  };

  FileDownloader();

  void Init(Options options, Done done);
};

/// The Authorization header for a URL of the education service's configured hosts; absent for
/// any other host.
std::optional<std::string> AuthorizeForService(const std::string& url);

}  // namespace tovimar::lumiko
