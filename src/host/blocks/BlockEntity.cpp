/*
 * Keeps a block's extra content as one xml node, whose class is fixed at construction and whose
 * text lies in a child element. SetCommand and LoadFromNode leave equal content alone; otherwise
 * they replace it and report the position to the BlockEngine, which marks the region for saving.
 */
#include "host/blocks/BlockEntity.h"

#include "engine/data/TableNotation.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Events.h"

namespace tovimar::host {
namespace {

constexpr char kCommandElement[] = "cmd";

}  // namespace

BlockEntity::BlockEntity(BlockPos pos, std::string_view entityClass)
    : pos_(pos), class_(entityClass), node_{.name = "entity", .attr = {{"class", entityClass}}} {}

Value BlockEntity::NodeWith(std::string command, Record attributes) {
  return xml::ToValue(
      {.name = "entity",
       .attr = std::move(attributes),
       .children = {{.name = kCommandElement, .children = {xml::Node::Text(std::move(command))}}}});
}

std::string BlockEntity::GetCommand() const {
  const xml::Node* command = node_.Child(kCommandElement);
  return command ? command->InnerText() : "";
}

void BlockEntity::SetCommand(std::string text) {
  if (text == GetCommand()) return;
  xml::Node* command = node_.Child(kCommandElement);
  if (!command) command = &node_.children.emplace_back(xml::Node{.name = kCommandElement});
  command->children = {xml::Node::Text(std::move(text))};
  Use<BlockEngine>().OnEntityChanged(pos_);
}

bool BlockEntity::LoadFromNode(const Value& saved) {
  std::optional<xml::Node> node = xml::FromValue(saved);
  if (!node || !node->IsElement()) return false;
  // The entity's own name and class replace the sent ones before the comparison, so loading cannot
  // turn it into another kind, and a node that differs only in these two counts as equal.
  node->name = node_.name;
  node->attr.Set("class", class_);
  if (*node == node_) return true;
  // A peer must not be able to send what would be saved but could not be loaded.
  if (!notation::Parse(notation::Write(xml::ToValue(*node)))) return false;
  node_ = *std::move(node);
  Use<BlockEngine>().OnEntityChanged(pos_);
  return true;
}

Value BlockEntity::GetDescriptionPacket() const {
  return Record{{"id", IsSign() ? kSignPacketId : kBlockPacketId},
                {"x", pos_.x},
                {"y", pos_.y},
                {"z", pos_.z},
                {"data", SaveToNode()}};
}

void BlockEntity::AnnounceEdit(bool isBegin) {
  // shared_from_this() needs an entity that a shared_ptr owns, as BlockEngine::MakeEntity creates
  // it.
  Use<Events>().DispatchEvent(kOnEditEntity,
                              Record{{"entity", shared_from_this()}, {"isBegin", isBegin}});
}

}  // namespace tovimar::host
