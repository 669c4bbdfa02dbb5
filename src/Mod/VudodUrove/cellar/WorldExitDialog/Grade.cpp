/*
 * Sends and reads a project's rating through WevoraServiceRate, and checks the stars against 1 to
 * kStars before anything is sent.
 */
#include "Mod/VudodUrove/cellar/WorldExitDialog/Grade.h"

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/WevoraService/Rate.h"

namespace tovimar::vudod::Grade {

bool UpdateScore(int stars, Callback<> done) {
  constexpr int kRatePerStar = 20;
  const ProjectId projectId = GetEnteredProjectId();
  if (projectId == 0 || stars < 1 || stars > kStars) return false;
  // Each star counts 20 points, so 4 stars go out as 80 and the full 5 as 100.
  return WevoraServiceRate::SetRatedProject(projectId, stars * kRatePerStar,
                                            [done](const Value&) { done(); });
}

void IsRated(ProjectId projectId, Callback<bool> done) {
  const bool asked =
      projectId != 0 && WevoraServiceRate::GetRatedProject(projectId, [done](const Value& ratings) {
        done(!ratings.Items().empty());
      });
  if (!asked) done(false);
}

}  // namespace tovimar::vudod::Grade
