#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/core/Value.h"

namespace tovimar::logitow {

/// One toy block of the tree. It owns its children.
struct BuildBlockNode {
  BuildBlockNode() = default;
  BuildBlockNode(const BuildBlockNode&) = delete;
  BuildBlockNode& operator=(const BuildBlockNode&) = delete;
  BuildBlockNode(BuildBlockNode&&) = delete;
  BuildBlockNode& operator=(BuildBlockNode&&) = delete;
  /// Frees the blocks below in a loop, as a chain can be as long as the toy is.
  ~BuildBlockNode();

  /// By direction index 1 to 6, at [d - 1]: the child in direction d.
  std::array<std::shared_ptr<BuildBlockNode>, 6> Childs;
  int X = 0;
  int Y = 0;
  int Z = 0;
  /// At [d - 1]: the number of this block's face that points in direction d. A permutation of 1
  /// to 6, or six zeros for a block that has no usable faces.
  std::array<int, 6> faces{1, 2, 3, 4, 5, 6};
  int id = -1;

  /// In pre-order, children in direction order.
  BuildBlockNode* FindChildById(int wanted);
  BuildBlockNode* FindChildByPos(int x, int y, int z);
  /// The smallest direction index whose face is `face`; -1 for none.
  int find_dir_idx(int face) const;
};

/// The shape of the toy: a tree rooted at the base unit, changed by connection events, whose flat
/// list of blocks goes to the filter "BuildBlock_SendBuildBlockData" after each change:
/// `Use<BuildBlock>()`. The list holds copies, records of `id`, `X`, `Y`, `Z` and `faces`, so a
/// handler may change the tree meanwhile.
class BuildBlock {
 public:
  struct Event {
    int box_id = -1;
    int box_face = -1;
    int child_id = -1;
    bool operator==(const Event&) const = default;
  };

  /// Applies one connection event: 0, 0, 0 resets, a child of 0 removes, anything else inserts.
  void ProcessCommand(int box_id, int box_face, int child_id);
  bool isRepeatCmd(int box_id, int box_face, int child_id) const;
  /// A fresh tree of the base unit alone; the last event stays, and nothing is exported.
  void Clear();
  /// Forgets the last event, clears and exports.
  void clearAllBlock();
  bool Connect(int box_id, int face, int child_id);
  bool DeConnect(int id, int face);
  List Export2BuilData();
  BuildBlockNode* getChildBlocks();

  /// Absent until the first Clear.
  const std::shared_ptr<BuildBlockNode>& root() const { return root_; }
  const std::optional<Event>& last() const { return last_; }

 private:
  std::shared_ptr<BuildBlockNode> root_;
  std::optional<Event> last_;
};

/// A node as the filters offer it, for as long as it is in the tree.
struct BuildBlockHandle : Object {
  explicit BuildBlockHandle(std::weak_ptr<BuildBlockNode> node) : node(std::move(node)) {}
  std::weak_ptr<BuildBlockNode> node;
};

}  // namespace tovimar::logitow
