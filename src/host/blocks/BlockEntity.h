#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/data/Xml.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::host {

/// Fired before and after a person changes a block entity, with `entity` and `isBegin`.
inline constexpr std::string_view kOnEditEntity = "OnEditEntity";

/// What a block holds beyond its id and data: a sign's text, a code block's code, a bone's name.
/// The BlockEngine makes and drops it with its block.
class BlockEntity : public Object, public std::enable_shared_from_this<BlockEntity> {
 public:
  /// The `id` of a description packet.
  static constexpr int kSignPacketId = 130;
  static constexpr int kBlockPacketId = 131;

  BlockEntity(BlockPos pos, std::string_view entityClass);

  /// A saved form that holds just this.
  static Value NodeWith(std::string command, Record attributes = {});

  BlockPos GetBlockPos() const { return pos_; }
  bool IsSign() const { return class_ == "EntitySign"; }
  /// Its text names a model file.
  bool IsBlockModel() const { return class_ == "EntityBlockModel"; }

  /// The text or the code.
  std::string GetCommand() const;
  void SetCommand(std::string text);
  const Value& GetAttribute(std::string_view name) const { return node_.attr[name]; }

  /// The saved form, as xml::ToValue gives it. The command is the text of its child "cmd".
  Value SaveToNode() const { return xml::ToValue(node_); }
  /// False, and nothing changes, for a value that is no such node.
  bool LoadFromNode(const Value& node);

  /// A record of `id`, `x`, `y`, `z` and `data`, for a peer's OnUpdateFromPacket.
  Value GetDescriptionPacket() const;
  void OnUpdateFromPacket(const Value& packet) { LoadFromNode(packet["data"]); }

  void BeginEdit() { AnnounceEdit(true); }
  void EndEdit() { AnnounceEdit(false); }

 private:
  void AnnounceEdit(bool isBegin);

  BlockPos pos_;
  std::string class_;
  xml::Node node_;
};

}  // namespace tovimar::host
