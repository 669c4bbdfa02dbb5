#pragma once

#include "common/webcache/FileDownloader.h"

namespace tovimar::vudod {

/// Where every world archive is downloaded to.
inline constexpr char kArchiveFile[] = "temp/archive.zip";

/// The downloader that shows the user's token to the platform's own hosts, and to no others.
///
///   FileDownloader().Init({.url = url, .localFile = kArchiveFile, .isSlient = true}, done);
class FileDownloader : public common::FileDownloader {
 public:
  FileDownloader();
};

}  // namespace tovimar::vudod
