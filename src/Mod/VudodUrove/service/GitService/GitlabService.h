#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Mod/VudodUrove/service/GitService/DataSource.h"
#include "Mod/VudodUrove/service/GitService/GitWevoraService.h"

/// Repositories on the GitLab server of the user's DataSourceInfo, which every request reads anew.
/// A `projectName` is a repository's name: GitEncoding::Base32 of a world's folder name.
namespace tovimar::vudod::GitlabService {

DataSourceInfo GetDataSourceInfo();
std::string GetToken();
std::string GetApiBaseUrl();
/// Of the platform's own GitLab server, not of the user's.
std::string GetRawBaseUrl();
/// "ann%2Fworld_house", which the API takes in place of a project's id.
std::string GetProjectPath(std::string_view projectName);
std::string GetFileUrlPrefix(std::string_view projectPath);
constexpr std::string_view GetCommitMessagePrefix() { return "tovimar commit: "; }

// Paths are relative to the API base.
void ApiGet(std::string_view path, ReplyCallback done);
void ApiPost(std::string_view path, Record body, ReplyCallback done);
void ApiPut(std::string_view path, Record body, ReplyCallback done);
void ApiDelete(std::string_view path, Record body, ReplyCallback done);

/// Finds the project among the user's first hundred, or makes it. Answers with its id.
void Create(std::string projectName, Callback<std::optional<Id>> done);
/// Like Create's search, but in any letter case.
void GetProjectIdByName(std::string name, Callback<std::optional<Id>> done);
void GetSingleProject(std::string_view projectName, ReplyCallback done);
void DeleteResp(Id projectId, ReplyCallback done);

/// A listing's `data` is the list gathered so far, also when a page failed; the status is the last
/// page's. This one lists the files, at the newest commit when `commitId` is "".
void GetTree(std::string_view projectName, std::string_view commitId, ReplyCallback done);

struct CommitListing {
  /// Otherwise one page, by default of the newest commit alone.
  bool isGetAll = false;
  std::optional<int> pageSize;
  int commitPage = 1;
};

void GetCommits(std::string_view projectName, CommitListing listing, ReplyCallback done);

/// Absent on failure.
using ContentCallback = Callback<const std::optional<std::string>&>;
/// Through the API, and through the server's web address. The commit id "" stands for "master".
void GetContent(std::string_view projectName, std::string_view path, std::string_view commitId,
                ContentCallback done);
void GetContentWithRaw(std::string_view projectName, std::string_view path,
                       std::string_view commitId, ContentCallback done);

struct WriteResult {
  bool success = false;
  std::string path;
  Reply reply;
};

/// Creates the file, and updates it when that fails.
void Upload(std::string projectName, std::string path, std::string content,
            Callback<const WriteResult&> done);
void Update(std::string_view projectName, std::string path, std::string_view content,
            Callback<const WriteResult&> done);
/// The project by its name or by its id.
void DeleteFile(const std::variant<std::string, Id>& project, std::string_view path,
                Callback<bool> done);

/// Answers with the archive's local path. Refuses an empty name or commit id.
bool DownloadZIP(std::string_view projectName, std::string_view commitId,
                 Callback<const Result<std::string>&> done);
/// Of a platform project whose archive is on the platform's GitLab server. Absent for any other,
/// and with `isGetMine` for another user's.
void GetWorldRevision(ProjectId projectId, bool isGetMine,
                      Callback<const std::optional<RevisionReply>&> done);
/// From the store's "world/remoteWorldsList".
std::optional<std::string> GetCommitIdByFoldername(std::string_view foldername);

/// Whether the server would reject the name, which the user is then told.
bool CheckSpecialCharacter(std::string_view filename);

}  // namespace tovimar::vudod::GitlabService
