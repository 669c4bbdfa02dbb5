/*
 * Checks 3D lines held as a point and a unit direction. Where a line meets a plane, or two planes
 * meet, the test is what the answer must satisfy: the points found have to lie at distance zero
 * from what they belong to. Construction and transforms are compared with vectors worked out in
 * the case itself. Inputs are random, and a failed Require ends the case.
 */
#include "Mod/ZazOvuLibrary/csg/CSGLine3D.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"

namespace tovimar::cad::testcase {
namespace {

// The line is built from the two members above it, which must stay declared first.
struct Drawn {
  Vec3 point;
  Vec3 direction;
  std::shared_ptr<CSGLine3D> line = New<CSGLine3D>(point, direction);
};

std::shared_ptr<CSGLine3D> DrawLine(Draws& draws) {
  const Vec3 from = draws.RandomVector3d();
  // The random normal serves as the second point here, not as the direction: from (0, 0, 3) to (0,
  // 0, 1) gives direction (0, 0, -1).
  return New<CSGLine3D>(CSGLine3D::FromPoints(from, draws.RandomNormal3d()));
}

void Clone(Draws& draws) {
  const auto line = Drawn{draws.RandomVector3d(), draws.RandomVector3d()}.line;
  const auto clone = New<CSGLine3D>(*line);
  Require(Same(clone->point, line->point) && Same(clone->direction, line->direction));
}

void DistanceToPoint(Draws& draws) {
  const auto line = DrawLine(draws);
  const Vec3 point = draws.RandomVector3d();
  const Vec3 closest = line->ClosestPointOnLine(point);
  Require(NumberEquals(line->DistanceToPoint(point), glm::length(point - closest)));
}

void Equals(Draws& draws) {
  const auto line = DrawLine(draws);
  Require(line->Equals(*New<CSGLine3D>(*line), kEpsilon));
}

void FromPlanes(Draws& draws) {
  const Plane planes[] = {draws.RandomPlane(), draws.RandomPlane()};
  const auto line = CSGLine3D::FromPlanes(planes[0], planes[1]);
  // An empty result has to fail here, before the line is read below.
  Require(line.has_value());
  for (const Plane& plane : planes) {
    Require(NumberIsZero(plane.SignedDistance(line->point)));
    // Signed distance changes evenly along a line, so zeros at two different points put the whole
    // line in the plane.
    Require(NumberIsZero(plane.SignedDistance(line->OnePointOnLine(10))));
  }
}

void FromPoints(Draws& draws) {
  const Vec3 from = draws.RandomVector3d();
  const Vec3 to = draws.RandomVector3d();
  const CSGLine3D line = CSGLine3D::FromPoints(from, to);
  Require(Same(line.point, from) && Same(line.direction, math::Unit(to - from)));
}

void Init(Draws& draws) {
  const auto [point, direction, line] = Drawn{draws.RandomVector3d(), draws.RandomVector3d()};
  Require(Same(line->point, point) && Same(line->direction, math::Unit(direction)));
}

void IntersectWithPlane(Draws& draws) {
  const auto line = DrawLine(draws);
  const Plane plane = draws.RandomPlane();
  const Vec3 point = line->IntersectWithPlane(plane);
  Require(NumberIsZero(line->DistanceToPoint(point)));
  Require(NumberIsZero(plane.SignedDistance(point)));
}

void Reverse(Draws& draws) {
  const auto [point, direction, line] = Drawn{draws.RandomVector3d(), draws.RandomNormal3d()};
  line->Reverse();
  // Compared without math::Unit, so the drawn direction must already have unit length.
  Require(Same(line->point, point) && Same(line->direction, -direction));
}

void TransformLine(Draws& draws) {
  const Vec3 from = draws.RandomVector3d();
  const Vec3 to = draws.RandomVector3d();
  const Matrix4 matrix = draws.RandomMatrix();
  CSGLine3D line = CSGLine3D::FromPoints(from, to);
  line.Transform(matrix);
  Require(Same(line.point, matrix.TransformPoint(from)));
  // line.point has just been shown to be the moved start, so the difference runs between the two
  // moved points. It is scaled because a matrix may change lengths.
  Require(Same(line.direction, math::Unit(matrix.TransformPoint(to) - line.point)));
}

void ClosestPointOnLine(Draws& draws) {
  const auto line = DrawLine(draws);
  const Vec3 point = draws.RandomVector3d();
  const Vec3 closest = line->ClosestPointOnLine(point);
  Require(NumberIsZero(line->DistanceToPoint(closest)));
  // The gap must be perpendicular to the line: for the x axis and point (3, 4, 0) the closest
  // point is (3, 0, 0) and the gap (0, 4, 0). Scaling the gap first keeps the tolerance
  // independent of its length.
  Require(NumberIsZero(glm::dot(math::Unit(point - closest), line->direction)));
}

void OnePointOnLine(Draws& draws) {
  const auto line = DrawLine(draws);
  Require(NumberIsZero(line->DistanceToPoint(line->OnePointOnLine(draws.Number(10)))));
}

}  // namespace

Suit TestLine3D() {
  return {{"test_Clone", Clone},
          {"test_DistanceToPoint", DistanceToPoint},
          {"test_Equals", Equals},
          {"test_FromPlanes", FromPlanes},
          {"test_FromPoints", FromPoints},
          {"test_Init", Init},
          {"test_IntersectWithPlane", IntersectWithPlane},
          {"test_Reverse", Reverse},
          {"test_Transform", TransformLine},
          {"test_closestPointOnLine", ClosestPointOnLine},
          {"test_onePointOnLine", OnePointOnLine}};
}

}  // namespace tovimar::cad::testcase
