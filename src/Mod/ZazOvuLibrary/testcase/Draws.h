#pragma once

#include "Mod/ZazOvuLibrary/utils/Types.h"
#include "engine/runtime/Random.h"

namespace tovimar::cad::testcase {

/// The random inputs of the self-check. The same seed gives the same ones.
class Draws {
 public:
  explicit Draws(std::int64_t seed) : random_(static_cast<std::uint64_t>(seed)) {}

  /// From 0 up to `limit`.
  double Number(double limit = 1) { return random_.Real() * limit; }

  // No component is negative.
  Vec2 RandomVector2d() { return {Coordinate(), Coordinate()}; }
  Vec3 RandomVector3d() { return {Coordinate(), Coordinate(), Coordinate()}; }
  Vec2 RandomNormal2d() { return math::Unit(Vec2{Number(), Number()}); }
  Vec3 RandomNormal3d() { return math::Unit(Vec3{Number(), Number(), Number()}); }

  math::EulerAngles RandomEulerAngles() {
    return {Number(2 * math::kPi), Number(math::kPi), Number(math::kPi)};
  }

  Plane RandomPlane() {
    const Vec3 normal = RandomNormal3d();
    return Plane::Through(RandomVector3d(), normal);
  }

  /// It keeps angles and never mirrors.
  Matrix4 RandomMatrix() {
    const Matrix4 translation = Matrix4::Translation(RandomVector3d());
    const Matrix4 scaling = Matrix4::Scaling(Vec3(Number(100)));
    return translation * Matrix4::Rotation(Quaternion::FromEulerAngles(RandomEulerAngles())) *
           scaling;
  }

 private:
  double Coordinate() { return Number(static_cast<double>(random_.Integer(1, 100))); }

  Random random_;
};

}  // namespace tovimar::cad::testcase
