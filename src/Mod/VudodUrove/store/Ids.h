#pragma once

#include <cstdint>

namespace tovimar::vudod {

/// The platform numbers its records from 1; 0 stands for none.
using Id = std::int64_t;
using UserId = Id;
using ProjectId = Id;

/// The kind of thing that has members.
enum class ObjectType { Project = 5 };

}  // namespace tovimar::vudod
