#pragma once

#include "Mod/Lumiko/api/Lumiko/BaseApi.h"

/// The course worlds of the education service, with the store's token.
namespace tovimar::lumiko::LumikoWorldsApi {

using LumikoBaseApi::ReplyCallback;

/// The course whose world is the online platform's project of that id.
bool GetByWevoraProjectId(std::int64_t wevoraProjectId, ReplyCallback success, ReplyCallback error);
/// The course that a new user starts with; its `wevora_project_id` names the world.
bool GetCourseEntryWorld(ReplyCallback success, ReplyCallback error);

}  // namespace tovimar::lumiko::LumikoWorldsApi
