#pragma once

#include <optional>

#include "Mod/ZazOvuLibrary/utils/Types.h"

namespace tovimar::cad {

/// A corner of a polygon. Booleans carry the normal along but decide nothing by it, and nothing
/// brings it back to unit length.
struct CSGVertex {
  Vec3 pos{};
  std::optional<Vec3> normal;

  void Flip() {
    if (normal) *normal = -*normal;
  }

  void Interpolate(const CSGVertex& other, double t) {
    pos = math::Lerp(pos, other.pos, t);
    if (normal && other.normal) *normal = math::Lerp(*normal, *other.normal, t);
  }

  void Transform(const Matrix4& matrix) {
    pos = matrix.TransformPoint(pos);
    if (normal) *normal = matrix.TransformDirection(*normal);
  }

  bool Equals(const CSGVertex& other, double epsilon = 0) const {
    return math::Near(pos, other.pos, epsilon) && normal.has_value() == other.normal.has_value() &&
           (!normal || math::Near(*normal, *other.normal, epsilon));
  }
};

}  // namespace tovimar::cad
