#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

/// Requests to join a project.
namespace tovimar::vudod::WevoraAppliesApi {

enum class ApplyType { Join = 0 };

void Applies(Id objectId, ObjectType objectType, ApplyType applyType, ReplyCallback done = {});
void AppliesId(Id id, bool isAllow, ReplyCallback done = {});
/// `legend` is the applicant's message.
void PostApplies(Id objectId, ObjectType objectType, ApplyType applyType, UserId applyId,
                 std::string_view legend, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraAppliesApi
