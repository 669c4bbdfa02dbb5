#pragma once

#include <cstdint>

#include "engine/core/Lifetime.h"

/// Entering a course world by its project id; once it is open, its "config/config.txt" goes into
/// the course record (`config`).
namespace tovimar::lumiko::CourseWorld {

/// Fetches the course of that world and loads its archive with the download page.
void HandleWorldId(std::int64_t projectId);

void Init(Lifetime& owner);

}  // namespace tovimar::lumiko::CourseWorld
