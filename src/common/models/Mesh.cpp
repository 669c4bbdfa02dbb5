#include "common/models/Mesh.h"

namespace tovimar::common {

std::vector<Triangle> PlacedTriangles(std::span<const Mesh> meshes) {
  std::size_t indexCount = 0;
  for (const Mesh& mesh : meshes) indexCount += mesh.indices.size();
  std::vector<Triangle> triangles;
  triangles.reserve(indexCount / 3);

  for (const Mesh& mesh : meshes) {
    const bool mirrored = mesh.worldMatrix.IsMirroring();
    const auto corner = [&](std::size_t position) {
      return mesh.worldMatrix.TransformPoint(mesh.vertices.at(mesh.indices[position] - 1));
    };
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      Triangle& triangle =
          triangles.emplace_back(Triangle{corner(i), corner(i + 1), corner(i + 2)});
      if (mirrored) std::swap(triangle[1], triangle[2]);
    }
  }
  return triangles;
}

}  // namespace tovimar::common
