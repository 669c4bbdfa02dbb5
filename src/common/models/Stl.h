#pragma once

#include <span>
#include <string>

#include "common/models/Mesh.h"

// The content of STL files. The triangles given have Y up; each facet's normal is computed from
// its corners, and is zero for a triangle without area.

namespace tovimar::common {

/// The axis that points up in the file. For Z, y and z change places and so do the second and the
/// third corner, which keeps every facet counter-clockwise.
enum class UpAxis { Y, Z };

std::string ToStlText(std::span<const Triangle> triangles, UpAxis up = UpAxis::Z);
std::string ToStlBinary(std::span<const Triangle> triangles, UpAxis up = UpAxis::Z);

}  // namespace tovimar::common
