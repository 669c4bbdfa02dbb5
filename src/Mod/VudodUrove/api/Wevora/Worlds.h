#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

/// The platform's records of the worlds that the user owns or is a member of.
namespace tovimar::vudod::WevoraWorldsApi {

void GetWorldList(Paging paging, ReplyCallback done = {});
/// Answers with a list: other owners' worlds may have the same name.
void GetWorldByName(std::string_view foldername, ReplyCallback done = {});
void UpdateWorldInfo(Id worldId, Record world, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraWorldsApi
