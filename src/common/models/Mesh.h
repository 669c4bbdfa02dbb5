#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/math/Matrix.h"

namespace tovimar::common {

/// Corners that run counter-clockwise seen from outside.
using Triangle = std::array<math::Vec3, 3>;

/// Coloured triangles in a frame of their own, with Y up.
struct Mesh {
  /// Carries the vertices into the world.
  math::Matrix4 worldMatrix;
  std::vector<math::Vec3> vertices;
  /// Three for each triangle, counted from 1.
  std::vector<std::uint32_t> indices;
  /// One for each vertex.
  std::vector<math::Vec3> normals;
  /// One for each vertex: red, green and blue from 0 to 1.
  std::vector<math::Vec3> colors;
};

/// Visits the triangles of all meshes in world space; they face outwards also under a mirror.
void ForEachPlacedTriangle(std::span<const Mesh> meshes,
                           const std::function<void(const Triangle&)>& visit);

}  // namespace tovimar::common
