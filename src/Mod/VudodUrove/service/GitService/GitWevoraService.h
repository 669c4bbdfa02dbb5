#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/api/Wevora/Repos.h"
#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod {

using WevoraReposApi::Repository;

struct RepositoryFile {
  /// From the repository's root, with "/". It comes from outside: confine it before use.
  std::string path;
  std::string name;
  /// The git blob id, so equal ids mean equal files.
  std::string id;
};

struct TreeReply {
  /// Absent when the request failed or its answer was neither a list nor a record.
  std::optional<std::vector<RepositoryFile>> files;
  /// As it came; 404 says that there is no such repository or commit.
  Reply reply;
};

struct RevisionReply {
  /// 0 when none was read.
  std::int64_t revision = 0;
  /// Of the last request made.
  int status = 0;
};

}  // namespace tovimar::vudod

/// World repositories on the platform. Each operation answers exactly once. A commit id that is
/// "" or "master" stands for the newest commit.
namespace tovimar::vudod::GitWevoraService {

/// The files without their folders, depth first in the tree's order.
void GetTree(const Repository& repository, std::string_view commitId,
             Callback<const TreeReply&> done);
/// Answers with the newest commit's `commitId` and `message`.
void GetCommits(const Repository& repository, ReplyCallback done);
/// The file's bytes; absent on failure.
void GetContentWithRaw(const Repository& repository, std::string_view path,
                       std::string_view commitId, Callback<const std::optional<std::string>&> done,
                       bool cdnState = false);

/// Creates a file.
void Upload(const Repository& repository, std::string_view path, std::string_view content,
            Callback<bool> done = {});
void Update(const Repository& repository, std::string_view path, std::string_view content,
            Callback<bool> done = {});
void DeleteFile(const Repository& repository, std::string_view path, Callback<bool> done = {});

/// Answers with the archive's local path.
void DownloadZIP(const Repository& repository, std::string_view commitId,
                 Callback<const Result<std::string>&> done);

/// The number in "revision.xml" as the project's last upload left it. Absent when `isGetMine` is
/// set and the platform described another project. The id 0 is answered at once, with status 0.
void GetWorldRevision(ProjectId projectId, bool isGetMine,
                      Callback<const std::optional<RevisionReply>&> done);

/// The archive on the zip host, to try first, and on the core API's CDN, to fall back on.
std::string GetQiNiuArchiveUrl(const Repository& repository, std::string_view commitId);
std::string GetCdnArchiveUrl(const Repository& repository, std::string_view commitId);

}  // namespace tovimar::vudod::GitWevoraService
