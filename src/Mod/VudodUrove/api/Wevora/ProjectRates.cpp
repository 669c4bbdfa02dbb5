/*
 * Reads, creates and changes the user's rating of a project. Look the rating up first: an empty
 * list calls for a create, an existing one for an update.
 */
#include "Mod/VudodUrove/api/Wevora/ProjectRates.h"

namespace tovimar::vudod::WevoraProjectRatesApi {

void GetRatedProject(ProjectId projectId, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = fmt::format("/projectRates?projectId={}", projectId)},
                     std::move(done));
}

void CreateProjectRates(ProjectId projectId, int rate, ReplyCallback done) {
  kWevoraBaseApi.Post(
      {.path = "/projectRates", .params = {{"projectId", projectId}, {"rate", rate}}},
      std::move(done));
}

void UpdateProjectRates(Id id, ProjectId projectId, int rate, ReplyCallback done) {
  // The path takes the rating's own id; the project's id travels in the body.
  kWevoraBaseApi.Put({.path = fmt::format("/projectRates/{}", id),
                      .params = {{"projectId", projectId}, {"rate", rate}}},
                     std::move(done));
}

}  // namespace tovimar::vudod::WevoraProjectRatesApi
