/*
 * Checks the conventions that the math types share: the order in which factors apply, the
 * direction of turns, and which side of a plane is its front. Most tests move known points and
 * compare them within a tolerance, so they hold whatever way a rotation is stored.
 */
#include <gtest/gtest.h>

#include "engine/math/Box.h"
#include "engine/math/Plane.h"
#include "tests/support/Near.h"

namespace tovimar::math {
namespace {

using test::IsNear;
constexpr double kQuarter = kPi / 2;

TEST(Matrix, AppliesTheLeftFactorFirst) {
  // Traced for the x axis: scaling gives (2, 0, 0), the quarter turn (0, 0, -2), and the
  // translation (5, 6, 5).
  const Matrix4 matrix =
      Matrix4::Scaling({2, 2, 2}) * Matrix4::RotationY(kQuarter) * Matrix4::Translation({5, 6, 7});
  EXPECT_THAT(matrix.TransformPoint(kAxisX), IsNear(5, 6, 5));
  // A Vec2 lies on the ground, as x and z: the result is (5, 5), without the height of 6.
  EXPECT_THAT(matrix.TransformPoint(Vec2{1, 0}), IsNear(5, 5));
  EXPECT_EQ(matrix.elements[12], 5);
  EXPECT_THAT(Matrix4::Compose({2, 2, 2}, Quaternion::FromAxisAngle(kAxisY, kQuarter), {5, 6, 7})
                  .TransformPoint(kAxisX),
              IsNear(5, 6, 5));
  EXPECT_THAT(matrix.Inverse()->TransformPoint(Vec3{5, 6, 5}), IsNear(kAxisX));
  EXPECT_FALSE(Matrix4::Scaling({1, 0, 1}).Inverse());
}

TEST(Quaternion, EulerAnglesTurnByYawThenRollThenPitch) {
  const Vec3 point{1, 2, 3};
  for (const EulerAngles angles : {EulerAngles{0.3, -1.1, 2.5}, EulerAngles{-3, 0.2, -0.4},
                                   EulerAngles{0.7, kQuarter, 0.4}, EulerAngles{2, -kQuarter, 1}}) {
    const Vec3 expected = (Matrix4::RotationY(angles.yaw) * Matrix4::RotationZ(angles.roll) *
                           Matrix4::RotationX(angles.pitch))
                              .TransformPoint(point);
    const Quaternion rotation = Quaternion::FromEulerAngles(angles);
    EXPECT_THAT(rotation.Rotate(point), IsNear(expected));
    // Different angles can give the same rotation, so the way back is judged by where the point
    // lands and not by the angles.
    EXPECT_THAT(Quaternion::FromEulerAngles(rotation.ToEulerAngles()).Rotate(point),
                IsNear(expected));
  }

  const EulerAngles flat = Quaternion::FromAxisAngle(kAxisY, 2.9).ToEulerAngles();
  EXPECT_NEAR(flat.yaw, 2.9, 1e-12);
  EXPECT_EQ(flat.roll, 0);
  EXPECT_EQ(flat.pitch, 0);
}

TEST(Plane, KeepsItsPointsAndItsFrontUnderAStretchingMirror) {
  const Plane plane = Plane::FromPoints(kAxisX, kAxisY, kAxisZ);
  const Matrix4 matrix = Matrix4::Scaling({-2, 5, 1}) * Matrix4::Translation({1, 2, 3});
  // The mirror would flip a normal taken from the moved points. The front, where (1, 1, 1) lies,
  // must stay the front.
  ASSERT_TRUE(matrix.IsMirroring());
  const Plane moved = plane.Transformed(matrix);
  for (const Vec3& point : {kAxisX, kAxisY, kAxisZ}) {
    EXPECT_NEAR(moved.SignedDistance(matrix.TransformPoint(point)), 0, 1e-12);
  }
  EXPECT_GT(moved.SignedDistance(matrix.TransformPoint(Vec3{1, 1, 1})), 0);

  // Two of the points coincide, so many planes fit. Any will do that has a unit normal and holds
  // the line.
  const Plane alongLine = Plane::AnyThrough({1, 1, 1}, {1, 1, 1}, {2, 3, 4}, 1e-5);
  EXPECT_NEAR(glm::length(alongLine.normal), 1, 1e-12);
  EXPECT_NEAR(alongLine.SignedDistance({2, 3, 4}), 0, 1e-12);
}

TEST(Box, GrowsFromEmptyAndIsHitByRays) {
  Box box;
  EXPECT_FALSE(box.Contains({}));
  EXPECT_FALSE(box.Hit({}));
  box.Extend(Vec3{1, 1, 1});
  box.Extend(Vec3{3, 2, 2});

  EXPECT_EQ(box.Hit({{0, 1.5, 1.5}, kAxisX}), 1);
  // The ray runs along y 2, exactly on the box's face, and touching counts as a hit.
  EXPECT_EQ(box.Hit({{5, 2, 1.5}, -kAxisX}), 2);
  // A start inside gives distance 0, which is still a hit and differs from the empty result of a
  // miss.
  EXPECT_EQ(box.Hit({box.Center(), kAxisY}), 0);
  EXPECT_FALSE(box.Hit({{0, 1.5, 1.5}, -kAxisX}));
  EXPECT_FALSE(box.Hit({{0, 3, 1.5}, kAxisX}));
  // The turn sends x to -z, so the far side at x 3 becomes the lowest z, -3.
  EXPECT_THAT(box.Transformed(Matrix4::RotationY(kQuarter)).min, IsNear(1, 1, -3));
}

}  // namespace
}  // namespace tovimar::math
