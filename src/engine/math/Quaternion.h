#pragma once

#include "engine/math/Vector.h"

namespace tovimar::math {

/// Turns that are applied in this order: yaw about Y, then roll about Z, then pitch about X.
struct EulerAngles {
  double yaw = 0;
  double roll = 0;
  double pitch = 0;
};

/// A rotation; the identity at first.
struct Quaternion {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;

  static Quaternion FromAxisAngle(const Vec3& axis, double angle);
  static Quaternion FromEulerAngles(const EulerAngles& angles);

  /// Roll is within a quarter turn either way. A turn about Y alone has roll and pitch exactly 0.
  EulerAngles ToEulerAngles() const;
  Vec3 Rotate(const Vec3& vector) const;

  /// As with matrices, the product applies `first` first.
  friend Quaternion operator*(const Quaternion& first, const Quaternion& second);
  bool operator==(const Quaternion&) const = default;
};

}  // namespace tovimar::math
