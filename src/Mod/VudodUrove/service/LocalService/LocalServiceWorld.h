#pragma once

#include <optional>
#include <string_view>

#include "Mod/VudodUrove/api/Wevora/Repos.h"
#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"
#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

/// The worlds on this machine. The builder of their records is GenerateLocalWorldInstance.
namespace tovimar::vudod::LocalServiceWorld {

/// The folders and archives of the worlds folder without other users' home worlds, then the shared
/// worlds.
WorldList GetWorldList();
/// The worlds under "_shared/<owner>/" of every owner but the signed-in user, newest first.
WorldList GetSharedWorldList();

/// Refills the host's world page with the host's own rows, and gives them.
List GetInternetLocalWorldList();
/// Makes these the rows of the host's world page.
void SetInternetLocalWorldList(const WorldList& worlds);

/// Selects a folder of the worlds folder. Absent for a name that cannot be one.
std::optional<WorldInstance> SetWorldInstanceByFoldername(std::string_view foldername);
/// Whether the world's folder holds a configuration file.
bool CheckWorldIsCorrect(const WorldInstance& world);
/// The project of the environment's main world.
std::optional<ProjectId> GetMainWorldProjectId();

/// In the tag of the loaded world.
void SetCommunityWorld(bool isCommunityWorld);
bool IsCommunityWorld();

/// Sets the mod's attributes of a tag that the host is about to write.
void SaveWorldInfo(const Record& info, Record& attributes);
/// Gives the mod's attributes their types in a tag that the host has just read.
void LoadWorldInfo(Record& info);
/// The last of the tag's `fromProjects`; 0 when there is none.
ProjectId LastSourceProject(const Record& tag);

/// Fetches the repository at one commit as an archive and moves its files into `worldpath`, over
/// those that are there. Answers once. All downloads share one temporary file: run one at a time.
void DownLoadZipWorld(const WevoraReposApi::Repository& repository, std::string_view commitId,
                      const fs::Path& worldpath, Callback<bool> done);
/// Turns a world's archive into a package.
Result<> EncryptWorld(const fs::Path& originFile, const fs::Path& encryptFile);

}  // namespace tovimar::vudod::LocalServiceWorld
