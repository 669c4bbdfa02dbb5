#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/models/Mesh.h"
#include "engine/math/Box.h"

// Meshes are judged by what they enclose, not by how they happen to be cut into triangles.

namespace tovimar::test {

std::vector<common::Triangle> PlacedTriangles(std::span<const common::Mesh> meshes);
/// In world space; negative for a surface that is inside out.
double Volume(std::span<const common::Mesh> meshes);
math::Box Bounds(std::span<const common::Mesh> meshes);
/// Whether the faces' areas cancel in every direction, as they do without a hole in the surface.
bool IsClosed(const common::Mesh& mesh);

inline double Volume(const common::Mesh& mesh) { return Volume({&mesh, 1}); }
inline math::Box Bounds(const common::Mesh& mesh) { return Bounds({&mesh, 1}); }

struct StlReport {
  /// Negative when the file is inside out.
  double volume = 0;
  math::Box bounds;
};

/// What admesh, a reader that shares nothing with ours, finds in an STL file.
StlReport ReadWithAdmesh(const std::filesystem::path& file);
/// Facets that admesh finds with an edge that no other facet shares, comparing corners exactly.
int OpenFacets(const std::filesystem::path& file);

/// Facets with an edge that no other facet shares, and edges that another shares running the same
/// way, comparing corners exactly as admesh does; both are zero for a closed mesh.
std::pair<int, int> OpenAndBackwardEdges(const std::filesystem::path& file);

/// The edges of a text STL file, by the corners as written, that do not meet exactly one edge
/// running the other way: those of a hole, of a seam cut on one side only, and of an edge that
/// more than two facets share. Zero for a closed surface that parts where solids touch.
std::vector<std::string> EdgesWithoutOneTwin(const std::filesystem::path& file);

}  // namespace tovimar::test
