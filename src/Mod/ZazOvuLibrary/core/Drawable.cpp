/*
 * Keeps a drawable's geometry in step with its node: when it passes to an operation node, the
 * geometry is rewritten into that node's frame, and a mesh is placed by the world matrix of the
 * node it belongs to by then.
 */
#include "Mod/ZazOvuLibrary/core/Drawable.h"

#include "Mod/ZazOvuLibrary/core/Node.h"

namespace tovimar::cad {

void Drawable::SetNode(Node* node) { node_ = node ? node->shared_from_this() : nullptr; }

void Drawable::SetColor(const Triple& color) {
  if (color != Triple{1, 1, 1}) ApplyColor(ToRgb(color));
}

Matrix4 Drawable::GetMeshTransform(const Node& operationNode) const {
  // Going by the world matrices would leave rounding noise, and planes are compared exactly.
  Matrix4 transform;
  // Multiplies the local matrices from the drawable's node upwards, leaving out that of the
  // operation node, whose frame is the goal.
  for (const Node* node = GetNode().get(); node && node != &operationNode;
       node = node->GetParent()) {
    transform = transform * node->GetMatrix();
  }
  return transform;
}

void Drawable::ApplyTransform(const Matrix4& transform, Node& operationNode) {
  ApplyMeshTransform(transform);
  SetNode(&operationNode);
}

void Drawable::CarryInto(Node& operationNode) {
  // The transform is worked out first, while the drawable still belongs to its old node.
  ApplyTransform(GetMeshTransform(operationNode), operationNode);
}

common::Mesh Drawable::CsgToMesh(const CSG& solid) const {
  common::Mesh mesh = solid.ToFlatMesh(color_);
  if (const NodePtr node = GetNode()) mesh.worldMatrix = node->GetWorldMatrix();
  return mesh;
}

}  // namespace tovimar::cad
