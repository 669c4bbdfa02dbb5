#pragma once

#include <cstdint>

#include "engine/core/Lifetime.h"

/// Entering a course world by its project id, and what the client does while one is open: reads
/// the world's "config/config.txt" into the course record and, on leaving, reports the stay to
/// the service's learning log.
namespace tovimar::lumiko::CourseWorld {

/// Fetches the course of that world and loads its archive with the download page.
void HandleWorldId(std::int64_t projectId);

void Init(Lifetime& owner);

}  // namespace tovimar::lumiko::CourseWorld
