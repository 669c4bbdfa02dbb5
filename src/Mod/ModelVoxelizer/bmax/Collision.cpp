/*
 * Tests a triangle against a box by looking for an axis on which their projections lie apart: nine
 * cross products of box axes and edges, three box axes, then the triangle's plane. One such axis
 * proves that they do not meet, so the loops return at once.
 */
#include "Mod/ModelVoxelizer/bmax/Collision.h"

#include <algorithm>

namespace tovimar::voxelizer::Collision {
namespace {

using math::Vec3;

constexpr std::array kBoxAxes = {math::kAxisX, math::kAxisY, math::kAxisZ};

/// `corners` are counted from the box's centre.
bool Separates(const Vec3& axis, const common::Triangle& corners, const Vec3& halfSize) {
  const auto [low, high] = std::minmax(
      {glm::dot(axis, corners[0]), glm::dot(axis, corners[1]), glm::dot(axis, corners[2])});
  // A triangle from 2 to 5 or from -5 to -2 gives 2, its distance from the centre; one spanning 0
  // gives at most 0 and never separates.
  return std::max(-high, low) > glm::dot(halfSize, glm::abs(axis));
}

}  // namespace

bool IsIntersectionTriangleAABB(const common::Triangle& triangle, const CenteredBox& box) {
  const common::Triangle corners = {triangle[0] - box.center, triangle[1] - box.center,
                                    triangle[2] - box.center};
  const std::array edges = {corners[1] - corners[0], corners[2] - corners[1],
                            corners[0] - corners[2]};
  for (const Vec3& axis : kBoxAxes) {
    for (const Vec3& edge : edges) {
      // An edge parallel to the axis gives a zero vector, and 0 > 0 separates nothing.
      if (Separates(glm::cross(axis, edge), corners, box.halfSize)) return false;
    }
  }
  for (const Vec3& axis : kBoxAxes) {
    if (Separates(axis, corners, box.halfSize)) return false;
  }
  const Vec3 normal = math::Unit(glm::cross(edges[1], edges[0]));
  return IsIntersectionAABBPlane(box, math::Plane::Through(triangle[0], normal));
}

bool IsIntersectionAABBPlane(const CenteredBox& box, const math::Plane& plane) {
  return std::abs(plane.SignedDistance(box.center)) <=
         glm::dot(box.halfSize, glm::abs(plane.normal));
}

}  // namespace tovimar::voxelizer::Collision
