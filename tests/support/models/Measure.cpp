/*
 * Measures solids in two independent ways: from meshes in memory, by summing over their placed
 * triangles, and from STL files, by running the admesh program or by matching edges as text. The
 * mesh functions share PlacedTriangles, and the admesh ones share AdmeshFigures, which runs the
 * program once and then looks up figures in its output.
 */
#include "tests/support/models/Measure.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace tovimar::test {

std::vector<common::Triangle> PlacedTriangles(std::span<const common::Mesh> meshes) {
  std::vector<common::Triangle> triangles;
  common::ForEachPlacedTriangle(meshes, [&](const auto& each) { triangles.push_back(each); });
  return triangles;
}

double Volume(std::span<const common::Mesh> meshes) {
  double volume = 0;
  for (const auto& [a, b, c] : PlacedTriangles(meshes)) {
    // Adds the signed volume of the tetrahedron between the origin and the triangle. Corners
    // (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6. On a closed surface
    // the parts outside the solid cancel.
    volume += glm::dot(a, glm::cross(b, c)) / 6;
  }
  return volume;
}

math::Box Bounds(std::span<const common::Mesh> meshes) {
  math::Box bounds;
  for (const common::Triangle& triangle : PlacedTriangles(meshes)) {
    for (const math::Vec3& corner : triangle) bounds.Extend(corner);
  }
  return bounds;
}

bool IsClosed(const common::Mesh& mesh) {
  math::Vec3 area{};
  // Each cross product is twice the triangle's area along its normal. A unit cube sums to zero;
  // without one face, a length of 2 remains. The limit is absolute, so it does not grow with the
  // mesh.
  for (const auto& [a, b, c] : PlacedTriangles({&mesh, 1})) area += glm::cross(b - a, c - a);
  return glm::length(area) < 1e-4;
}

namespace {

/// Runs admesh with `option` and gives the figure after each label that it prints.
class AdmeshFigures {
 public:
  AdmeshFigures(const std::filesystem::path& file, std::string_view option) {
    // Error output is merged in, so that the exception for a missing label also shows why admesh,
    // or the shell, failed.
    const std::string command = fmt::format("admesh {} '{}' 2>&1", option, file.string());
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    for (char line[256]; pipe && std::fgets(line, sizeof line, pipe.get());) text_ += line;
  }

  double operator()(std::string_view label) const {
    const std::size_t found = text_.find(label);
    if (found == std::string::npos) throw std::runtime_error("admesh says: " + text_);
    // Reads the number after the first colon or equals sign behind the label: in "Min X = -1.5,
    // Max X = 2", the label "Min X" gives -1.5, as stod stops at the comma.
    return std::stod(text_.substr(text_.find_first_of(":=", found) + 1));
  }

 private:
  std::string text_;
};

}  // namespace

StlReport ReadWithAdmesh(const std::filesystem::path& file) {
  const AdmeshFigures figure(file, "--no-check");
  // The sign comes from the count of reversed facets: a volume of 24 with 12 facets reversed is
  // reported as -24.
  return {.volume = figure("Volume") * (figure("Facets reversed") > 0 ? -1 : 1),
          .bounds = {{figure("Min X"), figure("Min Y"), figure("Min Z")},
                     {figure("Max X"), figure("Max Y"), figure("Max Z")}}};
}

std::pair<int, int> OpenAndBackwardEdges(const std::filesystem::path& file) {
  const AdmeshFigures figure(file, "--exact");
  return {static_cast<int>(figure("Total disconnected facets")),
          static_cast<int>(figure("Backwards edges"))};
}

std::vector<std::string> EdgesWithoutOneTwin(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> corners;
  std::map<std::pair<std::string, std::string>, int> edges;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("vertex ");
    if (at == std::string::npos) continue;
    corners.push_back(line.substr(at + 7));
    if (corners.size() < 3) continue;
    // Edges are counted with their direction: a facet A B C adds A to B, B to C and C to A.
    // Neighbours that face the same way run their shared edge in opposite directions.
    for (int i = 0; i < 3; ++i) ++edges[{corners[i], corners[(i + 1) % 3]}];
    corners.clear();
  }
  std::vector<std::string> faults;
  for (const auto& [edge, count] : edges) {
    const auto twin = edges.find({edge.second, edge.first});
    // With A to B twice and B to A once, both directions fail and are listed; an edge at a hole
    // has no twin and is listed once.
    if (count == 1 && twin != edges.end() && twin->second == 1) continue;
    faults.push_back(fmt::format("({}) to ({}) {} times, back {} times", edge.first, edge.second,
                                 count, twin == edges.end() ? 0 : twin->second));
  }
  return faults;
}

int OpenFacets(const std::filesystem::path& file) { return OpenAndBackwardEdges(file).first; }

}  // namespace tovimar::test
