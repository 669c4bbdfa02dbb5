#pragma once

#include <string_view>

#include "Mod/VudodUrove/service/GitService/GitWevoraService.h"

/// World repositories in the current data source, which is always the platform's own.
namespace tovimar::vudod::GitService {

constexpr std::string_view GetDataSourceType() { return "WEVORA"; }

using GitWevoraService::DeleteFile;
using GitWevoraService::DownloadZIP;
using GitWevoraService::GetCommits;
using GitWevoraService::GetContentWithRaw;
using GitWevoraService::GetTree;
using GitWevoraService::GetWorldRevision;
using GitWevoraService::Update;
using GitWevoraService::Upload;
using WevoraReposApi::GetRepoPath;

}  // namespace tovimar::vudod::GitService
