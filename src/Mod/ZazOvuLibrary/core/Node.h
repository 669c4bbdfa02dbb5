#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Mod/ZazOvuLibrary/core/Drawable.h"
#include "Mod/ZazOvuLibrary/core/Tags.h"
#include "Mod/ZazOvuLibrary/core/Transform.h"

namespace tovimar::cad {

class Node;
class Scene;
using NodePtr = std::shared_ptr<Node>;

/// A transform in a tree, with tags and at most one drawable. A node owns its children, but a
/// script may hold one after its tree is gone. A tree can be as deep or as wide as a script is
/// long, so nothing here recurses, and adding a child does not visit its siblings.
class Node : public Transform, public std::enable_shared_from_this<Node> {
 public:
  using Visitor = std::function<void(Node&)>;

  struct Search {
    bool recursive = false;
    /// Otherwise the id is a text pattern, to be found anywhere in a node's id.
    bool exactMatch = false;
  };

  static NodePtr Create(std::string id = {}) { return std::make_shared<Node>(std::move(id)); }
  explicit Node(std::string id) : id_(std::move(id)) {}
  ~Node() override;

  std::string_view GetTypeName() const override { return "Node"; }
  const std::string& GetId() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }

  /// Moves `child` to the end of the children, unless it is one already. Throws when it is this
  /// node or one above it.
  void AddChild(NodePtr child);
  void RemoveChild(Node& child);
  /// Leaves its parent. Its world matrix stays until it changes or gets another parent.
  void Remove();
  void RemoveAllChildren();

  Node* GetParent() const { return parent_; }
  Node* GetFirstChild() const { return firstChild_.get(); }
  Node* GetNextSibling() const { return nextSibling_.get(); }
  Node* GetPreviousSibling() const { return prevSibling_; }
  std::size_t GetChildCount() const { return childCount_; }
  Node& GetRootNode();
  /// The root above this node, if that is a scene.
  Scene* GetScene();

  /// Walks the descendants depth first, calling `before` on the way down and `after` on the way
  /// back. Either may be empty. They may add nodes, but must not move or remove any.
  void Visit(const Visitor& before, const Visitor& after = {});
  /// The children that match, then what a recursive search finds below each child in turn.
  std::vector<NodePtr> FindNodes(std::string_view id, Search search);
  NodePtr FindNode(std::string_view id, Search search);

  /// No value removes the tag.
  void SetTag(std::string_view name, std::optional<TagValue> value);
  const TagValue* GetTag(std::string_view name) const;
  bool HasTag(std::string_view name) const { return GetTag(name) != nullptr; }

  // For the script's own use: disabled nodes are built like the others.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  bool IsEnabledInHierarchy() const;

  const Matrix4& GetWorldMatrix();
  Subscription AddDefaultEventListener(std::function<void(Transform&)> listener) override;

  const DrawablePtr& GetDrawable() const { return drawable_; }
  /// Takes it away from the node that has it.
  void SetDrawable(DrawablePtr drawable);

  // The operands of this node's boolean, while a scene is compiled.
  void PushActionParam(DrawablePtr operand) { actionParams_.push_back(std::move(operand)); }
  std::vector<DrawablePtr> PopAllActionParams() { return std::exchange(actionParams_, {}); }

  /// Writes to the process's log, and keeps the line.
  void Log(std::string line);
  const std::vector<std::string>& GetAllLogs() const { return logs_; }
  void ClearLogs() { logs_.clear(); }

  /// Makes the world matrices of the subtree stale; each node's event follows its descendants'.
  void TransformChanged() override;
  void HierarchyChanged();

 private:
  /// Like Visit, but goes below a node only when `enter` says so.
  void Walk(const std::function<bool(Node&)>& enter, const Visitor& leave);
  /// Gives the ownership that the parent had.
  NodePtr Unlink();
  void MarkWorldStale();
  void MarkObserved();

  std::string id_;
  Node* parent_ = nullptr;
  NodePtr firstChild_;
  Node* lastChild_ = nullptr;
  NodePtr nextSibling_;
  Node* prevSibling_ = nullptr;
  std::size_t childCount_ = 0;

  Matrix4 world_;
  /// When set, it is set on all descendants too.
  bool worldIsStale_ = false;
  /// Whether this node or one below it has ever had a listener.
  bool observed_ = false;

  bool enabled_ = true;
  std::map<std::string, TagValue, std::less<>> tags_;
  DrawablePtr drawable_;
  std::vector<DrawablePtr> actionParams_;
  std::vector<std::string> logs_;
};

}  // namespace tovimar::cad
