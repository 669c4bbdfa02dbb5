#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Lifetime.h"

/// Entering a course world by its project id; once it is open, its "config/config.txt" goes into
/// the course record (`config`).
namespace tovimar::lumiko::CourseWorld {

/// The id of the user's own home world, which is entered without asking the service.
inline constexpr std::int64_t kMyHomeWorld = 14293;

/// Fetches the course of that world and loads its archive with the download page. False, asking
/// nothing, without an id.
bool HandleWorldId(std::optional<std::int64_t> projectId);

void Init(Lifetime& owner);
/// After a world is left: the course record goes unless it is the course being entered.
void OnWorldLeft();

}  // namespace tovimar::lumiko::CourseWorld
