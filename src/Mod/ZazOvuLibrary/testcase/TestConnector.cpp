/*
 * Checks connectors against answers worked out separately from random vectors. Each case draws its
 * own inputs, applies one operation and passes the outcome to Require, which throws on a mismatch.
 * Cases that need the axis and normal at right angles start from DrawNormalized, the others from
 * raw draws.
 */
#include "Mod/ZazOvuLibrary/csg/CSGConnector.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"

namespace tovimar::cad::testcase {
namespace {

// The last member is built from the three before it, so they must stay declared first;
// DrawConnector gives only those three.
struct Drawn {
  Vec3 point;
  Vec3 axis;
  Vec3 normal;
  std::shared_ptr<CSGConnector> connector = New<CSGConnector>(point, axis, normal);
};

Drawn DrawConnector(Draws& draws) {
  return {draws.RandomVector3d(), draws.RandomVector3d(), draws.RandomVector3d()};
}

std::shared_ptr<CSGConnector> DrawNormalized(Draws& draws) {
  auto connector = DrawConnector(draws).connector;
  connector->Normalize();
  return connector;
}

// Scales the expected axis and normal to unit length but not the connector's own, so a connector
// that holds unscaled vectors fails.
bool Has(const CSGConnector& connector, const Vec3& point, const Vec3& axis, const Vec3& normal) {
  return Same(connector.point, point) && Same(connector.axisvector, math::Unit(axis)) &&
         Same(connector.normalvector, math::Unit(normal));
}

void Clone(Draws& draws) {
  const auto [point, axis, normal, connector] = DrawConnector(draws);
  Require(Has(*New<CSGConnector>(*connector), point, axis, normal));
}

void Init(Draws& draws) {
  const auto [point, axis, normal, connector] = DrawConnector(draws);
  Require(Has(*connector, point, axis, normal));
}

void AxisLine(Draws& draws) {
  const auto connector = DrawNormalized(draws);
  const CSGLine3D line = connector->AxisLine();
  Require(Same(line.point, connector->point) && Same(line.direction, connector->axisvector));
}

void Extend(Draws& draws) {
  const auto connector = DrawNormalized(draws);
  // These names refer to the connector's own fields. The axis has unit length, so point (1, 2, 3)
  // with axis (0, 0, 1) and distance 5 gives (1, 2, 8).
  const auto& [point, axis, normal] = *connector;
  const double distance = draws.Number(100);
  Require(Has(connector->Extend(distance), point + axis * distance, axis, normal));
}

void GetTransformationTo(Draws& draws) {
  const auto connector = DrawNormalized(draws);
  // A copy is moved, so the connector is still at its start when the matrix is asked for. What is
  // compared is where that matrix lands the connector, not the matrix itself.
  const auto target = New<CSGConnector>(*connector);
  target->Transform(draws.RandomMatrix());
  connector->Transform(connector->GetTransformationTo(*target));
  Require(Has(*connector, target->point, target->axisvector, target->normalvector));
}

void Normalized(Draws& draws) {
  const auto [point, axis, normal, connector] = DrawConnector(draws);
  connector->Normalize();
  // Point and axis direction must survive; only the normal may turn, until it is perpendicular to
  // the axis.
  Require(Same(connector->point, point) && Same(connector->axisvector, math::Unit(axis)));
  Require(NumberIsZero(glm::dot(connector->normalvector, connector->axisvector)));
}

void TransformConnector(Draws& draws) {
  const auto [point, axis, normal, connector] = DrawConnector(draws);
  const Matrix4 matrix = draws.RandomMatrix();
  connector->Transform(matrix);
  Require(Has(*connector, matrix.TransformPoint(point), matrix.TransformDirection(axis),
              matrix.TransformDirection(normal)));
}

}  // namespace

Suit TestConnector() {
  return {{"test_Clone", Clone},
          {"test_Init", Init},
          {"test_axisLine", AxisLine},
          {"test_extend", Extend},
          {"test_getTransformationTo", GetTransformationTo},
          {"test_normalized", Normalized},
          {"test_transform", TransformConnector}};
}

}  // namespace tovimar::cad::testcase
