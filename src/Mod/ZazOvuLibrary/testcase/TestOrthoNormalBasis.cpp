/*
 * Checks a basis that lays 2D axes u and v on a plane in space. Has compares the axes, plane and
 * origin, RequireProjectionOf spells out the projection matrix, and both serve more than one case.
 * GetCartesianTest stands outside the unnamed namespace because it is shared through Suits.h.
 * Apart from it and the Z0Plane case, inputs are random planes.
 */
#include "Mod/ZazOvuLibrary/csg/CSGOrthoNormalBasis.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"

namespace tovimar::cad::testcase {
namespace {

using Basis = CSGOrthoNormalBasis;

bool Has(const Basis& basis, const Vec3& u, const Vec3& v, const Plane& plane) {
  return Same(basis.u, u) && Same(basis.v, v) && Same(basis.plane, plane) &&
         Same(basis.PlaneOrigin(), plane.normal * plane.w);
}

// The columns are u, v, the plane normal and (0, 0, 0, 1), with -w at the foot of the third. A row
// vector times this matrix gives its coordinates in the basis: for the plane z = 5 with u and v
// along x and y, (1, 2, 7) becomes (1, 2, 2).
void RequireProjectionOf(const Basis& basis, const Matrix4& matrix) {
  const auto column = [&](std::size_t i) { return Vec3{matrix(0, i), matrix(1, i), matrix(2, i)}; };
  Require(Same(column(0), basis.u) && Same(column(1), basis.v));
  Require(Same(column(2), basis.plane.normal) && Same(column(3), Vec3(0)));
  Require(Same(matrix.Row(3), {0, 0, -basis.plane.w}) && matrix(3, 3) == 1);
}

void Clone(Draws& draws) {
  const auto basis = New<Basis>(draws.RandomPlane());
  Require(Has(basis->Clone(), basis->u, basis->v, basis->plane));
}

void GetCartesian(Draws&) { Require(GetCartesianTest()); }

void Init(Draws& draws) {
  const Plane plane = draws.RandomPlane();
  Require(Same(New<Basis>(plane)->plane, plane));
}

void Z0Plane(Draws&) {
  Require(Has(Basis::Z0Plane(), math::kAxisX, math::kAxisY, {math::kAxisZ, 0}));
}

void GetInverseProjectionMatrix(Draws& draws) {
  const auto basis = New<Basis>(draws.RandomPlane());
  const Matrix4 projection = basis->GetProjectionMatrix();
  RequireProjectionOf(*basis, projection);
  // value() throws if the matrix has no inverse, which also fails the case.
  const Matrix4 inverse = projection.Inverse().value();
  for (std::size_t row = 0; row < 4; ++row) {
    Require(Same(basis->GetInverseProjectionMatrix().Row(row), inverse.Row(row)));
  }
}

void GetProjectionMatrix(Draws& draws) {
  const auto basis = New<Basis>(draws.RandomPlane());
  RequireProjectionOf(*basis, basis->GetProjectionMatrix());
}

void TransformBasis(Draws& draws) {
  const Plane plane = draws.RandomPlane();
  const auto basis = New<Basis>(plane);
  const Matrix4 matrix = draws.RandomMatrix();
  // Must be read before Transform changes u. Taking away the moved origin cancels the matrix's
  // translation and leaves only the moved direction.
  const Vec3 right = math::Unit(matrix.TransformPoint(basis->u) - matrix.TransformPoint(Vec3(0)));
  basis->Transform(matrix);

  const Vec3 axes[] = {basis->u, basis->v, basis->plane.normal};
  for (int i = 0; i < 3; ++i) {
    Require(NumberIsZero(glm::dot(axes[i], axes[(i + 1) % 3])));
    Require(NumberEquals(glm::length(axes[i]), 1));
  }
  Require(Same(basis->plane.normal, basis->PlaneOrigin() / basis->plane.w));
  const Plane moved = plane.Transformed(matrix);
  // The moved u need not be perpendicular to the moved normal, so both axes are rebuilt: normal z
  // and right x give v = z cross x = y, then u = y cross z = x.
  const Vec3 v = math::Unit(glm::cross(moved.normal, right));
  Require(Has(*basis, glm::cross(v, moved.normal), v, moved));
}

}  // namespace

bool GetCartesianTest() {
  constexpr std::string_view kTag = "CSGOrthoNormalBasis.GetCartesian_Test";
  const std::pair<std::string_view, Vec3> axes[] = {{"X", {1, 0, 0}},   {"Y", {0, 1, 0}},
                                                    {"Z", {0, 0, 1}},   {"-X", {-1, 0, 0}},
                                                    {"-Y", {0, -1, 0}}, {"-Z", {0, 0, -1}}};
  for (const auto& [firstName, first] : axes) {
    for (const auto& [secondName, second] : axes) {
      // The last character is the axis letter, so X is paired with neither X nor -X; that leaves 6
      // * 4 = 24 pairs.
      if (firstName.back() == secondName.back()) continue;
      const Basis basis = Basis::GetCartesian(firstName, secondName);
      if (glm::distance(basis.To3D({1, 0}), first) > 0.01 ||
          glm::distance(basis.To3D({0, 1}), second) > 0.01) {
        log::Error(kTag, "Wrong!!");
        return false;
      }
    }
  }
  log::Error(kTag, "OK!!");
  return true;
}

Suit TestOrthoNormalBasis() {
  return {{"test_Clone", Clone},
          {"test_GetCartesian", GetCartesian},
          {"test_Init", Init},
          {"test_Z0Plane", Z0Plane},
          {"test_getInverseProjectionMatrix", GetInverseProjectionMatrix},
          {"test_getProjectionMatrix", GetProjectionMatrix},
          {"test_transform", TransformBasis}};
}

}  // namespace tovimar::cad::testcase
