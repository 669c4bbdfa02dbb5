#pragma once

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
  FileDownloader();
};

/// The Authorization header for a URL of the education service's configured hosts; absent for
/// any other host.
std::optional<std::string> AuthorizeForService(const std::string& url);

}  // namespace tovimar::lumiko
