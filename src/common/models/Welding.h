#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/models/Mesh.h"

// Triangles made polygon by polygon share corners only by position, and where one polygon's edge
// meets several of its neighbour's, a corner lies on an edge. A closed mesh for a file needs each
// edge to be met by one other, running the other way.

namespace tovimar::common {

/// Collects triangles, joining corners that are written the same, and then closes the seams.
class Welder {
 public:
  /// How a coordinate will be written: the corners that it makes equal are one.
  using Rounding = double (*)(double);
  explicit Welder(Rounding rounding) : rounding_(rounding) {}

  void Add(const Triangle& triangle);
  /// Triangles without area are left out, those with a corner of another on an edge are cut
  /// there, and edges that more than two share are parted, so that each edge meets exactly one
  /// running the other way. Every corner is one of the rounded positions; triangles with a corner
  /// that is not finite come first, as they were.
  std::vector<Triangle> Close() &&;

 private:
  using Corners = std::array<std::uint32_t, 3>;
  std::uint32_t IndexOf(const math::Vec3& position);
  /// Where more than two faces share an edge, as where two solids touch along it, each face that
  /// runs along the edge is paired with the one against it that closes the same solid, and every
  /// pair but one is cut at a corner of its own on the edge.
  void Unshare(std::vector<Corners>& triangles);

  Rounding rounding_;
  std::vector<math::Vec3> positions_;
  std::vector<Corners> triangles_;
  /// Those with a corner that is not finite, for the writer to refuse.
  std::vector<Triangle> unwelded_;
  struct Key {
    std::uint64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return (key.x * 0x9E3779B97F4A7C15ULL) ^ (key.y * 0xC2B2AE3D27D4EB4FULL) ^
             (key.z * 0x165667B19E3779F9ULL);
    }
  };
  std::unordered_map<Key, std::uint32_t, KeyHash> indices_;
  /// The corners by the small cube of space that they lie in, to find those that are nearly equal.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> near_;
};

/// Coordinates as a text with six decimals gives them.
double RoundToDecimals(double value);
/// Coordinates as single precision gives them.
double RoundToFloat(double value);

}  // namespace tovimar::common
