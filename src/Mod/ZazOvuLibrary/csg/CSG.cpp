#include "Mod/ZazOvuLibrary/csg/CSG.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "Mod/ZazOvuLibrary/csg/CSGBSPNode.h"
#include "common/models/Stl.h"
#include "engine/core/Log.h"

namespace tovimar::cad {
namespace {

/// Positions and triangles; each polygon is a fan of its own vertices.
common::Mesh Triangulate(const CSG& solid) {
  const std::size_t vertexCount = solid.GetVertexCnt();
  common::Mesh mesh;
  mesh.vertices.reserve(vertexCount);
  mesh.normals.reserve(vertexCount);
  mesh.colors.reserve(vertexCount);
  mesh.indices.reserve(3 * vertexCount);
  for (const CSGPolygon& polygon : solid.GetPolygons()) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size() + 1);
    for (const CSGVertex& vertex : polygon.Vertices()) mesh.vertices.push_back(vertex.pos);
    for (std::uint32_t i = 2; i < polygon.GetVertexCnt(); ++i) {
      mesh.indices.insert(mesh.indices.end(), {first, first + i - 1, first + i});
    }
  }
  return mesh;
}

enum class Operation { Union, Subtract, Intersect };

/// How far apart polygons must lie so that a boolean cannot change one by the other: the
/// thickness of a plane.
constexpr double kApart = 2 * kEpsilon;

math::Box BoundsOf(const Polygons& polygons) {
  math::Box bounds;
  for (const CSGPolygon& polygon : polygons) bounds.Extend(polygon.Bounds());
  return bounds;
}

math::Box Widened(const math::Box& box) { return {box.min - kApart, box.max + kApart}; }

/// The polygons of an operand that may meet the other, and those that cannot.
struct Operand {
  Polygons near;
  Polygons apart;
  /// Of all its polygons.
  math::Box bounds;
};

/// Those near keep their order, which decides the trees; the holes that they leave are filled
/// from the end, so that only as many polygons are moved as are near.
Operand Parted(Polygons polygons, const math::Box& other) {
  const math::Box region = Widened(other);
  Operand operand;
  std::vector<std::size_t> near;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    operand.bounds.Extend(polygons[i].Bounds());
    if (polygons[i].Meets(region)) near.push_back(i);
  }
  operand.near.reserve(near.size());
  for (const std::size_t i : near) operand.near.push_back(std::move(polygons[i]));
  const std::size_t kept = polygons.size() - near.size();
  std::size_t from = polygons.size();
  auto skipped = near.rbegin();
  for (const std::size_t hole : near) {
    if (hole >= kept) break;
    // The last polygon that is not near.
    --from;
    for (; skipped != near.rend() && *skipped == from; ++skipped) --from;
    polygons[hole] = std::move(polygons[from]);
  }
  polygons.resize(kept);
  operand.apart = std::move(polygons);
  return operand;
}

/// Whether `point` lies inside the solid that `polygons` bound: the faces that a ray from it
/// crosses, each counted by the way that it faces, add up to one inside and to none outside.
/// Nothing where the ray comes too near an edge or runs along a face to tell.
std::optional<bool> Encloses(const Polygons& polygons, const Vec3& point) {
  // Along no axis and no diagonal, so that it seldom meets an edge, and level: the walls of an
  // area stand between heights -1 and 1 with no top or bottom, and a ray that rose would pass
  // over them.
  const Vec3 direction = glm::normalize(Vec3{0.5435, 0, 0.4447});
  int crossings = 0;
  for (const CSGPolygon& polygon : polygons) {
    const Plane& plane = polygon.GetPlane();
    const double across = glm::dot(plane.normal, direction);
    const double distance = plane.SignedDistance(point);
    if (std::abs(across) < 1e-6) {
      if (std::abs(distance) < kEpsilon) return std::nullopt;
      continue;
    }
    const double along = -distance / across;
    if (along <= 0) continue;
    const Vec3 hit = point + direction * along;
    // How far inside the outline the ray meets the plane, by the nearest edge.
    double inside = std::numeric_limits<double>::infinity();
    const auto& vertices = polygon.Vertices();
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      const Vec3& from = vertices[k].pos;
      const Vec3 edge = vertices[(k + 1) % vertices.size()].pos - from;
      const double length = glm::length(edge);
      if (length == 0) continue;
      inside = std::min(inside, glm::dot(glm::cross(edge, hit - from), plane.normal) / length);
    }
    if (std::abs(inside) <= kEpsilon) return std::nullopt;
    if (inside > 0) crossings += across > 0 ? 1 : -1;
  }
  return crossings > 0;
}

void UniteInto(CSGBSPNode& a, CSGBSPNode b) {
  a.ClipTo(b);
  b.ClipTo(a);
  // Faces that the two have in common are still in both; this takes them out of b.
  b.Invert();
  b.ClipTo(a);
  b.Invert();
  a.Build(std::move(b).AllPolygons());
}

/// The steps of each operation on the two trees. An empty tree cannot be inverted into all of
/// space, so subtracting from one and intersecting with one are settled apart.
Polygons Combined(Operation operation, CSGBSPNode a, CSGBSPNode b) {
  switch (operation) {
    case Operation::Union:
      UniteInto(a, std::move(b));
      break;
    case Operation::Subtract:
      if (a.IsEmpty()) return {};
      a.Invert();
      UniteInto(a, std::move(b));
      a.Invert();
      break;
    case Operation::Intersect:
      if (a.IsEmpty() || b.IsEmpty()) return {};
      a.Invert();
      b.ClipTo(a);
      b.Invert();
      a.ClipTo(b);
      b.ClipTo(a);
      a.Build(std::move(b).AllPolygons());
      a.Invert();
      break;
  }
  return std::move(a).AllPolygons();
}

/// Polygons of one operand that lie apart from the other pass by the trees. A tree then holds
/// only part of its solid, which is enough where it still tells inside from outside wherever the
/// other's polygons go; where it cannot, both trees are built again from everything.
///
/// Fragments of one polygon that all come out are that polygon again, and neighbouring
/// fragments of one polygon that form a convex polygon become one.
CSG Combine(Operation operation, std::string_view tag, CSG first, CSG second) {
  const std::size_t firstCount = first.GetVertexCnt();
  const std::size_t secondCount = second.GetVertexCnt();
  log::Info(tag, "==============");
  log::Info(tag, "vertex length of self:{},csg:{}", firstCount, secondCount);
  log::Info(tag, "vertex length of aa:{},bb:{}", firstCount, secondCount);

  Operand left{std::move(first).GetPolygons()};
  Operand right{std::move(second).GetPolygons()};
  if (!left.near.empty() && !right.near.empty()) {
    left = Parted(std::move(left.near), BoundsOf(right.near));
    right = Parted(std::move(right.near), left.bounds);
  }

  FragmentLedger ledger;
  ledger.Enter(left.near);
  ledger.Enter(right.near);
  // The other's polygons in play all lie within these.
  const math::Box leftNear = BoundsOf(left.near);
  const math::Box rightNear = BoundsOf(right.near);
  CSGBSPNode a(std::move(left.near), &ledger);
  CSGBSPNode b(std::move(right.near), &ledger);
  const auto covers = [](const CSGBSPNode& tree, const Operand& own, const math::Box& others) {
    if (own.apart.empty() || others.IsEmpty()) return true;
    if (!tree.IsEmpty()) return tree.Covers(Widened(others));
    // No polygon of this operand comes near the other's, so those lie all inside it or all
    // outside, where an empty tree leaves them.
    return Encloses(own.apart, others.Center()) == false;
  };
  if (!covers(a, left, rightNear) || !covers(b, right, leftNear)) {
    for (auto [tree, operand] : {std::pair(&a, &left), std::pair(&b, &right)}) {
      Polygons all = std::move(*tree).AllPolygons();
      ledger.Enter(operand->apart);
      std::ranges::move(operand->apart, std::back_inserter(all));
      operand->apart.clear();
      *tree = CSGBSPNode(std::move(all), &ledger);
    }
  }
  log::Info(tag, "vertex length of a:{},b:{}", a.GetVertexCnt(), b.GetVertexCnt());

  Polygons combined = ledger.Rejoined(Combined(operation, std::move(a), std::move(b)));
  MergeNeighbours(combined);
  // What lies apart from the other operand is outside it.
  Polygons result = operation == Operation::Intersect ? Polygons{} : std::move(left.apart);
  std::ranges::move(combined, std::back_inserter(result));
  if (operation == Operation::Union) std::ranges::move(right.apart, std::back_inserter(result));
  return CSG::FromPolygons(std::move(result));
}

}  // namespace

CSG CSG::FromPolygons(Polygons polygons) {
  CSG solid;
  solid.polygons_ = std::move(polygons);
  return solid;
}

std::size_t CSG::GetVertexCnt() const {
  std::size_t count = 0;
  for (const CSGPolygon& polygon : polygons_) count += polygon.GetVertexCnt();
  return count;
}

void CSG::Transform(const Matrix4& matrix) {
  if (matrix == Matrix4{}) return;
  for (CSGPolygon& polygon : polygons_) polygon.Transform(matrix);
}

void CSG::SetColor(const Rgb& color) {
  for (CSGPolygon& polygon : polygons_) polygon.SetColor(color);
}

common::Mesh CSG::ToMesh(const Rgb& color) const {
  common::Mesh mesh = Triangulate(*this);
  for (const CSGPolygon& polygon : polygons_) {
    for (const CSGVertex& vertex : polygon.Vertices()) {
      mesh.normals.push_back(vertex.normal.value_or(polygon.GetPlane().normal));
    }
  }
  mesh.colors.assign(mesh.vertices.size(), color);
  return mesh;
}

common::Mesh CSG::ToFlatMesh(const Rgb& defaultColor) const {
  common::Mesh mesh = Triangulate(*this);
  for (const CSGPolygon& polygon : polygons_) {
    const std::size_t count = polygon.GetVertexCnt();
    mesh.normals.insert(mesh.normals.end(), count, polygon.GetPlane().normal);
    mesh.colors.insert(mesh.colors.end(), count, polygon.GetColor().value_or(defaultColor));
  }
  return mesh;
}

Result<> CSG::SaveAsSTL(const std::filesystem::path& file) const {
  const common::Mesh mesh = Triangulate(*this);
  const auto saved = common::SaveAsStlText(file, {&mesh, 1});
  if (!saved) return saved.GetError();
  if (*saved == 0) return Fail("the solid has no face to write");
  return {};
}

CSG Union(CSG first, CSG second) {
  return Combine(Operation::Union, "CSG:union", std::move(first), std::move(second));
}

CSG Subtract(CSG first, CSG second) {
  return Combine(Operation::Subtract, "CSG:subtract", std::move(first), std::move(second));
}

CSG Intersect(CSG first, CSG second) {
  return Combine(Operation::Intersect, "CSG:intersect", std::move(first), std::move(second));
}

CSG Inverse(CSG solid) {
  Polygons polygons = std::move(solid).GetPolygons();
  for (CSGPolygon& polygon : polygons) polygon.Flip();
  return CSG::FromPolygons(std::move(polygons));
}

Vec2 Solve2Linear(double a, double b, double c, double d, double u, double v) {
  return Vec2{u * d - b * v, a * v - u * c} * (1 / (a * d - b * c));
}

}  // namespace tovimar::cad
