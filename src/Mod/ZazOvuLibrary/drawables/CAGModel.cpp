/*
 * Draws a flat area as a thin slab, and combines areas or carries them into another node's frame.
 * The area itself stays on the ground; `placement_` holds the rest of its transform, and ToMesh
 * and GetMeshTransform both put it in front.
 */
#include "Mod/ZazOvuLibrary/drawables/CAGModel.h"

#include "Mod/ZazOvuLibrary/cag/Extrusion.h"
#include "Mod/ZazOvuLibrary/utils/matrix_decomp.h"

namespace tovimar::cad {

std::optional<common::Mesh> CAGModel::ToMesh() const {
  if (!area_) return std::nullopt;
  common::Mesh mesh = CsgToMesh(ToCSG(*area_, kSlabHeight));
  mesh.worldMatrix = placement_ * mesh.worldMatrix;
  return mesh;
}

Matrix4 CAGModel::GetMeshTransform(const Node& operationNode) const {
  return placement_ * Drawable::GetMeshTransform(operationNode);
}

void CAGModel::CarryInto(Node& operationNode) {
  const Matrix4 transform = GetMeshTransform(operationNode);
  // A transform within the ground plane can go into the area itself. Any other is kept whole as
  // the new placement, and the area stays untouched.
  if (KeepsGroundPlane(transform)) return ApplyTransform(transform, operationNode);
  SetPlacement(transform);
  SetNode(&operationNode);
}

void CAGModel::ApplyMeshTransform(const Matrix4& matrix) {
  if (area_) area_ = area_->Transform(matrix);
  // The matrix from GetMeshTransform already contains the placement; keeping it would apply it
  // twice.
  placement_ = {};
}

std::shared_ptr<CAGModel> CAGModel::Union(const CAGModel& other) const {
  return std::make_shared<CAGModel>(Area().Union(other.Area()));
}

std::shared_ptr<CAGModel> CAGModel::Subtract(const CAGModel& other) const {
  return std::make_shared<CAGModel>(Area().Subtract(other.Area()));
}

std::shared_ptr<CAGModel> CAGModel::Intersect(const CAGModel& other) const {
  return std::make_shared<CAGModel>(Area().Intersect(other.Area()));
}

std::shared_ptr<CSGModel> CAGModel::ToCSGModel() const {
  return std::make_shared<CSGModel>(ToCSG(Area(), kSlabHeight));
}

}  // namespace tovimar::cad
