#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/Http.h"

namespace tovimar::host {

/// A world at an address, and the file that it is kept in on this machine. A plain value.
class RemoteWorld {
 public:
  static constexpr std::string_view kLocalScheme = "local://";

  /// Takes an http(s) address, or "local://" and a world's path. Absent for anything else.
  static std::optional<RemoteWorld> LoadFromHref(std::string_view href);

  const std::string& GetUrl() const { return url_; }
  bool IsLocal() const { return url_.starts_with(kLocalScheme); }
  /// Whether the address names a commit, so that what it holds never changes.
  bool IsPinned() const;
  void SetProjectId(std::int64_t projectId) { projectId_ = projectId; }
  void SetHttpHeaders(net::Headers headers) { headers_ = std::move(headers); }

  /// An absolute path. For a download it ends in "_r.zip", after "ref_" and the commit if the
  /// address names one; every address of one project and commit gives the same. The file may be
  /// missing, or have been turned into a package: see FindWorldArchive.
  std::string GetLocalFileName() const;

  /// Replaces the local file once the new one is whole, and shows the progress on the download
  /// page if that is open. Answers once, and never before it has returned.
  void DownloadRemoteFile(std::function<void(bool succeeded)> done) const;

 private:
  explicit RemoteWorld(std::string_view url) : url_(url) {}

  std::string url_;
  std::int64_t projectId_ = 0;
  net::Headers headers_;
};

/// The project that a downloaded archive is named after.
std::optional<std::int64_t> ProjectOfArchive(std::string_view fileName);

}  // namespace tovimar::host
