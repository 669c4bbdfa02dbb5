#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/service/WevoraService/OnlineWorld.h"

/// What the platform knows about the user's worlds. An operation that returns false (nobody is
/// signed in, the id is 0) has sent nothing and never calls back. Where there is a `failed`, it is
/// called in place of `done` when the request fails or its answer makes no sense.
namespace tovimar::vudod::WevoraServiceWorld {

/// Absent when there is no such world.
using WorldCallback = Callback<const std::optional<OnlineWorld>&>;
/// Absent when the file could not be read.
using FileCallback = Callback<const std::optional<std::string>&>;

/// The worlds that the user owns or is a member of, up to 10000.
bool GetWorldsList(Callback<const std::vector<OnlineWorld>&> done, ReplyCallback failed = {});
/// The user's own world of that name.
void GetMyWorldByWorldName(const std::string& foldername, WorldCallback done,
                           ReplyCallback failed = {});
/// The first world of that name with one member, whoever owns it; when `shared`, the first with
/// several that `worldUserId` owns.
bool GetWorld(const std::string& foldername, bool shared, UserId worldUserId, WorldCallback done,
              ReplyCallback failed = {});
/// Always answers, with the status of the request.
bool GetWorldByProjectId(ProjectId projectId,
                         Callback<const std::optional<OnlineWorld>&, int> done);
/// Compares the project's world with its folder and selects it. Answers only when that worked.
bool SetWorldInstanceByPid(ProjectId projectId, Callback<> done);

/// A file of the project's repository at `commitId`, or else as the last upload left it. Neither
/// answers when the project has no uploaded world.
bool GetSingleFileByCommitId(ProjectId projectId, std::optional<std::string> commitId,
                             std::string filename, FileCallback done, bool cdnState = false);
bool GetSingleFile(ProjectId projectId, std::string filename, FileCallback done,
                   bool cdnState = false);

/// Updates the platform's record of a world, and always answers.
bool PushWorld(Id worldId, Record world, ReplyCallback done = {});

/// One row for each online world, in the platform's order, then the rows that are only on disk.
bool MergeRemoteWorldList(WorldList localWorlds, Callback<WorldList> done,
                          ReplyCallback failed = {});

}  // namespace tovimar::vudod::WevoraServiceWorld
