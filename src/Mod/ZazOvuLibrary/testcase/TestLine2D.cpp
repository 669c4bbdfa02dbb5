/*
 * Checks 2D lines held as a normal and an offset w, where a point p lies on the line when
 * dot(normal, p) equals w. Cases compare a random line with values worked out on the spot, or
 * measure the distance from a resulting point to the line and expect zero. AbsDistanceToPoint and
 * TransformLine only print, leaving the comparison to the reader of the trace.
 */
#include "Mod/ZazOvuLibrary/testcase/Print.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"

namespace tovimar::cad::testcase {
namespace {

struct Drawn {
  Vec2 normal;
  double w;
  std::shared_ptr<CSGLine2D> line = New<CSGLine2D>(normal, w);
};

// The normal must have unit length, because cases such as Init and Reverse compare with it as
// drawn, without math::Unit.
Drawn DrawLine(Draws& draws) { return {draws.RandomNormal2d(), draws.Number(100)}; }

void Clone(Draws& draws) {
  const auto line = DrawLine(draws).line;
  const auto clone = New<CSGLine2D>(*line);
  Require(Same(clone->normal, line->normal) && NumberEquals(clone->w, line->w));
}

void FromPoints(Draws& draws) {
  const Vec2 from = draws.RandomVector2d();
  const Vec2 to = draws.RandomVector2d();
  const CSGLine2D line = CSGLine2D::FromPoints(from, to);
  // The direction turned a quarter to the left: from (1, 1) to (4, 1) gives (0, 3), so the normal
  // is (0, 1) and w is 1.
  const Vec2 left = math::Unit(Vec2{from.y - to.y, to.x - from.x});
  Require(Same(line.normal, left) && NumberEquals(line.w, glm::dot(from, left)));
}

void Init(Draws& draws) {
  const auto [normal, w, line] = DrawLine(draws);
  Require(Same(line->normal, normal) && NumberEquals(line->w, w));
}

void Reverse(Draws& draws) {
  const auto [normal, w, line] = DrawLine(draws);
  line->Reverse();
  // Both signs change together: the same points stay on the line while its direction turns round.
  Require(Same(line->normal, -normal) && NumberEquals(line->w, -w));
}

void AbsDistanceToPoint(Draws&) {
  const CSGLine2D line = CSGLine2D::FromPoints({1, 1}, {2, 2});
  // The normal is (-1, 1) / sqrt(2) and w is 0, so the distances are 0 and 3 / sqrt(2), about
  // 2.12.
  Print(line.AbsDistanceToPoint({3, 3}), line.AbsDistanceToPoint({3, 0}));
}

void Direction(Draws& draws) {
  const auto [normal, w, line] = DrawLine(draws);
  // Undoes the quarter turn in FromPoints: normal (0, 1) gives direction (1, 0).
  Require(Same(line->Direction(), {normal.y, -normal.x}));
}

void Equals(Draws& draws) {
  const auto line = DrawLine(draws).line;
  Require(line->Equals(*New<CSGLine2D>(*line), kEpsilon));
}

void IntersectWithLine(Draws& draws) {
  const auto line = DrawLine(draws).line;
  const Vec2 from = draws.RandomVector2d();
  const CSGLine2D other = CSGLine2D::FromPoints(from, draws.RandomVector2d());
  const Vec2 point = line->IntersectWithLine(other);
  Require(NumberIsZero(line->AbsDistanceToPoint(point)));
  Require(NumberIsZero(other.AbsDistanceToPoint(point)));
}

void Origin(Draws& draws) {
  const auto [normal, w, line] = DrawLine(draws);
  Require(Same(line->Origin(), normal * w));
}

void TransformLine(Draws& draws) {
  const Vec2 from = draws.RandomVector2d();
  const Vec2 to = draws.RandomVector2d();
  const Matrix4 matrix = draws.RandomMatrix();
  CSGLine2D line = CSGLine2D::FromPoints(from, to);
  line.Transform(matrix);
  Print(line, CSGLine2D::FromPoints(matrix.TransformPoint(from), matrix.TransformPoint(to)));
}

void XAtY(Draws& draws) {
  const auto line = DrawLine(draws).line;
  const double y = draws.Number(100);
  // With normal (0.6, 0.8), w 5 and y 4, x is (5 - 3.2) / 0.6 = 3. A level line has no single x
  // for a given y.
  Require(NumberIsZero(line->AbsDistanceToPoint({line->XAtY(y), y})));
}

}  // namespace

Suit TestLine2D() {
  return {{"test_Clone", Clone},
          {"test_FromPoints", FromPoints},
          {"test_Init", Init},
          {"test_Reverse", Reverse},
          {"test_absDistanceToPoint", AbsDistanceToPoint},
          {"test_direction", Direction},
          {"test_equals", Equals},
          {"test_intersectWithLine", IntersectWithLine},
          {"test_origin", Origin},
          {"test_transform", TransformLine},
          {"test_xAtY", XAtY}};
}

}  // namespace tovimar::cad::testcase
