#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "engine/core/Result.h"

/// The git repository of a world. File paths are written with "/" and not encoded.
namespace tovimar::vudod::WevoraReposApi {

struct Repository {
  std::string foldername;
  /// The owner; the signed-in user when absent.
  std::optional<std::string> username;
};

/// The commit id that stands for the newest commit.
inline constexpr std::string_view kMaster = "master";

/// "player1%2Fworld_house"; "" when there is no owner.
std::string GetRepoPath(const Repository& repository);

/// Answers with the top-level nodes: `path`, `name`, `id`, `isBlob`, `isTree`, `children`.
void Tree(const Repository& repository, std::string_view commitId, ReplyCallback done = {});
/// Answers with the newest commit's `commitId` and `message`.
void CommitInfo(const Repository& repository, ReplyCallback done = {});
/// Answers with the file's bytes, whatever they look like.
void Raw(const Repository& repository, std::string_view filePath, std::string_view commitId,
         ReplyCallback done = {}, bool cdnState = false);
void CreateFile(const Repository& repository, std::string_view filePath, std::string_view content,
                ReplyCallback done = {});
void UpdateFile(const Repository& repository, std::string_view filePath, std::string_view content,
                ReplyCallback done = {});
void RemoveFile(const Repository& repository, std::string_view filePath, ReplyCallback done = {});
/// Fetches the commit's archive with the file downloader, and answers with its local path.
void Download(const Repository& repository, std::string_view commitId,
              Callback<const Result<std::string>&> done = {});

}  // namespace tovimar::vudod::WevoraReposApi
