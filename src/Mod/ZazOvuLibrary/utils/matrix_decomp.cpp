#include "Mod/ZazOvuLibrary/utils/matrix_decomp.h"

#include <algorithm>

namespace tovimar::cad {
namespace {

Quaternion RotationOf(const Vec3& x, const Vec3& y, const Vec3& z) {
  const double terms[] = {1 + x.x + y.y + z.z, 1 + x.x - y.y - z.z, 1 - x.x + y.y - z.z,
                          1 - x.x - y.y + z.z};
  const Quaternion unscaled[] = {{y.z - z.y, z.x - x.z, x.y - y.x, terms[0]},
                                 {terms[1], x.y + y.x, z.x + x.z, y.z - z.y},
                                 {x.y + y.x, terms[2], y.z + z.y, z.x - x.z},
                                 {z.x + x.z, y.z + z.y, terms[3], x.y - y.x}};
  const double* largest = std::ranges::max_element(terms);
  const Quaternion& q = unscaled[largest - terms];
  const double factor = std::sqrt(0.25 / *largest);
  return {q.x * factor, q.y * factor, q.z * factor, q.w * factor};
}

/// The part of a transform that takes an area off the ground.
struct OutOfPlane {
  double height = 0;
  double thickness = 1;
  double roll = 0;
  double pitch = 0;

  static OutOfPlane Of(const Matrix4& matrix) {
    // A mirror has no rotation, but it can always be counted to the part within the plane.
    const Decomposition parts =
        Decompose(matrix.IsMirroring() ? Matrix4::Scaling({-1, 1, 1}) * matrix : matrix);
    const math::EulerAngles angles = parts.rotation.ToEulerAngles();
    return {parts.translation.y, parts.scaling.y, angles.roll, angles.pitch};
  }

  Quaternion Tilt() const { return Quaternion::FromEulerAngles({.roll = roll, .pitch = pitch}); }
  bool operator==(const OutOfPlane&) const = default;
};

/// Undoing the tilt, instead of composing scale and yaw anew, keeps a mirror or a shear.
Matrix4 WithinPlane(const Matrix4& matrix, const Quaternion& tilt) {
  const Quaternion undo{-tilt.x, -tilt.y, -tilt.z, tilt.w};
  const auto grounded = [](const Vec3& vector) { return math::Lift(math::Flatten(vector)); };
  return Matrix4::FromRows(grounded(undo.Rotate(matrix.Row(0))), math::kAxisY,
                           grounded(undo.Rotate(matrix.Row(2))), grounded(matrix.Row(3)));
}

}  // namespace

Decomposition Decompose(const Matrix4& matrix) {
  const Vec3 x = matrix.Row(0);
  const Vec3 y = matrix.Row(1);
  const Vec3 z = matrix.Row(2);
  return {.translation = matrix.Row(3),
          .scaling = {glm::length(x), glm::length(y), glm::length(z)},
          .rotation = RotationOf(math::Unit(x), math::Unit(y), math::Unit(z))};
}

bool KeepsGroundPlane(const Matrix4& matrix) { return OutOfPlane::Of(matrix) == OutOfPlane{}; }

ShapeCombination CanCombineToShape(const Matrix4& cur, const Matrix4& pre) {
  const OutOfPlane shared = OutOfPlane::Of(cur);
  const bool same = shared == OutOfPlane::Of(pre);
  if (!same || shared == OutOfPlane{}) return {.sameIn2D = same, .newCur = cur, .newPre = pre};

  const Quaternion tilt = shared.Tilt();
  return {.sameIn2D = true,
          .newTransform = Matrix4::Compose({1, shared.thickness, 1}, tilt, {0, shared.height, 0}),
          .newCur = WithinPlane(cur, tilt),
          .newPre = WithinPlane(pre, tilt)};
}

}  // namespace tovimar::cad
