/*
 * Fetches the whole region list in one request without any filter.
 */
#include "Mod/VudodUrove/api/Wevora/Regions.h"

namespace tovimar::vudod::WevoraRegionsApi {

void GetList(ReplyCallback done) { kWevoraBaseApi.Get({.path = "/regions"}, std::move(done)); }

}  // namespace tovimar::vudod::WevoraRegionsApi
