#pragma once

#include <string_view>

#include "host/items/Item.h"

namespace tovimar::host {

/// Places the block-model file that a stack's `tooltip` names as one whole model, an
/// EntityBlockModel standing on the block below, which can be moved, turned and scaled. The
/// block "PhysicsModel" uses it.
class ItemBlockModel : public Item {
 public:
  using Item::Item;

  /// False, and nothing is placed, when the stack names no file that exists.
  bool TryCreate(const ItemStack& stack, BlockPos pos) override;
  /// Stacks are alike when they name the same file.
  bool CompareItems(const ItemStack& left, const ItemStack& right) const override;
  /// Writes the file's blocks into the world in front of the player, beginning two cells ahead on
  /// the player's ground, as one step that can be undone. False when the file cannot be read or
  /// nothing could be written.
  bool UnpackIntoWorld(const ItemStack& stack, std::string_view filename) const;
};

}  // namespace tovimar::host
