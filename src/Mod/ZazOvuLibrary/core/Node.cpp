/*
 * Keeps a tree in linked lists, where a parent owns its first child and each child owns its next
 * sibling, while the links up and back are plain pointers. World matrices are computed on demand:
 * a change marks the subtree stale, and GetWorldMatrix renews just the nodes on its way up. Events
 * go to nodes that have had a listener at or below them, and are sent once the tree is consistent
 * again, because a listener may change it.
 */
#include "Mod/ZazOvuLibrary/core/Node.h"

#include <utility>

#include "Mod/ZazOvuLibrary/core/Scene.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/core/Log.h"
#include "engine/data/Pattern.h"

namespace tovimar::cad {

Node::~Node() {
  // Neither recursion nor allocation, which fails here when a build has run out of memory: the
  // children of a child that goes with this node join the end of this node's own list.
  while (firstChild_) {
    const NodePtr child = firstChild_->Unlink();
    // One that somebody else holds keeps its subtree.
    if (child.use_count() > 1 || !child->firstChild_) continue;
    for (Node* moved = child->firstChild_.get(); moved; moved = moved->nextSibling_.get()) {
      moved->parent_ = this;
    }
    // Appends the child's list to this one; if the child was the only one left, its children
    // become the whole list. The emptied child is then destroyed without going any deeper.
    child->firstChild_->prevSibling_ = lastChild_;
    (lastChild_ ? lastChild_->nextSibling_ : firstChild_) = std::move(child->firstChild_);
    lastChild_ = std::exchange(child->lastChild_, nullptr);
    childCount_ += std::exchange(child->childCount_, 0);
  }
}

NodePtr Node::Unlink() {
  NodePtr& link = prevSibling_ ? prevSibling_->nextSibling_ : parent_->firstChild_;
  // Needs a parent. Ownership is moved out before the link is overwritten, as that could otherwise
  // destroy this node halfway through. Stale matrices and events are left to the caller.
  NodePtr self = std::move(link);
  (nextSibling_ ? nextSibling_->prevSibling_ : parent_->lastChild_) = prevSibling_;
  link = std::move(nextSibling_);
  --parent_->childCount_;
  parent_ = nullptr;
  prevSibling_ = nullptr;
  return self;
}

void Node::AddChild(NodePtr child) {
  if (!child || child->parent_ == this) return;
  // A node without children is above no other, which spares the way up for every new one.
  for (const Node* above = this; above; above = child->firstChild_ ? above->parent_ : nullptr) {
    if (above == child.get()) throw ModelError("a node cannot be added below itself");
  }
  // Held, because a listener could otherwise let go of the former parent while it is still needed.
  const NodePtr former = child->parent_ ? child->parent_->shared_from_this() : nullptr;
  if (former) child->Unlink();

  child->parent_ = this;
  child->prevSibling_ = lastChild_;
  (lastChild_ ? lastChild_->nextSibling_ : firstChild_) = child;
  lastChild_ = child.get();
  ++childCount_;

  // Keeps the rule that every node above an observed one is observed too. MarkObserved and
  // TransformChanged stop early because of it.
  if (child->observed_) MarkObserved();
  child->MarkWorldStale();

  // Listeners may change the tree, so they are called when the move is complete.
  const NodePtr self = shared_from_this();
  if (former) former->HierarchyChanged();
  HierarchyChanged();
}

void Node::RemoveChild(Node& child) {
  if (child.parent_ == this) child.Remove();
}

void Node::Remove() {
  Node* const former = parent_;
  if (!former) return;
  // This may be the last owner, so it is held until the listeners have run.
  const NodePtr self = Unlink();
  former->HierarchyChanged();
}

void Node::RemoveAllChildren() {
  while (firstChild_) firstChild_->Unlink();
  HierarchyChanged();
}

void Node::HierarchyChanged() {
  // No world matrix here has changed, so only listeners could tell that this was left out.
  if (observed_) TransformChanged();
}

Node& Node::GetRootNode() {
  Node* root = this;
  while (root->parent_) root = root->parent_;
  return *root;
}

// The root itself gets null, even when it is a scene.
Scene* Node::GetScene() { return parent_ ? dynamic_cast<Scene*>(&GetRootNode()) : nullptr; }

void Node::Walk(const std::function<bool(Node&)>& enter, const Visitor& leave) {
  Node* node = GetFirstChild();
  while (node) {
    // The children are looked up after `enter`, so those it adds are walked too. A node whose
    // children are skipped is still left. With A holding A1, followed by B, the order is: enter A,
    // enter A1, leave A1, leave A, enter B, leave B.
    if (enter(*node) && node->firstChild_) {
      node = node->GetFirstChild();
      continue;
    }
    for (;; node = node->parent_) {
      // Tested before leaving, so the starting node is neither left nor are its siblings walked.
      if (node == this) return;
      if (leave) leave(*node);
      if (node->nextSibling_) break;
    }
    node = node->GetNextSibling();
  }
}

void Node::Visit(const Visitor& before, const Visitor& after) {
  const auto enter = [&](Node& node) {
    if (before) before(node);
    return true;
  };
  Walk(enter, after);
}

std::vector<NodePtr> Node::FindNodes(std::string_view id, Search search) {
  const auto pattern = Pattern::Compile(search.exactMatch ? std::string_view() : id);
  if (!pattern) throw ModelError(pattern.Message());

  std::vector<NodePtr> found;
  const auto searchChildren = [&](Node& parent) {
    for (Node* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
      if (search.exactMatch ? child->id_ == id : pattern->FoundIn(child->id_)) {
        found.push_back(child->shared_from_this());
      }
    }
  };
  searchChildren(*this);
  // Each descendant's children are searched when it is entered. If A holds A1, B follows A and all
  // match, the result is A, B, A1.
  if (search.recursive) Visit(searchChildren);
  return found;
}

NodePtr Node::FindNode(std::string_view id, Search search) {
  const std::vector<NodePtr> found = FindNodes(id, search);
  return found.empty() ? nullptr : found.front();
}

void Node::SetTag(std::string_view name, std::optional<TagValue> value) {
  if (value) {
    tags_.insert_or_assign(std::string(name), *std::move(value));
  } else {
    tags_.erase(std::string(name));
  }
}

const TagValue* Node::GetTag(std::string_view name) const {
  const auto found = tags_.find(name);
  return found == tags_.end() ? nullptr : &found->second;
}

bool Node::IsEnabledInHierarchy() const {
  const Node* node = this;
  while (node && node->enabled_) node = node->parent_;
  return node == nullptr;
}

const Matrix4& Node::GetWorldMatrix() {
  std::vector<Node*> stale;
  // A node that is not stale has no stale node above it, so the climb can end there. The matrices
  // are then computed from the top down, since each needs its parent's.
  for (Node* node = this; node && node->worldIsStale_; node = node->parent_) stale.push_back(node);
  for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
    Node* node = *it;
    node->world_ = node->parent_ ? node->GetMatrix() * node->parent_->world_ : node->GetMatrix();
    node->worldIsStale_ = false;
  }
  return world_;
}

Subscription Node::AddDefaultEventListener(std::function<void(Transform&)> listener) {
  MarkObserved();
  return Transform::AddDefaultEventListener(std::move(listener));
}

void Node::MarkWorldStale() {
  // True just for a node that was not stale yet. Below a stale one all are stale already, so the
  // walk spares its subtree.
  const auto mark = [](Node& node) { return !std::exchange(node.worldIsStale_, true); };
  if (mark(*this)) Walk(mark, {});
}

void Node::MarkObserved() {
  for (Node* node = this; node && !node->observed_; node = node->parent_) node->observed_ = true;
}

void Node::TransformChanged() {
  MarkWorldStale();
  if (!observed_) return;

  const bool suspended = IsTransformChangedSuspended();
  // While changes are suspended, a node already marked for notification is passed over together
  // with what is below it.
  const auto waits = [&](const Node& node) { return suspended && node.IsDirty(kDirtyNotify); };

  // Listeners may change the tree, so they are called when the walk is over.
  std::vector<NodePtr> notified;
  Walk([&](Node& node) { return node.observed_ && !waits(node); },
       [&](Node& node) {
         // Walk also leaves the nodes it did not go below, so the test is repeated. Collecting on
         // the way back puts descendants before their parents.
         if (!node.observed_ || waits(node)) return;
         notified.push_back(node.shared_from_this());
         if (suspended) node.SuspendTransformChange();
       });
  notified.push_back(shared_from_this());
  for (const NodePtr& node : notified) node->DispatchTransformChanged();
}

void Node::SetDrawable(DrawablePtr drawable) {
  if (drawable_) drawable_->SetNode(nullptr);
  // A boolean uses its operands up, so two nodes cannot have the same one.
  if (const NodePtr former = drawable ? drawable->GetNode() : nullptr) {
    // After CarryInto a drawable names an operation node that does not hold it, and that node must
    // keep the drawable it has.
    if (former->drawable_ == drawable) former->drawable_.reset();
  }
  drawable_ = std::move(drawable);
  if (drawable_) drawable_->SetNode(this);
}

void Node::Log(std::string line) {
  log::Write(log::Level::Info, "CSG.log", line);
  logs_.push_back(std::move(line));
}

}  // namespace tovimar::cad
