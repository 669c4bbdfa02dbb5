/*
 * Feeds fixed inputs to the geometry types and prints what comes back, one function for each area
 * of the library. Nothing here judges the results: a change in behaviour shows only as a change in
 * the printed text, so the inputs and the order of the printed values are part of what is checked.
 * After lets operations that work in place appear in such a list without touching the original.
 * The table at the end pairs each inspection with a name, and Inspections hands it out for a
 * caller to run.
 */
#include "Mod/ZazOvuLibrary/testcase/Inspections.h"

#include "Mod/ZazOvuLibrary/cag/CAGFactory.h"
#include "Mod/ZazOvuLibrary/cag/Extrusion.h"
#include "Mod/ZazOvuLibrary/core/Node.h"
#include "Mod/ZazOvuLibrary/drawables/CAGModel.h"
#include "Mod/ZazOvuLibrary/testcase/Print.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"
#include "Mod/ZazOvuLibrary/utils/mathext.h"
#include "engine/core/Text.h"

namespace tovimar::cad::testcase {
namespace {

using math::kAxisX;
using math::kAxisY;
using math::kAxisZ;
using math::Radians;

constexpr Matrix4 kIdentity;

/// A copy of a value, after one of its operations that work in place.
template <typename T, typename Operation, typename... Arguments>
T After(T value, Operation operation, const Arguments&... arguments) {
  (value.*operation)(arguments...);
  // The value is the function's own copy, so the caller's object can stand in the same Print call
  // before or after the operation. The order in which arguments are evaluated then makes no
  // difference.
  return value;
}

void InspectUtil() {
  // The inputs lie on either side of 2, so rounding to the nearest whole number takes one up and
  // the other down to it.
  Print("mathext.round(1.7) = " + text::FormatNumber(mathext::Round(1.7)),
        "mathext.round(2.3) = " + text::FormatNumber(mathext::Round(2.3)),
        "math.pi = " + text::FormatNumber(math::kPi));
  PrintTableOperations();
}

// Shared by the 2D and 3D inspections, so it may use only operations that both vector types have.
template <typename Vector>
void PrintArithmetic(const Vector& a, const Vector& b) {
  // For a = (5.2, 6.4) the dot product with itself is 27.04 + 40.96 = 68, the square of the length
  // printed before it. Both inputs have positive components, so the absolute value of -a gives a
  // back.
  Print(a, b, -a, a + b, a - b, a * 2.0, a / 2.0, glm::dot(a, b), math::Lerp(a, b, 0.3),
        glm::length(a), glm::dot(a, a), math::Unit(a), glm::abs(-a));
  for (int i = 0; i < Vector::length(); ++i) Print(a[i]);
  // The last two values belong together: in 2D the difference is (-2.1, -3.4), whose square is
  // 4.41 + 11.56 = 15.97, and the distance is its root, about 3.996.
  Print(a == b, kIdentity.TransformPoint(a), glm::min(a, b), glm::max(a, b), glm::distance(a, b),
        glm::dot(a - b, a - b));
}

void InspectVector2D() {
  // The same type is printed as a plain value, as one from New, and as one that New copies from
  // another.
  const auto pooled = New<Vec2>(6.1, 7.3);
  // The two unit vectors should agree, as 30 degrees is pi / 6.
  Print(Vec2{5.1, 6.3}, *pooled, *New<Vec2>(*pooled), math::UnitAtAngle(Radians(30)),
        math::UnitAtAngle(math::kPi / 6));
  const Vec2 a{5.2, 6.4};
  const Vec2 b{7.3, 9.8};
  PrintArithmetic(a, b);
  Print(math::Cross(a, b), math::Lift(a, 1.1), math::Angle(a), math::Degrees(math::Angle(a)));
}

void InspectVector3D() {
  const auto pooled = New<Vec3>(6.1, 7.3, 7.9);
  Print(Vec3{5.1, 6.3, 7.9}, *pooled, *New<Vec3>(*pooled));
  const Vec3 a{5.2, 6.4, 7.6};
  const Vec3 b{7.3, 9.8, 2.4};
  PrintArithmetic(a, b);
  // The cross product is (-59.12, 43, 4.24). Its z is 5.2 * 9.8 - 6.4 * 7.3, from the same x and y
  // as in the 2D inspection.
  Print(glm::cross(a, b), math::Perpendicular(a), math::Flatten(a));
}

void InspectCAGVertex() {
  const CAGVertex vertex{{4.8, -9.2}};
  // A straight blend at 0.3 is (4.8 + 0.3 * 1.5, -9.2 + 0.3 * 7.7) = (5.25, -6.89). The position
  // printed last is still the original one, because After blends a copy.
  Print(vertex, *New<CAGVertex>(vertex),
        After(vertex, &CAGVertex::Interpolate, CAGVertex{{6.3, -1.5}}, 0.3), vertex.pos);
}

void InspectLine2D() {
  const Vec2 normal = math::Unit(Vec2{5.1, 6.3});
  const Vec2 point{7.3, 9.8};
  const CSGLine2D line(normal, 2.3);
  // Here the unit vector, about (0.63, 0.78), serves as a point and not as a normal, so this is a
  // different line from the first.
  const CSGLine2D through = CSGLine2D::FromPoints(normal, point);
  // Made from the first line's own parts, to give Equals a matching partner beside the differing
  // one.
  const CSGLine2D rebuilt(line.normal, line.w);
  Print("TestFrame.TestLine2D", line, through, rebuilt, After(line, &CSGLine2D::Reverse),
        line.Equals(through), line.Equals(rebuilt), line.Origin(), line.Direction(), line.XAtY(12),
        line.AbsDistanceToPoint(point), After(line, &CSGLine2D::Transform, kIdentity));
}

void InspectPlane() {
  const Plane plane{kAxisY, 2};
  const Plane other{kAxisX, 2};
  const Vec3 above{0, 3, 0};
  const Vec3 below{0, -1, 0};
  // The plane is y = 2, so this is 3 - 2 = 1, and the lower point has -1 - 2 = -3.
  const double height = plane.SignedDistance(above);
  // The last call passes the same point twice, so its three points do not settle on a single
  // plane.
  Print("TestFrame.TestPlane", plane, other, Plane::FromPoints(kAxisY, kAxisZ, kAxisX),
        Plane::AnyThrough(kAxisY, kAxisZ, kAxisX, kEpsilon), Plane::Through(Vec3(1), kAxisY),
        Plane::AnyThrough({1, 1, 10}, Vec3(2), Vec3(2), kEpsilon));
  const Plane clone = plane;
  // The blend factor is 1 / (1 + 3) = 0.25, which leads from y = 3 to 3 - 0.25 * 4 = 2, the
  // crossing with the plane. The line built from the same two points should meet the plane there
  // too. The final value mirrors the upper point: 3 - 2 * 1 gives y = 1.
  Print(clone, plane.Inverted(), plane == clone, plane == other, plane.Transformed(kIdentity),
        math::Lerp(above, below, height / (height - plane.SignedDistance(below))),
        CSGLine3D::FromPoints(above, below).IntersectWithPlane(plane),
        CSGLine3D::FromPlanes(plane, other), height, above - plane.normal * (2 * height));
}

void InspectPath2D() {
  const std::vector<Vec2> corners{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Both paths have the same four corners and differ only in being closed, so their results can be
  // compared side by side.
  const CSGPath2D closed(corners, true);
  const CSGPath2D open(corners);
  const CSGPath2D arc = CSGPath2D::Arc(
      {.center = {1, 1}, .radius = 2, .startangle = 30, .endangle = 330, .maketangent = true});
  Print("TestFrame.TestPath2D", closed, open, arc, closed.Concat(arc), open.Concat(arc),
        closed.AppendPoint({0, 0}), open.AppendPoint({0, 0}),
        open.AppendPoints({{0, 0}, {0.2, 0.1}, {0.4, 0.3}}));

  // The corners are the control points, so the curve ends at the last one, (0, 0). Each later path
  // continues the one before.
  const auto curve = CSGPath2D({{0, 3}, {1, 2}}).AppendBezier({corners.begin(), corners.end()}, 8);
  // From (0, 0) to (0, 1) a circle needs a radius of at least 0.5, so 0.2 is too small to span the
  // gap as given.
  const auto circular = curve->AppendArc(
      {0, 1}, {.radius = 0.2, .xaxisrotation = 30, .clockwise = true, .resolution = 8});
  // Its target is the one the arc before was already sent to.
  const auto elliptical = circular->AppendArc(
      {0, 1},
      {.xradius = 0.3, .yradius = 0.1, .xaxisrotation = 30, .clockwise = true, .resolution = 8});
  // The arc covers 300 degrees and is made open, so a copy is closed before its inside is taken as
  // an area.
  Print("appendBezier", curve, "appendArc", circular, "appendArc", elliptical, "transform",
        arc.Transform(kIdentity), "expandToCAG", open.ExpandToCAG(0.2, 8), "rectangularExtrude",
        open.RectangularExtrude(0.2, 0.2, 8), After(arc, &CSGPath2D::SetClosed, true).InnerToCAG());
}

void InspectSide() {
  // The side runs by (1.5, 7.7), so its squared length is 2.25 + 59.29 = 61.54 and its length
  // about 7.845.
  const auto side = CAGSide::Between({4.8, -9.2}, {6.3, -1.5});
  Print("TestFrame.TestSide", side, side.ToPolygon3D(1, 0.7), side.Flipped(), side.Direction(),
        side.LengthSquared(), side.Length(), After(side, &CAGSide::Transform, kIdentity));
}

void InspectConnector() {
  // The transformation below leads to a connector made from the same three values, so nothing has
  // to move.
  const CSGConnector connector({}, kAxisZ, kAxisY);
  Print("TestFrame.TestConnector", connector, After(connector, &CSGConnector::Normalize),
        After(connector, &CSGConnector::Transform, kIdentity), connector.AxisLine(),
        connector.Extend(3), connector.GetTransformationTo({{}, kAxisZ, kAxisY}));
}

void InspectOrthoNormalBasis() {
  // The plane is y = 2. The 3D points used below have y = 3, so going to 2D has to drop a distance
  // of 1.
  const CSGOrthoNormalBasis basis(Plane{kAxisY, 2});
  Print("TestFrame.TestOrthoNormalBasis", basis, CSGOrthoNormalBasis::Z0Plane(),
        basis.GetProjectionMatrix(), basis.GetInverseProjectionMatrix(),
        After(basis, &CSGOrthoNormalBasis::Transform, kIdentity), basis.To2D({0, 3, 0}),
        basis.To3D({0, 2}), basis.Line3Dto2D(CSGLine3D::FromPoints({0, 3, 0}, {3, 3, 3})),
        basis.Line2Dto3D(CSGLine2D::FromPoints({0, 0}, {3, 3})), GetCartesianTest());
}

// The rows are the images of the three axes, and the last row is the shift. For the plane y = 2
// the y axis turns into -y and the shift is (0, 4, 0), so y = 3 goes to -3 + 4 = 1.
Matrix4 MirroringIn(const Plane& plane) {
  // glm::reflect needs a normal of length 1, which is why the caller normalises (3, 1, 2) first.
  const auto mirrored = [&](const Vec3& axis) { return glm::reflect(axis, plane.normal); };
  return Matrix4::FromRows(mirrored(kAxisX), mirrored(kAxisY), mirrored(kAxisZ),
                           plane.Origin() * 2.0);
}

Matrix4 Sum(Matrix4 matrix, double factor, const Matrix4& added) {
  // Covers the last row and column as well. A factor of 1 gives the sum and -1 the difference.
  for (std::size_t i = 0; i < added.elements.size(); ++i) {
    matrix.elements[i] += factor * added.elements[i];
  }
  return matrix;
}

/// The product with the vector as a column.
Vec3 RightProduct(const Matrix4& matrix, const Vec3& vector) {
  // The vector counts as having a fourth component of 1. The shift of a matrix sits in its last
  // row, so it ends up in the divisor: for a shift by (1, 2, 3) and the vector (4, 3, 2), row(3)
  // is 4 + 6 + 6 + 1 = 17.
  const auto row = [&](std::size_t i) { return glm::dot(matrix.Row(i), vector) + matrix(i, 3); };
  return Vec3{row(0), row(1), row(2)} / row(3);
}

void InspectMatrix4x4() {
  const Vec3 center{1, 2, 3};
  const Matrix4 translation = Matrix4::Translation(center);
  // Factors apply from left to right: the center moves to the origin, the turn happens, and the
  // center moves back. It therefore stays where it is.
  const Matrix4 rotation =
      Matrix4::Translation(-center) * Matrix4::RotationY(Radians(30)) * translation;
  const Matrix4 scaling = Matrix4::Scaling({3, 2, 1});
  // Shifts, turns, then scales. The origin goes to (1, 2, 3), stays there in the turn, and ends at
  // (3, 4, 3). Another order would give another matrix.
  const Matrix4 product = translation * rotation * scaling;
  Print("TestFrame.TestMatrix4x4", kIdentity, translation, rotation, scaling, product, kIdentity,
        Matrix4::RotationX(Radians(30)), Matrix4::RotationY(Radians(15)),
        Matrix4::RotationZ(Radians(60)), MirroringIn({math::Unit(Vec3{3, 1, 2}), 2}),
        Sum(kIdentity, 1, product), Sum(kIdentity, -1, product), product, product.IsMirroring());

  const Vec3 point{4, 3, 2};
  const Vec2 flat{4, 3};
  // Each point goes through the matrix as a row and as a column, which differ once there is a
  // shift.
  Print(product.TransformPoint(point), RightProduct(product, point), product.TransformPoint(flat),
        math::Flatten(RightProduct(product, math::Lift(flat))));
  const Matrix4 eighthTurn = Matrix4::RotationZ(Radians(45));
  constexpr std::string_view kRule = "*****Matrix4.rotationZ****";
  // The turn about z keeps the point's z of 2 and its distance of 5 from the axis.
  Print(kRule, eighthTurn, eighthTurn.TransformPoint(point), kRule);
}

void InspectCAGFactory() {
  using namespace CAGFactory;
  // With a half size of 2, the second rectangle reaches from (-1, 0) to (3, 4).
  const Vec2 center{1, 2};
  Print("TestFrame.TestCAGFactory", Rectangle({.corner1 = Vec2{1, 2}, .corner2 = Vec2{3, 4}}),
        Rectangle({.center = center, .radius = Vec2(2)}),
        Circle({.center = center, .radius = 1.5, .resolution = 8}),
        Ellipse({.center = center, .radius = Vec2(2), .resolution = 8}));
}

void InspectCAG() {
  // The corners run clockwise with y upwards around a square of 2 by 2, so the size of the area is
  // 4. The call with no points is printed without value(), so that its outcome shows whatever it
  // is.
  const CAG area = CAG::FromPoints({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}).value();
  Print("TestFrame.TestCAG", CAG::FromPoints({}), area, area.Area(), area.Flipped(),
        "==============", Extrude(area, {.offset = {0, 0.1, 0}}),
        RotateExtrude(CAGFactory::Rectangle().value()));
}

void InspectDrawables() {
  // Taking the base class makes both models go through the common interface. Neither has been
  // given to a node here.
  const auto inspect = [](const Drawable& drawable) {
    Print(drawable.GetNode(), drawable.GetTypeName());
  };
  inspect(CSGModel(CSG(), "Model"));
  inspect(CAGModel(CAG(), "Shape"));
}

void InspectMatrixDecomp() {
  Print("*****MatrixDecomp******");
  // Both ends are included, which makes 361 rounds. At -90 and 90 degrees Euler angles are not
  // unique, so the angles that come back can differ from those put in while the rotation is the
  // same.
  for (int degrees = -180; degrees <= 180; ++degrees) {
    const double angle = degrees * mathext::kScriptPi / 180;
    const Matrix4 matrix =
        Matrix4::Compose({1.1, 2.2, 3.3}, Quaternion::FromEulerAngles({angle, angle, angle}),
                         {11.32148229302237, 7.626224465189316, -13.4092143985971});
    const Decomposition parts = Decompose(matrix);
    const auto [yaw, roll, pitch] = parts.rotation.ToEulerAngles();
    // Converts back with the same pi that made the angle, so the choice of constant adds no
    // difference.
    Print(matrix, parts, Vec3{yaw, roll, pitch} * 180.0 / mathext::kScriptPi, "==================");
  }
}

constexpr Inspection kInspections[] = {
    {"TestUtil", InspectUtil},
    {"TestCSGVector2D", InspectVector2D},
    {"TestCAGVertex", InspectCAGVertex},
    {"TestCSGVector3D", InspectVector3D},
    {"TestLine2D", InspectLine2D},
    {"TestPlane", InspectPlane},
    {"TestPath2D", InspectPath2D},
    {"TestSide", InspectSide},
    {"TestConnector", InspectConnector},
    {"TestOrthoNormalBasis", InspectOrthoNormalBasis},
    {"TestMatrix4x4", InspectMatrix4x4},
    {"TestCAGFactory", InspectCAGFactory},
    {"TestCAG", InspectCAG},
    {"TestClass", InspectDrawables},
    {"MatrixDecomp", InspectMatrixDecomp},
};

}  // namespace

// The table is a constant with static storage, so the span stays valid for the whole run, and its
// order is the order of the entries above.
std::span<const Inspection> Inspections() { return kInspections; }

}  // namespace tovimar::cad::testcase
