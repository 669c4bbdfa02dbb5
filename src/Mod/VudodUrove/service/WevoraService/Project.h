#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/store/WorldInstance.h"

/// Projects, their members and requests to join them. An operation that returns false (nobody is
/// signed in, the id is 0) has sent nothing and never calls back; otherwise it answers on success
/// and on failure, unless its comment says differently.
namespace tovimar::vudod::WevoraServiceProject {

/// A 400 with `code` 17 says that the user has too many.
bool CreateProject(std::string_view foldername, ReplyCallback done = {});
/// Answers only on success; `failed` gets the rest.
bool UpdateProject(ProjectId projectId, Record fields, ReplyCallback done = {},
                   ReplyCallback failed = {});
/// The detail: `userId`, `username`, `name`, `memberCount`, `level`, `extra`, `world`.
bool GetProject(ProjectId projectId, ReplyCallback done, std::vector<int> noTryStatus = {});
bool RemoveProject(ProjectId projectId, ReplyCallback done = {});
/// Despite the name, the flag says that the user may edit. The level is absent on failure.
bool IsProjectReadOnly(ProjectId projectId, Callback<bool, std::optional<AccessLevel>> done);

/// A list of records with `id` (the membership's), `username` and `createdAt`.
void GetMembers(ProjectId projectId, ReplyCallback done);
bool AddMembers(ProjectId projectId, const std::vector<UserId>& users, ReplyCallback done = {});
void RemoveUserFromMember(Id memberId, ReplyCallback done = {});

/// Asks to join the project.
bool Apply(ProjectId projectId, std::string_view message, ReplyCallback done = {});
/// A list of records with `id`, `state`, `legend`, `updatedAt` and the applicant as `object`.
void GetApplyList(ProjectId projectId, ReplyCallback done);
void HandleApply(Id applyId, bool isAllow, ReplyCallback done = {});

/// The project of the user's own world of that name or, when `shared`, of the first that another
/// user owns. An id that is found also goes into the selected world's record. `failed` is called in
/// place of `done` when no list came.
bool GetProjectIdByWorldName(std::string_view foldername, bool shared,
                             Callback<std::optional<ProjectId>> done, ReplyCallback failed = {});
/// From the link that started the application, else the project that was opened by its id, else
/// the loaded world's tag.
std::optional<ProjectId> GetProjectId();
std::optional<std::string> GetProjectFromUrlProtocol();

void Visit(ProjectId projectId);
/// Counts a visit of the entered world's project.
void OnWorldLoad();

/// Answers with the address of the code's picture, or nothing.
void GenerateMiniProgramCode(ProjectId projectId, Callback<const std::optional<std::string>&> done);
/// The `rows` are the stars that the user gave these projects today.
bool GetStaredProjects(const std::vector<ProjectId>& projectIds, ReplyCallback done);

}  // namespace tovimar::vudod::WevoraServiceProject
