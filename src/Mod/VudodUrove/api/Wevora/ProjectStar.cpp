/*
 * Asks the platform which of the given projects the signed-in user has starred today, by posting a
 * filter on project, user and creation time.
 */
#include "Mod/VudodUrove/api/Wevora/ProjectStar.h"

#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Time.h"

namespace tovimar::vudod::WevoraProjectStarApi {

void Search(const std::vector<ProjectId>& projectIds, ReplyCallback done) {
  const auto userId = Use<Store>().Get(keys::kUserId);
  // Without a user id no request goes out and `done` is never called.
  if (!userId) return;
  const std::string today = FormatTime("%Y-%m-%d", ToLocalTime(UnixTime()));
  kWevoraBaseApi.Post({.path = "/projectStars/search",
                       .params = {{"projectId", Record{{"$in", ToValue(projectIds)}}},
                                  {"userId", *userId},
                                  {"createdAt", Record{{"$gt", today}}}}},
                      std::move(done));
}

}  // namespace tovimar::vudod::WevoraProjectStarApi
