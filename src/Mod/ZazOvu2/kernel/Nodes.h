#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/cad/Kernel.h"
#include "engine/core/Value.h"
#include "engine/math/Matrix.h"

// The kernel's scene graph: nodes with children, a local transform and one drawable. Scripts hold
// nodes by handle, so everything here is shared: a parent owns its children, a child knows its
// parent weakly, and whatever else holds a node (joint maps, channels, stacks) keeps it alive.

namespace tovimar::zazovu2 {

using math::Matrix4;
using zemoce::Rgba;
using zemoce::ShapePtr;

class Node;
class Joint;

/// Which joints move a drawable, by index from 0.
class MeshSkin final : public Object {
 public:
  void SetJointCount(int count);
  int GetJointCount() const { return static_cast<int>(joints_.size()); }
  void SetJoint(const std::shared_ptr<Joint>& joint, int index);
  std::shared_ptr<Joint> GetJoint(int index) const;
  /// -1 for a joint that it does not hold.
  int GetJointIndex(const std::shared_ptr<Joint>& joint) const;

 private:
  std::vector<std::shared_ptr<Joint>> joints_;
};

/// A node's geometry: one kernel shape, and the skin that binds it to joints.
class ShapeModel final : public Object {
 public:
  explicit ShapeModel(ShapePtr shape = nullptr) : shape_(std::move(shape)) {}
  const ShapePtr& GetShape() const { return shape_; }
  void SetShape(ShapePtr shape) { shape_ = std::move(shape); }
  std::shared_ptr<Node> GetNode() const { return node_.lock(); }
  const std::shared_ptr<MeshSkin>& GetSkin() const { return skin_; }
  void SetSkin(std::shared_ptr<MeshSkin> skin) { skin_ = std::move(skin); }

 private:
  friend class Node;
  ShapePtr shape_;
  std::weak_ptr<Node> node_;
  std::shared_ptr<MeshSkin> skin_;
};

class Node : public Object, public std::enable_shared_from_this<Node> {
 public:
  explicit Node(std::string id = {}) : id_(std::move(id)) {}
  ~Node() override;

  virtual std::string GetTypeName() const { return "Node"; }
  /// A deep copy of this subtree; drawables get their own copies of the shapes.
  std::shared_ptr<Node> Clone() const;

  const std::string& GetId() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }
  std::shared_ptr<Node> GetParent() const { return parent_.lock(); }

  void AddChild(const std::shared_ptr<Node>& child);
  void RemoveChild(const std::shared_ptr<Node>& child);
  void RemoveAllChildren();
  const std::vector<std::shared_ptr<Node>>& Children() const { return children_; }
  std::shared_ptr<Node> GetFirstChild() const;
  std::shared_ptr<Node> GetNextSibling() const;
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  /// This node or one below it with that id; never for the empty id.
  std::shared_ptr<Node> FindNode(std::string_view id);

  // The local transform: scale, then rotation, then translation.
  void Translate(double x, double y, double z);
  void SetTranslation(double x, double y, double z);
  math::Vec3 GetTranslation() const { return translation_; }
  void SetScale(double x, double y, double z);
  math::Vec3 GetScale() const { return scale_; }
  /// Radians about an axis through the origin.
  void SetRotation(const math::Vec3& axis, double angle);
  void SetRotationQuaternion(const math::Quaternion& rotation);
  math::Quaternion GetRotationQuaternion() const { return rotation_; }
  Matrix4 GetRotationMatrix() const { return Matrix4::Rotation(rotation_); }
  void SetRotationMatrix(const Matrix4& rotation);
  /// Takes the matrix apart into scale, rotation and translation; a shear is lost.
  void SetMatrix(const Matrix4& matrix);
  /// Applies `delta` after the present transform.
  void SetDeltaMatrix(const Matrix4& delta) { SetMatrix(GetLocalMatrix() * delta); }
  Matrix4 GetLocalMatrix() const;
  Matrix4 GetWorldMatrix() const;
  /// The point and the frame that exporters turn and scale the node about; they leave the local
  /// and world matrices as they are.
  void SetLocalPivot(const math::Vec3& pivot) { localPivot_ = pivot; }
  math::Vec3 GetLocalPivot() const { return localPivot_; }
  void SetLocalPivotMatrix(const Matrix4& pivot) { localPivotMatrix_ = pivot; }
  const Matrix4& GetLocalPivotMatrix() const { return localPivotMatrix_; }

  void SetTag(const std::string& name, std::string value) { tags_[name] = std::move(value); }
  std::optional<std::string> GetTag(const std::string& name) const;
  bool HasTag(const std::string& name) const { return tags_.contains(name); }

  void SetOpEnabled(bool enabled) { opEnabled_ = enabled; }
  bool GetOpEnabled() const { return opEnabled_; }

  const std::shared_ptr<ShapeModel>& GetDrawable() const { return drawable_; }
  void SetDrawable(std::shared_ptr<ShapeModel> drawable);

  /// Fields that scripts store on a node.
  Record& Fields() { return fields_; }

 protected:
  Node(const Node& other);
  virtual std::shared_ptr<Node> CloneSelf() const { return std::shared_ptr<Node>(new Node(*this)); }

 private:
  std::string id_;
  std::weak_ptr<Node> parent_;
  std::vector<std::shared_ptr<Node>> children_;
  math::Vec3 translation_{};
  math::Quaternion rotation_;
  math::Vec3 scale_{1, 1, 1};
  math::Vec3 localPivot_{};
  Matrix4 localPivotMatrix_;
  std::map<std::string, std::string, std::less<>> tags_;
  bool opEnabled_ = false;
  std::shared_ptr<ShapeModel> drawable_;
  Record fields_;
};

/// A node that takes part in the booleans with an op and a colour.
class ShapeNode : public Node {
 public:
  using Node::Node;
  std::string GetTypeName() const override { return "ShapeNode"; }
  /// "union" until set, so that any group can be folded.
  const std::string& GetOp() const { return op_; }
  void SetOp(std::string op) { op_ = std::move(op); }
  const std::optional<Rgba>& GetColor() const { return color_; }
  void SetColor(const Rgba& color) { color_ = color; }

 protected:
  std::shared_ptr<Node> CloneSelf() const override {
    return std::shared_ptr<Node>(new ShapeNode(*this));
  }

 private:
  std::string op_ = "union";
  std::optional<Rgba> color_;
};

class Joint final : public Node {
 public:
  using Node::Node;
  std::string GetTypeName() const override { return "Joint"; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

 protected:
  std::shared_ptr<Node> CloneSelf() const override {
    return std::shared_ptr<Node>(new Joint(*this));
  }

 private:
  bool enabled_ = true;
};

/// The colour that a node shows: its own, else its nearest ancestor's, else white.
Rgba ColorOf(const Node& node);

}  // namespace tovimar::zazovu2
