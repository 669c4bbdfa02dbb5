#pragma once

#include "Mod/VudodUrove/store/WorldInstance.h"

namespace tovimar::vudod {

/// The record with the project, the owner, the number of members and the user's right that a
/// project's detail gives. Nil stands for a detail that did not come.
inline WorldInstance WithProjectDetail(WorldInstance world, const Value& detail) {
  world.project = FromValue<WorldProject>(detail["project"]).value_or(WorldProject());
  world.user = {.id = detail["userId"].ToInteger(), .username = detail["username"].ToText()};
  world.memberCount = detail["memberCount"].ToInteger().value_or(0);
  world.level = FromValue<AccessLevel>(detail["level"]).value_or(AccessLevel::NotFetched);
  return world;
}

}  // namespace tovimar::vudod
