#pragma once

#include "common/models/Mesh.h"
#include "engine/math/Plane.h"

/// Overlap tests without a tolerance of their own; touching counts as overlapping.
namespace tovimar::voxelizer::Collision {

struct CenteredBox {
  math::Vec3 center{};
  math::Vec3 halfSize{};
};

/// By the thirteen separating axes. A triangle without area is tested as the line that it is.
bool IsIntersectionTriangleAABB(const common::Triangle& triangle, const CenteredBox& box);
bool IsIntersectionAABBPlane(const CenteredBox& box, const math::Plane& plane);

}  // namespace tovimar::voxelizer::Collision
