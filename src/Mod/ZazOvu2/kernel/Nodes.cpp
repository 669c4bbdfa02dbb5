/*
 * Keeps a tree of shared nodes, each with a local scale, rotation and translation, and works out
 * matrices, copies and colours by walking it. Matrices act on row vectors: rows 0 to 2 hold the
 * axes and row 3 the translation, so a child's matrix stands to the left of its parent's.
 * AddChild, RemoveChild and SetDrawable change both ends of a link together. AddChild, SetDrawable
 * and FindNode rely on the node being owned by a shared_ptr, so a constructor is too early for
 * them.
 */
#include "Mod/ZazOvu2/kernel/Nodes.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace tovimar::zazovu2 {
namespace {

/// The rotation of an orthonormal 3x3 given as the rows of a matrix of row vectors.
math::Quaternion QuaternionOf(const math::Vec3 rows[3]) {
  // Row vectors: the matrix is the transpose of the column-vector one, m[i][j] = rows[j][i].
  const auto m = [&](int i, int j) { return rows[j][i]; };
  // Each branch divides by s, four times the component found as s / 4. Choosing w for a positive
  // trace, and otherwise the largest diagonal entry, keeps s at 2 or more for orthonormal rows.
  // The identity has trace 3, so s = 4 and q = (0, 0, 0, 1). A half turn about x has diagonal (1,
  // -1, -1) and trace -1, so the second branch gives s = 4 and x = 1.
  math::Quaternion q;
  const double trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace > 0) {
    const double s = std::sqrt(trace + 1) * 2;
    q = {(m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s, s / 4};
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const double s = std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2)) * 2;
    q = {s / 4, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(2, 1) - m(1, 2)) / s};
  } else if (m(1, 1) > m(2, 2)) {
    const double s = std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2)) * 2;
    q = {(m(0, 1) + m(1, 0)) / s, s / 4, (m(1, 2) + m(2, 1)) / s, (m(0, 2) - m(2, 0)) / s};
  } else {
    const double s = std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1)) * 2;
    q = {(m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, s / 4, (m(1, 0) - m(0, 1)) / s};
  }
  const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

void MeshSkin::SetJointCount(int count) { joints_.resize(std::max(count, 0)); }

void MeshSkin::SetJoint(const std::shared_ptr<Joint>& joint, int index) {
  if (index < 0) return;
  // Slots opened in between stay null: index 3 in an empty skin gives four slots, the first three
  // of them empty.
  if (index >= GetJointCount()) joints_.resize(index + 1);
  joints_[index] = joint;
}

std::shared_ptr<Joint> MeshSkin::GetJoint(int index) const {
  return index >= 0 && index < GetJointCount() ? joints_[index] : nullptr;
}

int MeshSkin::GetJointIndex(const std::shared_ptr<Joint>& joint) const {
  const auto found = std::ranges::find(joints_, joint);
  return found == joints_.end() ? -1 : static_cast<int>(found - joints_.begin());
}

// Leaves out parent_, children_ and drawable_, so a copy starts detached; Clone fills in the last
// two. A new field has to be listed here or copies lose it.
Node::Node(const Node& other)
    : Object(other),
      std::enable_shared_from_this<Node>(other),
      id_(other.id_),
      translation_(other.translation_),
      rotation_(other.rotation_),
      scale_(other.scale_),
      localPivot_(other.localPivot_),
      localPivotMatrix_(other.localPivotMatrix_),
      tags_(other.tags_),
      opEnabled_(other.opEnabled_),
      fields_(other.fields_) {}

Node::~Node() {
  // A deep tree is taken down as a loop, not by nested destructors.
  std::vector<std::shared_ptr<Node>> pending = std::move(children_);
  while (!pending.empty()) {
    std::shared_ptr<Node> next = std::move(pending.back());
    pending.pop_back();
    // A count of 1 means that this loop is the sole owner, so the children can be taken over; a
    // node held elsewhere keeps its subtree.
    if (next.use_count() == 1) {
      for (auto& child : next->children_) {
        try {
          pending.push_back(std::move(child));
        } catch (const std::bad_alloc&) {
          // With no memory left this one goes at once, and takes its own subtree down.
          child.reset();
        }
      }
      next->children_.clear();
    }
  }
}

std::shared_ptr<Node> Node::Clone() const {
  std::shared_ptr<Node> copy = CloneSelf();
  if (drawable_) {
    auto model = std::make_shared<ShapeModel>(drawable_->GetShape() ? drawable_->GetShape()->Clone()
                                                                    : nullptr);
    // The skin is shared, so the copy stays bound to the original joints even when they were
    // cloned with it.
    model->SetSkin(drawable_->GetSkin());
    copy->SetDrawable(std::move(model));
  }
  for (const auto& child : children_) copy->AddChild(child->Clone());
  return copy;
}

void Node::AddChild(const std::shared_ptr<Node>& child) {
  if (!child || child.get() == this) return;
  // Leaving the old parent first keeps a node under one parent; adding A again to A, B, C gives B,
  // C, A.
  if (const auto old = child->GetParent()) old->RemoveChild(child);
  child->parent_ = weak_from_this();
  children_.push_back(child);
}

void Node::RemoveChild(const std::shared_ptr<Node>& child) {
  const auto found = std::ranges::find(children_, child);
  if (found == children_.end()) return;
  (*found)->parent_.reset();
  children_.erase(found);
}

void Node::RemoveAllChildren() {
  for (const auto& child : children_) child->parent_.reset();
  children_.clear();
}

std::shared_ptr<Node> Node::GetFirstChild() const {
  return children_.empty() ? nullptr : children_.front();
}

std::shared_ptr<Node> Node::GetNextSibling() const {
  const auto parent = GetParent();
  if (!parent) return nullptr;
  const auto& siblings = parent->children_;
  for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
    if (siblings[i].get() == this) return siblings[i + 1];
  }
  return nullptr;
}

std::shared_ptr<Node> Node::FindNode(std::string_view id) {
  if (id.empty()) return nullptr;
  std::vector<std::shared_ptr<Node>> pending{shared_from_this()};
  while (!pending.empty()) {
    std::shared_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    if (node->id_ == id) return node;
    // Pushed in reverse so that the first child is popped first: the search runs depth-first in
    // child order, and the first of several equal ids wins.
    pending.insert(pending.end(), node->children_.rbegin(), node->children_.rend());
  }
  return nullptr;
}

void Node::Translate(double x, double y, double z) { translation_ += math::Vec3{x, y, z}; }
void Node::SetTranslation(double x, double y, double z) { translation_ = {x, y, z}; }
void Node::SetScale(double x, double y, double z) { scale_ = {x, y, z}; }

void Node::SetRotation(const math::Vec3& axis, double angle) {
  rotation_ = math::Quaternion::FromAxisAngle(axis, angle);
}

void Node::SetRotationQuaternion(const math::Quaternion& rotation) { rotation_ = rotation; }

void Node::SetRotationMatrix(const Matrix4& rotation) {
  // Normalizing the rows takes the scale out of the matrix; scale_ and translation_ stay as they
  // were.
  const math::Vec3 rows[3] = {glm::normalize(rotation.Row(0)), glm::normalize(rotation.Row(1)),
                              glm::normalize(rotation.Row(2))};
  rotation_ = QuaternionOf(rows);
}

void Node::SetMatrix(const Matrix4& matrix) {
  translation_ = matrix.Row(3);
  math::Vec3 rows[3] = {matrix.Row(0), matrix.Row(1), matrix.Row(2)};
  for (int i = 0; i < 3; ++i) {
    scale_[i] = glm::length(rows[i]);
    // A zero-length axis is left as it is, which avoids dividing by zero.
    if (scale_[i] > 0) rows[i] /= scale_[i];
  }
  // A negative triple product means a mirror, which no quaternion can hold. A mirror in y, with
  // rows (1, 0, 0), (0, -1, 0), (0, 0, 1), becomes scale (-1, 1, 1) with a half turn about z.
  if (glm::dot(glm::cross(rows[0], rows[1]), rows[2]) < 0) {
    // A mirror keeps its handedness in the scale.
    scale_.x = -scale_.x;
    rows[0] = -rows[0];
  }
  rotation_ = QuaternionOf(rows);
}

Matrix4 Node::GetLocalMatrix() const { return Matrix4::Compose(scale_, rotation_, translation_); }

Matrix4 Node::GetWorldMatrix() const {
  Matrix4 world = GetLocalMatrix();
  for (auto parent = GetParent(); parent; parent = parent->GetParent()) {
    world = world * parent->GetLocalMatrix();
  }
  return world;
}

std::optional<std::string> Node::GetTag(const std::string& name) const {
  const auto found = tags_.find(name);
  if (found == tags_.end()) return std::nullopt;
  return found->second;
}

void Node::SetDrawable(std::shared_ptr<ShapeModel> drawable) {
  // Clears the back link only when it points here: a model since given to another node must keep
  // its link to that one.
  if (drawable_ && drawable_->node_.lock().get() == this) drawable_->node_.reset();
  drawable_ = std::move(drawable);
  if (drawable_) drawable_->node_ = weak_from_this();
}

Rgba ColorOf(const Node& node) {
  if (const auto* shaped = dynamic_cast<const ShapeNode*>(&node); shaped && shaped->GetColor()) {
    return *shaped->GetColor();
  }
  for (auto at = node.GetParent(); at; at = at->GetParent()) {
    if (const auto* shaped = dynamic_cast<const ShapeNode*>(at.get());
        shaped && shaped->GetColor()) {
      return *shaped->GetColor();
    }
  }
  return {1, 1, 1, 1};
}

}  // namespace tovimar::zazovu2
