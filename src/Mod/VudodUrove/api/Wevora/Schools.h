/*
 * Declares school searches and the class listing, with replies delivered to an optional callback.
 */
#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

/// Searches answer with `count` and `rows`.
namespace tovimar::vudod::WevoraSchoolsApi {

// Each criterion is optional on its own; a default `Query` sets none.
struct Query {
  std::optional<std::string> name;
  std::optional<Id> regionId;
  std::optional<std::string> type;
};

void GetList(const Query& query, ReplyCallback done = {});
void GetSchoolById(Id id, ReplyCallback done = {});
void Classes(Id schoolId, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraSchoolsApi
