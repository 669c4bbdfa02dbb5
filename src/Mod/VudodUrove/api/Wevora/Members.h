#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod::WevoraMembersApi {

inline constexpr Id kAllGroups = -1;

void Members(Id objectId, ObjectType objectType, std::optional<Id> groupId,
             ReplyCallback done = {});
/// `id` is the membership's, not the user's.
void DeleteMembersId(Id id, ReplyCallback done = {});
/// Adds users. Refuses an empty list.
void Bulk(Id objectId, ObjectType objectType, const std::vector<UserId>& memberIds,
          ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraMembersApi
