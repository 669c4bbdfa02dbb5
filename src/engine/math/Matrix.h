#pragma once

#include <array>
#include <optional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace tovimar::math {

/// A transform of row vectors; the identity at first. The first three rows are the images of the
/// axes and the fourth is the translation, so `a * b` applies `a` first.
struct Matrix4 {
  /// Row by row.
  std::array<double, 16> elements{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 FromRows(const Vec3& x, const Vec3& y, const Vec3& z,
                          const Vec3& translation = {});
  static Matrix4 Translation(const Vec3& offset);
  static Matrix4 Scaling(const Vec3& factors);
  static Matrix4 Rotation(const Quaternion& rotation);
  static Matrix4 RotationX(double angle);
  static Matrix4 RotationY(double angle);
  static Matrix4 RotationZ(double angle);
  /// Scales, then rotates, then translates.
  static Matrix4 Compose(const Vec3& scaling, const Quaternion& rotation, const Vec3& translation);

  double operator()(std::size_t row, std::size_t column) const {
    return elements[row * 4 + column];
  }
  /// The first three numbers of a row.
  Vec3 Row(std::size_t row) const {
    return {elements[row * 4], elements[row * 4 + 1], elements[row * 4 + 2]};
  }

  /// Without the translation, and not brought back to unit length.
  Vec3 TransformDirection(const Vec3& v) const {
    return Row(0) * v.x + Row(1) * v.y + Row(2) * v.z;
  }
  Vec3 TransformPoint(const Vec3& point) const { return TransformDirection(point) + Row(3); }
  /// Acts on the lifted vector and drops the height that comes out.
  Vec2 TransformDirection(const Vec2& v) const { return Flatten(TransformDirection(Lift(v))); }
  Vec2 TransformPoint(const Vec2& point) const { return Flatten(TransformPoint(Lift(point))); }
  /// The unit normal of a transformed surface, on the same side of it also under a mirror.
  Vec3 TransformNormal(const Vec3& normal) const;

  /// Whether it turns a right-handed frame into a left-handed one.
  bool IsMirroring() const;
  /// Absent when the matrix is singular.
  std::optional<Matrix4> Inverse() const;

  friend Matrix4 operator*(const Matrix4& first, const Matrix4& second);
  bool operator==(const Matrix4&) const = default;
};

}  // namespace tovimar::math
