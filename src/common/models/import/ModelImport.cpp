/*
 * Reads a foreign model through Assimp and copies each of its meshes that has triangles into a
 * Mesh of its own, with one normal and one colour for each vertex.
 */
#include "common/models/import/ModelImport.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace tovimar::common {
namespace {

// PreTransformVertices applies the node transforms to the vertices, so ReadMesh needs no matrices.
constexpr unsigned kSteps = aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                            aiProcess_PreTransformVertices | aiProcess_GenNormals;

math::Vec3 ToVec3(const aiVector3D& vector) { return {vector.x, vector.y, vector.z}; }

Mesh ReadMesh(const aiMesh& source, const aiMaterial& material) {
  // Stays white if the material has no diffuse colour.
  aiColor4D diffuse(1, 1, 1, 1);
  aiGetMaterialColor(&material, AI_MATKEY_COLOR_DIFFUSE, &diffuse);

  Mesh mesh;
  for (unsigned i = 0; i < source.mNumVertices; ++i) {
    const aiColor4D color = source.HasVertexColors(0) ? source.mColors[0][i] : diffuse;
    mesh.vertices.push_back(ToVec3(source.mVertices[i]));
    mesh.normals.push_back(source.HasNormals() ? ToVec3(source.mNormals[i]) : math::kAxisY);
    mesh.colors.emplace_back(color.r, color.g, color.b);
  }
  for (const aiFace& face : std::span(source.mFaces, source.mNumFaces)) {
    // Triangulate leaves points and lines as they are, so they are dropped here. The indices of a
    // Mesh count from 1, hence the shift.
    if (face.mNumIndices != 3) continue;
    for (const unsigned index : std::span(face.mIndices, 3)) mesh.indices.push_back(index + 1);
  }
  return mesh;
}

}  // namespace

Result<std::vector<Mesh>> ImportModel(const fs::Path& path) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(fs::Resolve(path).string(), kSteps);
  if (!scene) return Fail("cannot read {}: {}", path.string(), importer.GetErrorString());

  std::vector<Mesh> meshes;
  // The importer owns the scene and frees it on return, so everything kept must be copied out.
  for (const aiMesh* source : std::span(scene->mMeshes, scene->mNumMeshes)) {
    Mesh mesh = ReadMesh(*source, *scene->mMaterials[source->mMaterialIndex]);
    if (!mesh.indices.empty()) meshes.push_back(std::move(mesh));
  }
  if (meshes.empty()) return Fail("{} has no triangles", path.string());
  return meshes;
}

}  // namespace tovimar::common
