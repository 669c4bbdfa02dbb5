#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/ZazOvuLibrary/core/Tags.h"
#include "Mod/ZazOvuLibrary/csg/CSG.h"
#include "engine/core/Value.h"

namespace tovimar::cad {

class Node;

/// The geometry that a node contributes, expressed in the frame of that node. On its way through
/// the booleans above it, it is rewritten into the frame of each operation node and then belongs to
/// that one. It may hold no geometry, when its factory refused.
class Drawable : public Object {
 public:
  virtual std::string_view GetTypeName() const = 0;
  virtual bool HasModelNode() const = 0;
  /// The number of polygons or sides.
  virtual std::size_t GetElements() const = 0;
  virtual std::optional<common::Mesh> ToMesh() const = 0;

  /// What made the geometry, such as "cube"; may be empty.
  const std::string& GetModelType() const { return modelType_; }
  std::shared_ptr<Node> GetNode() const { return node_.lock(); }
  void SetNode(Node* node);

  /// A missing component counts as 1, but (1, 1, 1) itself changes nothing.
  void SetColor(const Triple& color);

  /// What carries the geometry into the frame of its node, or of one above that.
  virtual Matrix4 GetMeshTransform(const Node& operationNode) const;
  /// Rewrites the geometry, which from then on belongs to `operationNode`.
  void ApplyTransform(const Matrix4& transform, Node& operationNode);
  /// Hands the drawable to a node above its own, without moving it in the world.
  virtual void CarryInto(Node& operationNode);

 protected:
  explicit Drawable(std::string modelType) : modelType_(std::move(modelType)) {}

  virtual void ApplyMeshTransform(const Matrix4& matrix) = 0;
  virtual void ApplyColor(const Rgb& color) { color_ = color; }
  /// Flat-shaded, and placed by the node's world matrix.
  common::Mesh CsgToMesh(const CSG& solid) const;

 private:
  std::weak_ptr<Node> node_;
  std::string modelType_;
  Rgb color_ = kWhite;
};

using DrawablePtr = std::shared_ptr<Drawable>;

}  // namespace tovimar::cad
