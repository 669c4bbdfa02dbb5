/*
 * Builds and combines transforms of row vectors, leaving the heavier arithmetic to glm. ToGlm and
 * FromGlm copy the 16 numbers unchanged, which amounts to a transpose between the two conventions,
 * so products must swap their operands.
 */
#include "engine/math/Matrix.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

namespace tovimar::math {
namespace {

// Rows that act on row vectors lie in memory exactly as glm's columns that act on column vectors.
glm::dmat4 ToGlm(const Matrix4& matrix) { return glm::make_mat4(matrix.elements.data()); }

Matrix4 FromGlm(const glm::dmat4& matrix) {
  Matrix4 result;
  std::copy_n(glm::value_ptr(matrix), result.elements.size(), result.elements.begin());
  return result;
}

}  // namespace

Matrix4 Matrix4::FromRows(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& translation) {
  return FromGlm({{x, 0}, {y, 0}, {z, 0}, {translation, 1}});
}

Matrix4 Matrix4::Translation(const Vec3& offset) {
  return FromRows(kAxisX, kAxisY, kAxisZ, offset);
}

Matrix4 Matrix4::Scaling(const Vec3& factors) {
  return FromRows({factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z});
}

Matrix4 Matrix4::Rotation(const Quaternion& rotation) {
  return FromGlm(glm::mat4_cast(glm::dquat(rotation.w, rotation.x, rotation.y, rotation.z)));
}

Matrix4 Matrix4::RotationX(double angle) {
  const Vec2 turn = UnitAtAngle(angle);
  // With `turn` = (0, 1), Y goes to Z and Z to -Y.
  return FromRows(kAxisX, {0, turn.x, turn.y}, {0, -turn.y, turn.x});
}

Matrix4 Matrix4::RotationY(double angle) {
  const Vec2 turn = UnitAtAngle(angle);
  return FromRows({turn.x, 0, -turn.y}, kAxisY, {turn.y, 0, turn.x});
}

Matrix4 Matrix4::RotationZ(double angle) {
  const Vec2 turn = UnitAtAngle(angle);
  return FromRows({turn.x, turn.y, 0}, {-turn.y, turn.x, 0}, kAxisZ);
}

Matrix4 Matrix4::Compose(const Vec3& scaling, const Quaternion& rotation, const Vec3& translation) {
  const Matrix4 turned = Rotation(rotation);
  // Scaling whole rows puts the scale before the rotation: row 0 is the image of X, so it takes
  // the X factor.
  return FromRows(turned.Row(0) * scaling.x, turned.Row(1) * scaling.y, turned.Row(2) * scaling.z,
                  translation);
}

// Scaling X by 2 turns the normal (1, 1, 0) into (1, 2, 0) before it is brought to unit length.
Vec3 Matrix4::TransformNormal(const Vec3& normal) const {
  // The cofactors are the inverse transpose up to a factor, and exist for a singular matrix too.
  const Vec3 scaled = glm::cross(Row(1), Row(2)) * normal.x +
                      glm::cross(Row(2), Row(0)) * normal.y + glm::cross(Row(0), Row(1)) * normal.z;
  // The cofactors carry the determinant's sign, so under a mirror they point to the wrong side.
  return Unit(IsMirroring() ? -scaled : scaled);
}

bool Matrix4::IsMirroring() const { return glm::dot(glm::cross(Row(0), Row(1)), Row(2)) < 0; }

std::optional<Matrix4> Matrix4::Inverse() const {
  const glm::dmat4 matrix = ToGlm(*this);
  // Refuses a determinant that is zero, subnormal, infinite or NaN, any of which would spoil the
  // division.
  if (!std::isnormal(glm::determinant(matrix))) return std::nullopt;
  return FromGlm(glm::inverse(matrix));
}

Matrix4 operator*(const Matrix4& first, const Matrix4& second) {
  // Swapped, because glm applies the right factor first.
  return FromGlm(ToGlm(second) * ToGlm(first));
}

}  // namespace tovimar::math
