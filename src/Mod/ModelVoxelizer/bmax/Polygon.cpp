/*
 * Collects polygons with their common box, and writes them to table notation and back.
 */
#include "Mod/ModelVoxelizer/bmax/Polygon.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "Mod/ModelVoxelizer/bmax/VectorValue.h"
#include "engine/data/TableNotation.h"

namespace tovimar::voxelizer {
namespace {

void AppendField(std::string& text, std::string_view name, const math::Vec3& vector) {
  fmt::format_to(std::back_inserter(text), "{}={{{},{},{}}},", name, vector.x, vector.y, vector.z);
}

}  // namespace

math::Box GetPolygonAABB(const Polygon& polygon) {
  math::Box box;
  for (const Vertex& vertex : polygon) box.Extend(vertex.pos);
  return box;
}

void PolygonList::Add(Polygon polygon) {
  // Checked before the box grows, since an infinite position would stretch the bounds of the whole
  // list without end.
  if (!std::ranges::all_of(polygon, math::IsFinite<3>, &Vertex::pos)) return;
  // The box is taken before the move empties the polygon.
  aabb.Extend(GetPolygonAABB(polygon));
  polygons.push_back(std::move(polygon));
}

std::string WritePolygons(std::span<const Polygon> polygons) {
  std::string text = "{";
  for (const Polygon& polygon : polygons) {
    text += '{';
    for (const Vertex& vertex : polygon) {
      text += '{';
      AppendField(text, "pos", vertex.pos);
      // A colour that is not finite is left out, and the vertex then reads back as one without
      // colour.
      if (vertex.color && math::IsFinite(*vertex.color)) AppendField(text, "color", *vertex.color);
      text += "},";
    }
    text += "},";
  }
  return text += '}';
}

Result<std::vector<Polygon>> ParsePolygons(std::string_view text) {
  const auto list = notation::Parse(text);
  if (!list) return list.GetError();
  std::vector<Polygon> polygons;
  for (const Value& vertices : list->Items()) {
    Polygon& polygon = polygons.emplace_back();
    for (const Value& vertex : vertices.Items()) {
      const auto pos = ReadVector(vertex["pos"]);
      // The polygon is already in the list, so the size counts from 1: a fault in the first one
      // names polygon 1. One such vertex fails the whole text.
      if (!pos) return Fail("polygon {} has a vertex without a position", polygons.size());
      polygon.push_back({.pos = *pos, .color = ReadVector(vertex["color"])});
    }
  }
  return polygons;
}

}  // namespace tovimar::voxelizer
