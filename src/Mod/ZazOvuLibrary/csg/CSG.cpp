#include "Mod/ZazOvuLibrary/csg/CSG.h"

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

std::pair<CSGBSPNode, CSGBSPNode> BuildTrees(std::string_view tag, CSG first, CSG second) {
  const std::size_t firstCount = first.GetVertexCnt();
  const std::size_t secondCount = second.GetVertexCnt();
  log::Info(tag, "==============");
  log::Info(tag, "vertex length of self:{},csg:{}", firstCount, secondCount);
  log::Info(tag, "vertex length of aa:{},bb:{}", firstCount, secondCount);
  CSGBSPNode a(std::move(first).GetPolygons());
  CSGBSPNode b(std::move(second).GetPolygons());
  log::Info(tag, "vertex length of a:{},b:{}", a.GetVertexCnt(), b.GetVertexCnt());
  return {std::move(a), std::move(b)};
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
  return {};
}

CSG Union(CSG first, CSG second) {
  auto [a, b] = BuildTrees("CSG:union", std::move(first), std::move(second));
  UniteInto(a, std::move(b));
  return CSG::FromPolygons(std::move(a).AllPolygons());
}

// An empty tree cannot be inverted into all of space, so the next two settle that case themselves.

CSG Subtract(CSG first, CSG second) {
  auto [a, b] = BuildTrees("CSG:subtract", std::move(first), std::move(second));
  if (a.IsEmpty()) return {};
  a.Invert();
  UniteInto(a, std::move(b));
  a.Invert();
  return CSG::FromPolygons(std::move(a).AllPolygons());
}

CSG Intersect(CSG first, CSG second) {
  auto [a, b] = BuildTrees("CSG:intersect", std::move(first), std::move(second));
  if (a.IsEmpty() || b.IsEmpty()) return {};
  a.Invert();
  b.ClipTo(a);
  b.Invert();
  a.ClipTo(b);
  b.ClipTo(a);
  a.Build(std::move(b).AllPolygons());
  a.Invert();
  return CSG::FromPolygons(std::move(a).AllPolygons());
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
