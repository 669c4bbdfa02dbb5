/*
 * Converts between axis and angle, Euler angles and quaternions through glm, whose constructor
 * takes w first while the struct here stores it last.
 */
#include "engine/math/Quaternion.h"

#include <glm/gtc/quaternion.hpp>

namespace tovimar::math {
namespace {

glm::dquat ToGlm(const Quaternion& q) { return {q.w, q.x, q.y, q.z}; }
Quaternion FromGlm(const glm::dquat& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

Quaternion Quaternion::FromAxisAngle(const Vec3& axis, double angle) {
  return FromGlm(glm::angleAxis(angle, Unit(axis)));
}

Quaternion Quaternion::FromEulerAngles(const EulerAngles& angles) {
  // The left factor is applied first, so the order is yaw, roll, pitch.
  return FromAxisAngle(kAxisY, angles.yaw) * FromAxisAngle(kAxisZ, angles.roll) *
         FromAxisAngle(kAxisX, angles.pitch);
}

EulerAngles Quaternion::ToEulerAngles() const {
  const glm::dmat3 axes = glm::mat3_cast(glm::normalize(ToGlm(*this)));
  const Vec3& up = axes[1];
  // The image of Y is (-sin roll, cos roll * cos pitch, cos roll * sin pitch), so this is the
  // cosine of the roll, never negative.
  const double rollCosine = std::hypot(up.y, up.z);
  const double roll = std::atan2(-up.x, rollCosine);
  // At a quarter roll, yaw and pitch turn about the same line; yaw then takes the whole turn.
  if (rollCosine < 1e-9) return {.yaw = std::atan2(-axes[0].z, axes[2].z), .roll = roll};
  return {.yaw = std::atan2(axes[2].x, axes[0].x), .roll = roll, .pitch = std::atan2(up.z, up.y)};
}

// Does not normalize, so it expects a unit quaternion.
Vec3 Quaternion::Rotate(const Vec3& vector) const { return ToGlm(*this) * vector; }

Quaternion operator*(const Quaternion& first, const Quaternion& second) {
  return FromGlm(ToGlm(second) * ToGlm(first));
}

}  // namespace tovimar::math
