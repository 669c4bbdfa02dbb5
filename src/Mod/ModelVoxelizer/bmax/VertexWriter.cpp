/*
 * Walks the faces of a block model and gives each its own corners, so that neighbouring faces
 * share no vertex and keep their own normal and colour.
 */
#include "Mod/ModelVoxelizer/bmax/VertexWriter.h"

#include "Mod/ModelVoxelizer/bmax/BlockColor.h"

namespace tovimar::voxelizer::VertexWriter {
namespace {

namespace cube = common::BlockModel;

// Each nibble is 15, so every part becomes 15 / 15 = 1.
constexpr int kWhite = 0xfff;

}  // namespace

common::Mesh ToMesh(const common::BMaxModel& model) {
  common::Mesh mesh;
  for (auto* array : {&mesh.vertices, &mesh.normals, &mesh.colors}) {
    array->reserve(4 * model.Faces().size());
  }
  for (const common::BMaxModel::Face& face : model.Faces()) {
    for (const std::size_t corner : cube::kTriangleCorners) {
      // Indices count from 1 and are written before the face's corners are added: corner 0 of the
      // second face gets 4 + 0 + 1 = 5.
      mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size() + corner + 1));
    }
    for (const math::Vec3& corner : model.Corners(face)) {
      mesh.vertices.push_back(corner);
      mesh.normals.push_back(cube::kNormals[face.side].Corner());
      mesh.colors.push_back(FromBlockColor(face.blockData.value_or(kWhite)));
    }
  }
  return mesh;
}

PolygonList GetPolygons(const common::BMaxModel& model) {
  PolygonList list;
  for (const common::BMaxModel::Face& face : model.Faces()) {
    const math::Vec3 normal = cube::kNormals[face.side].Corner();
    const auto [a, b, c, d] = model.Corners(face);
    // The face is cut along the diagonal from a to c, and both halves keep its winding.
    list.Add({{a, normal}, {b, normal}, {c, normal}});
    list.Add({{a, normal}, {c, normal}, {d, normal}});
  }
  return list;
}

}  // namespace tovimar::voxelizer::VertexWriter
