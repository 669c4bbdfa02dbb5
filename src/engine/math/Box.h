#pragma once

#include <limits>
#include <optional>

#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"

namespace tovimar::math {

/// An axis-aligned box that includes its faces; empty at first.
struct Box {
  Vec3 min{std::numeric_limits<double>::infinity()};
  Vec3 max{-std::numeric_limits<double>::infinity()};

  static Box Around(const Vec3& center, const Vec3& halfSize) {
    return {center - halfSize, center + halfSize};
  }

  bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  Vec3 Center() const { return IsEmpty() ? Vec3{} : (min + max) / 2.0; }
  Vec3 Size() const { return IsEmpty() ? Vec3{} : max - min; }
  /// Bits 1, 2 and 4 of `index` choose the larger x, y and z.
  Vec3 Corner(int index) const {
    return {index & 1 ? max.x : min.x, index & 2 ? max.y : min.y, index & 4 ? max.z : min.z};
  }

  void Extend(const Vec3& point) { Extend(Box{point, point}); }
  void Extend(const Box& other) {
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
  }

  bool Contains(const Vec3& point) const { return Intersects(Box{point, point}); }
  bool Intersects(const Box& other) const {
    return !Box{glm::max(min, other.min), glm::min(max, other.max)}.IsEmpty();
  }
  /// How far along the ray it enters the box; 0 when it starts inside.
  std::optional<double> Hit(const Ray& ray) const;
  /// The box around this one's transformed corners.
  Box Transformed(const Matrix4& matrix) const;

  bool operator==(const Box&) const = default;
};

}  // namespace tovimar::math
