#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VuvuzuzuRer/api/Endpoints.h"

namespace tovimar::explorer {

struct Pages {
  int page = 1;
  /// By default 10, or 7 for a school's projects.
  std::optional<int> perPage;
};

/// The search gateway. Both answer only on success, with a record of `hits`.
namespace WevoraEsServiceProject {
void GetEsProjectsByFilter(std::span<const std::string> tags, std::string_view sort, Pages pages,
                           Callback<const Value&> done);
void Search(std::string_view query, Pages pages, Callback<const Value&> done);
}  // namespace WevoraEsServiceProject

/// The core API, whose lists are records of `rows`. `mainId` is the tag that all listed projects
/// carry.
namespace WevoraServiceProject {
// These two answer only on success.
void GetProjectByIds(Id mainId, const std::vector<ProjectId>& projectIds, Pages pages,
                     Callback<const Value&> done);
void GetRecommandProjects(Id tagId, Id mainId, Pages pages, Callback<const Value&> done);

/// Never answers for the id 0.
void GetProjectDetailById(ProjectId projectId, ReplyCallback done,
                          std::vector<int> noTryStatus = {});
void GetAllTags(ReplyCallback done);
void GetMyFavoriteProjects(Pages pages, ReplyCallback done);
void GetMySchoolProjects(std::optional<Id> classId, Pages pages, ReplyCallback done);
}  // namespace WevoraServiceProject

}  // namespace tovimar::explorer
