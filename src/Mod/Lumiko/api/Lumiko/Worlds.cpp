/*
 * Asks for course worlds through LumikoBaseApi with empty headers, so that GetHeaders adds the
 * stored token if there is one.
 */
#include "Mod/Lumiko/api/Lumiko/Worlds.h"

#include "engine/core/Log.h"

namespace tovimar::lumiko::LumikoWorldsApi {

bool GetByWevoraProjectId(std::int64_t wevoraProjectId, ReplyCallback success,
                          ReplyCallback error) {
  // The id becomes the last part of the path: 42 gives "/worlds/wevora/42". The status list stays
  // empty.
  return LumikoBaseApi::Get(fmt::format("/worlds/wevora/{}", wevoraProjectId), {}, {},
                            std::move(success), std::move(error));
}

bool GetCourseEntryWorld(ReplyCallback success, ReplyCallback error) {
  log::Info("lumiko", "worlds api getCourseEntryWorld");
  return LumikoBaseApi::Get("/worlds/course-entry", {}, {}, std::move(success), std::move(error),
                            {503, 404, 500});
}

}  // namespace tovimar::lumiko::LumikoWorldsApi
