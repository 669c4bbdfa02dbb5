/*
 * Turns the voxelizer's input formats into one PolygonList. Both STL readers scan for keywords,
 * not lines: ReadFacets cuts out the text between "facet" and "endfacet", ReadFacet collects its
 * vertices, and TakeVector parses the numbers. Block files go through a BMaxModel and
 * VertexWriter, while meshes are walked by their index lists. Broken pieces are dropped and the
 * rest is still read.
 */
#include "Mod/ModelVoxelizer/services/Readers.h"

#include <algorithm>

#include "Mod/ModelVoxelizer/bmax/VertexWriter.h"
#include "engine/core/Text.h"

namespace tovimar::voxelizer {
namespace {

constexpr math::Vec3 kRed{1, 0, 0};

/// Moves `text` past the next `keyword` and gives what stood before it.
std::optional<std::string_view> SkipPast(std::string_view& text, std::string_view keyword) {
  const std::size_t found = text.find(keyword);
  if (found == std::string_view::npos) return std::nullopt;
  const std::string_view skipped = text.substr(0, found);
  text.remove_prefix(found + keyword.size());
  return skipped;
}

/// Takes three numbers from the line that `text` begins with.
std::optional<math::Vec3> TakeVector(std::string_view& text) {
  math::Vec3 vector{};
  for (int axis = 0; axis < 3; ++axis) {
    // Only blanks and tabs are skipped, so a short line ends in an empty field and never borrows
    // numbers from the next line.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    const std::string_view field = text.substr(0, text.find_first_of(" \t\r\n"));
    text.remove_prefix(field.size());
    const auto number = text::ParseNumber(field);
    if (!number) return std::nullopt;
    vector[axis] = *number;
  }
  return vector;
}

std::optional<Polygon> ReadFacet(std::string_view facet, bool colored) {
  std::string_view header = facet;
  // The normal is read through a copy, so the vertex search below still starts at the head of the
  // facet.
  const auto normal = SkipPast(header, "normal") ? TakeVector(header) : std::nullopt;
  Polygon polygon;
  while (SkipPast(facet, "vertex")) {
    const auto pos = TakeVector(facet);
    if (!pos) return std::nullopt;
    // A colour that cannot be read leaves the vertex without one, whereas a bad position above
    // rejects the whole facet.
    polygon.push_back({*pos, normal.value_or(math::Vec3{}), colored ? TakeVector(facet) : kRed});
  }
  return polygon;
}

PolygonList ReadFacets(std::string_view text, bool colored) {
  PolygonList list;
  while (SkipPast(text, "facet")) {
    // This also consumes "endfacet", whose tail would otherwise match as the next "facet".
    const auto facet = SkipPast(text, "endfacet");
    if (!facet) break;
    if (auto polygon = ReadFacet(*facet, colored)) list.Add(*std::move(polygon));
  }
  return list;
}

std::optional<math::Vec3> Entry(const std::vector<math::Vec3>& array, std::uint32_t number) {
  // Mesh indices count from 1: with three entries, 1 gives array[0], 3 gives array[2], and 0 or 4
  // gives nothing.
  if (number == 0 || number > array.size()) return std::nullopt;
  return array[number - 1];
}

}  // namespace

PolygonList LoadStl(std::string_view text) { return ReadFacets(text, false); }

PolygonList LoadColorStl(std::string_view text) { return ReadFacets(text, true); }

PolygonList LoadBMax(std::string_view text) {
  const common::BlockFile file = common::BlockFile::Parse(text).ValueOr({});
  return VertexWriter::GetPolygons(common::BMaxModel(file.rows, {.autoScale = file.autoScale}));
}

PolygonList LoadCsg(std::span<const common::Mesh> meshes) {
  PolygonList list;
  for (const common::Mesh& mesh : meshes) {
    // Adding to i avoids unsigned wrap-around on short lists; with 7 indices, triangles start at 0
    // and 3 and the last index is ignored.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      Polygon triangle;
      for (const std::uint32_t number : std::span(mesh.indices).subspan(i, 3)) {
        if (const auto pos = Entry(mesh.vertices, number)) {
          triangle.push_back({*pos, Entry(mesh.normals, number).value_or(math::Vec3{}),
                              Entry(mesh.colors, number)});
        }
      }
      if (triangle.size() == 3) list.Add(std::move(triangle));
    }
  }
  return list;
}

}  // namespace tovimar::voxelizer
