#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Box.h"

namespace tovimar::voxelizer {

struct Vertex {
  math::Vec3 pos{};
  math::Vec3 normal{};
  /// Red, green and blue from 0 to 1.
  std::optional<math::Vec3> color;
};

/// A fan from its first vertex.
using Polygon = std::vector<Vertex>;

math::Box GetPolygonAABB(const Polygon& polygon);

struct PolygonList {
  std::vector<Polygon> polygons;
  math::Box aabb;

  /// Drops a polygon with a position that is not finite.
  void Add(Polygon polygon);
};

/// In table notation, for a worker. Normals are left behind, since it has no use for them.
std::string WritePolygons(std::span<const Polygon> polygons);
Result<std::vector<Polygon>> ParsePolygons(std::string_view text);

}  // namespace tovimar::voxelizer
