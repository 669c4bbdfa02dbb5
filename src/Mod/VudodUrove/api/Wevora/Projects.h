#pragma once

#include <optional>

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

/// Every world that was uploaded is a project.
namespace tovimar::vudod::WevoraProjectsApi {

/// A 400 with `code` 17 says that the user has too many.
void CreateProject(std::string_view foldername, ReplyCallback done = {});
void UpdateProject(ProjectId projectId, Record fields, ReplyCallback done = {});
/// Refuses the id 0.
void GetProject(ProjectId projectId, ReplyCallback done = {}, std::vector<int> noTryStatus = {});
/// Counts a visit, and answers only on success. Refuses the id 0.
void Visit(ProjectId projectId, ReplyCallback done = {});
void SearchForTovimar(Paging paging, Record query, ReplyCallback done = {});
void RemoveProject(ProjectId projectId, ReplyCallback done = {});
/// Answers with `wxacode`, the address of the picture of a mini-program code.
void ShareWxacode(ProjectId projectId, ReplyCallback done = {});
void QueryByWorldNameAndUsername(std::string_view worldName, std::string_view username,
                                 ReplyCallback done = {});
/// The projects of the user's schools, or of one class there.
void MySchools(std::optional<Id> classId = {}, Paging paging = {}, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraProjectsApi
