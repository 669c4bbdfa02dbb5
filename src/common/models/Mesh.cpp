/*
 * Turns indexed meshes into single world-space triangles, handed to a visitor one by one.
 */
#include "common/models/Mesh.h"

namespace tovimar::common {

void ForEachPlacedTriangle(std::span<const Mesh> meshes,
                           const std::function<void(const Triangle&)>& visit) {
  for (const Mesh& mesh : meshes) {
    const bool mirrored = mesh.worldMatrix.IsMirroring();
    const auto corner = [&](std::size_t position) {
      return mesh.worldMatrix.TransformPoint(mesh.vertices.at(mesh.indices[position] - 1));
    };
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      // A mirroring matrix reverses the winding, and swapping the last two corners restores it.
      visit({corner(i), corner(i + (mirrored ? 2 : 1)), corner(i + (mirrored ? 1 : 2))});
    }
  }
}

}  // namespace tovimar::common
