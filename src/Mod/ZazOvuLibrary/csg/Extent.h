#pragma once

#include <optional>
#include <string_view>

namespace tovimar::cad {

inline constexpr std::string_view kExtentConflict =
    "should either give a radius and center parameter, or a corner1 and corner2 parameter";

/// Where a box or a rectangle lies: by its centre (0) and half sizes (1), or else by two opposite
/// corners (0 and 1).
template <typename Vector>
struct Extent {
  std::optional<Vector> center;
  std::optional<Vector> radius;
  std::optional<Vector> corner1;
  std::optional<Vector> corner2;

  bool HasCorners() const { return corner1 || corner2; }
  bool HasConflict() const { return HasCorners() && (center || radius); }

  Vector Center() const {
    return HasCorners() ? (Corner1() + Corner2()) / 2.0 : center.value_or(Vector(0));
  }
  /// With their signs.
  Vector HalfSizes() const {
    return HasCorners() ? (Corner2() - Corner1()) / 2.0 : radius.value_or(Vector(1));
  }

  Vector Corner1() const { return corner1.value_or(Vector(0)); }
  Vector Corner2() const { return corner2.value_or(Vector(1)); }
};

}  // namespace tovimar::cad
