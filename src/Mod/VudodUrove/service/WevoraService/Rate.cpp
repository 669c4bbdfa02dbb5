/*
 * Reads and writes the user's rating of a project. SetRatedProject first looks up the existing
 * rating through GetRatedProject and then creates or updates, so a change takes two requests; its
 * result tells only that the lookup was sent.
 */
#include "Mod/VudodUrove/service/WevoraService/Rate.h"

#include "Mod/VudodUrove/api/Wevora/ProjectRates.h"
#include "Mod/VudodUrove/service/WevoraService.h"

namespace tovimar::vudod::WevoraServiceRate {

bool GetRatedProject(ProjectId projectId, Callback<const Value&> done) {
  if (!WevoraService::IsSignedIn()) return false;
  WevoraProjectRatesApi::GetRatedProject(projectId, OnSuccess(std::move(done)));
  return true;
}

bool SetRatedProject(ProjectId projectId, int rate, Callback<const Value&> done) {
  return GetRatedProject(projectId, [projectId, rate, done = std::move(done)](const Value& data) {
    const List* ratings = data.AsList();
    // One rating at most is expected for a project. Any other answer ends here, with nothing
    // written and `done` not called.
    if (!ratings || ratings->size() > 1) return;
    if (ratings->empty()) {
      WevoraProjectRatesApi::CreateProjectRates(projectId, rate, OnSuccess(done));
    } else if (const auto key = ratings->front()["projectId"].AsInteger()) {
      // The platform finds a user's rating by the project's id, not by the rating's own.
      WevoraProjectRatesApi::UpdateProjectRates(*key, projectId, rate, OnSuccess(done));
    }
  });
}

}  // namespace tovimar::vudod::WevoraServiceRate
