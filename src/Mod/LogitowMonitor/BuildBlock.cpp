/*
 * Turns connection events into a tree of placed, oriented blocks and publishes it as a flat list.
 * `ProcessCommand` drops a repeat, then inserts or removes a node, records the event and exports;
 * a refused event is neither recorded nor exported. A node's `faces` tells which face points in
 * which direction, so a face number from the toy is first turned into a direction, which then
 * gives both the slot in `Childs` and the offset.
 */
#include "Mod/LogitowMonitor/BuildBlock.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::logitow {
namespace {

constexpr std::string_view kTag = "BuildBlock";

using FaceTable = std::array<std::array<int, 6>, 6>;

/// Row: the parent's face that the child is plugged onto; column: a face of the parent; entry:
/// the child's face that points the same way.
constexpr FaceTable child_same_face{{
    {0, 0, 0, 0, 0, 0},
    {1, 2, 3, 4, 5, 6},
    {5, 3, 2, 6, 1, 4},
    {5, 3, 4, 2, 6, 1},
    {5, 3, 1, 4, 2, 6},
    {5, 3, 6, 1, 4, 2},
}};
/// The same for a child of the base unit, which is turned half a turn about the attachment.
constexpr FaceTable first_child_face{{
    {0, 0, 0, 0, 0, 0},
    {1, 2, 3, 4, 5, 6},
    {3, 5, 2, 4, 1, 6},
    {3, 5, 6, 2, 4, 1},
    {3, 5, 1, 6, 2, 4},
    {3, 5, 4, 1, 6, 2},
}};

/// By direction index 1 to 6.
const List& pos_offset_default() {
  static const List offsets{List{0, -1, 0}, List{0, 1, 0}, List{0, 0, -1},
                            List{1, 0, 0},  List{0, 0, 1}, List{-1, 0, 0}};
  return offsets;
}

template <typename Test>
BuildBlockNode* FindFirst(BuildBlockNode& from, const Test& test) {
  // A loop, as a tree can be as deep as the toy is long.
  std::vector<BuildBlockNode*> pending{&from};
  while (!pending.empty()) {
    BuildBlockNode* node = pending.back();
    pending.pop_back();
    if (test(*node)) return node;
    // Children are pushed in reverse so that the lowest direction is popped first, which gives
    // pre-order; where an id occurs twice, the first in that order is found.
    for (auto child = node->Childs.rbegin(); child != node->Childs.rend(); ++child) {
      if (*child) pending.push_back(child->get());
    }
  }
  return nullptr;
}

Value ToValue(const BuildBlockNode& node) {
  return Record{{"id", node.id},
                {"X", node.X},
                {"Y", node.Y},
                {"Z", node.Z},
                {"faces", List(node.faces.begin(), node.faces.end())}};
}

host::Filters& Filters() { return host::GameLogic::GetFilters(); }

}  // namespace

BuildBlockNode::~BuildBlockNode() {
  // A node's children are moved here before the node goes, so its own destructor finds none and
  // the calls do not nest with the depth of the chain.
  std::vector<std::shared_ptr<BuildBlockNode>> pending;
  const auto takeChildren = [&](BuildBlockNode& node) {
    for (auto& child : node.Childs) {
      if (child) pending.push_back(std::move(child));
    }
  };
  takeChildren(*this);
  while (!pending.empty()) {
    std::shared_ptr<BuildBlockNode> node = std::move(pending.back());
    pending.pop_back();
    // A block that someone else still holds keeps its children until it goes.
    if (node.use_count() == 1) takeChildren(*node);
  }
}

BuildBlockNode* BuildBlockNode::FindChildById(int wanted) {
  return FindFirst(*this, [wanted](const BuildBlockNode& node) { return node.id == wanted; });
}

BuildBlockNode* BuildBlockNode::FindChildByPos(int x, int y, int z) {
  return FindFirst(
      *this, [&](const BuildBlockNode& node) { return node.X == x && node.Y == y && node.Z == z; });
}

int BuildBlockNode::find_dir_idx(int face) const {
  for (int d = 1; d <= 6; ++d) {
    if (faces[static_cast<std::size_t>(d - 1)] == face) return d;
  }
  return -1;
}

bool BuildBlock::isRepeatCmd(int box_id, int box_face, int child_id) const {
  const bool repeat = last_ == Event{box_id, box_face, child_id};
  if (repeat) log::Debug(kTag, "repeat command {} {} {}", box_id, box_face, child_id);
  return repeat;
}

void BuildBlock::Clear() {
  auto base = std::make_shared<BuildBlockNode>();
  base->id = 0;
  base->Z = -1;
  root_ = std::move(base);
}

void BuildBlock::clearAllBlock() {
  // With -1 in each field, a second 0, 0, 0 does not count as a repeat and is exported again.
  last_ = Event{};
  Clear();
  Export2BuilData();
}

void BuildBlock::ProcessCommand(int box_id, int box_face, int child_id) {
  if (isRepeatCmd(box_id, box_face, child_id)) return;
  if (!root_) {
    log::Debug(kTag, "a new tree");
    Clear();
  }
  // The reset must be tested before the face range, which would refuse its face 0.
  if (box_id == 0 && box_face == 0 && child_id == 0) return clearAllBlock();
  if (box_face < 1 || box_face > 6) return log::Info(kTag, "error insert face(must be 1~6)!!");
  const bool removal = child_id == 0;
  const bool applied = removal ? DeConnect(box_id, box_face) : Connect(box_id, box_face, child_id);
  if (!applied) return log::Info(kTag, "{}", removal ? "remove failed" : "insert failed");
  // Recorded only after the tree has changed, so a failed event can be sent again, and before the
  // export, which passes it to the filter.
  last_ = Event{box_id, box_face, child_id};
  Export2BuilData();
}

bool BuildBlock::Connect(int box_id, int face, int child_id) {
  if (!root_) Clear();
  BuildBlockNode* parent = root_->FindChildById(box_id);
  if (!parent) {
    log::Info(kTag, "BuildBlock Connect:could not found block root!");
    return false;
  }
  // Example: a parent with faces {5, 3, 2, 6, 1, 4} has its face 6 in direction 4, so a child on
  // face 6 goes into Childs[3] and, by the default offsets, one step up the X axis.
  const int d = parent->find_dir_idx(face);
  if (d < 0) return false;
  auto& slot = parent->Childs[static_cast<std::size_t>(d - 1)];
  if (slot) {
    log::Info(kTag, "BuildBlock Connect:duplicate block id:{}!!", slot->id);
    return false;
  }
  const Value offsets = Filters().ApplyFilters("BuildBlock_GetPosOffset", {pos_offset_default()});
  const bool onBase = parent == root_.get();
  auto child = std::make_shared<BuildBlockNode>();
  child->id = child_id;
  // A child of the base stays at 0, 0, 0 whichever face it is plugged onto; the base itself is at
  // Z = -1.
  if (!onBase) {
    const Value& offset = offsets.At(static_cast<std::size_t>(d - 1));
    const auto axis = [&](std::size_t index) {
      return static_cast<int>(offset.At(index).ToInteger().value_or(0));
    };
    child->X = parent->X + axis(0);
    child->Y = parent->Y + axis(1);
    child->Z = parent->Z + axis(2);
  }
  const FaceTable& table = onBase ? first_child_face : child_same_face;
  // In each direction the parent's face picks the column. Continuing the example, face 6 uses the
  // row {5, 3, 6, 1, 4, 2} and gives the child {4, 6, 3, 2, 5, 1}: its face 2 points onward in
  // direction 4, its face 1 back in direction 6. Face 1 uses the row of zeros, so a block plugged
  // there has no usable faces and Connect finds no direction for a child of its own.
  for (std::size_t e = 0; e < 6; ++e) {
    const int p = parent->faces[e];
    if (p != 0) {
      child->faces[e] = table[static_cast<std::size_t>(face - 1)][static_cast<std::size_t>(p - 1)];
    }
  }
  slot = std::move(child);
  return true;
}

bool BuildBlock::DeConnect(int id, int face) {
  log::Debug("DeConnect", "parentid:{}", id);
  BuildBlockNode* parent = root_ ? root_->FindChildById(id) : nullptr;
  if (!parent) {
    log::Info(kTag, "BuildBlock DeConnect:could not found block:{}", id);
    return false;
  }
  const int d = parent->find_dir_idx(face);
  if (d < 0 || !parent->Childs[static_cast<std::size_t>(d - 1)]) {
    log::Info(kTag, "BuildBlock DeConnect:block id: {} face: {} has no child block", id, face);
    return false;
  }
  parent->Childs[static_cast<std::size_t>(d - 1)].reset();
  return true;
}

BuildBlockNode* BuildBlock::getChildBlocks() {
  if (!root_) Clear();
  const Value identity = MakeFunction([](Args arguments) { return arguments[0]; });
  // A handler may supply a function that maps the root's handle to the node where the export
  // starts; the default hands the root back.
  const Value picker = Filters().ApplyFilters("BuildBlock_GetChildBlockFunc", {identity});
  if (!picker.IsFunction()) return root_.get();
  const auto picked =
      picker.Call({std::make_shared<BuildBlockHandle>(root_)}).AsObject<BuildBlockHandle>();
  const auto node = picked ? picked->node.lock() : nullptr;
  // Only a node of this tree; anything else starts at the base unit.
  const bool inTree =
      node && FindFirst(*root_, [&](const BuildBlockNode& each) { return &each == node.get(); });
  return inTree ? node.get() : root_.get();
}

List BuildBlock::Export2BuilData() {
  const BuildBlockNode* start = getChildBlocks();
  // The start gives way to its first child in direction order, so the base is left out once a
  // block is plugged on; a bare base is sent as the single record.
  for (const auto& child : start->Childs) {
    if (child) {
      start = child.get();
      break;
    }
  }
  List list;
  std::vector<const BuildBlockNode*> pending{start};
  while (!pending.empty()) {
    const BuildBlockNode* node = pending.back();
    pending.pop_back();
    list.push_back(ToValue(*node));
    for (auto child = node->Childs.rbegin(); child != node->Childs.rend(); ++child) {
      if (*child) pending.push_back(child->get());
    }
  }
  // The event is copied and no node is touched from here on, as a handler may clear the tree
  // during the call; the build task does so on an end marker.
  const Event last = last_.value_or(Event{});
  Filters().ApplyFilters("BuildBlock_SendBuildBlockData",
                         {list, last.box_id, last.box_face, last.child_id});
  return list;
}

}  // namespace tovimar::logitow
