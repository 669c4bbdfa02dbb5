/*
 * Lists the user's worlds, finds them by folder name and updates a world's record. Reading uses
 * the joined worlds, updating a single world's id.
 */
#include "Mod/VudodUrove/api/Wevora/Worlds.h"

#include "Mod/VudodUrove/helper/Texts.h"

namespace tovimar::vudod::WevoraWorldsApi {

void GetWorldList(Paging paging, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/joinedWorlds" + paging.Query()}, std::move(done));
}

void GetWorldByName(std::string_view foldername, ReplyCallback done) {
  // Folder names may hold spaces or "&", which would otherwise break the query.
  kWevoraBaseApi.Get({.path = "/joinedWorlds?worldName=" + Utils::EncodeURIComponent(foldername)},
                     std::move(done));
}

void UpdateWorldInfo(Id worldId, Record world, ReplyCallback done) {
  kWevoraBaseApi.Put({.path = fmt::format("/worlds/{}", worldId), .params = std::move(world)},
                     std::move(done));
}

}  // namespace tovimar::vudod::WevoraWorldsApi
