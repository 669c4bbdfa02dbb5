#pragma once

#include "host/items/Item.h"

namespace tovimar::zazovu2 {

/// The CAD code block's item: it places the host's ordinary code block, set to the language
/// "zem_cad", with the colour 8 in the high byte of its data.
class ItemCADCodeBlock : public host::Item {
 public:
  static constexpr int kBlockId = 10513;
  static constexpr int kColour = 0x0800;
  static constexpr char kLanguage[] = "zem_cad";

  using Item::Item;

  /// The data of the code block that a stack with `data` places: its low byte and the colour.
  static int BlockDataFor(int data) { return (data & 0xff) + kColour; }

  bool TryCreate(const host::ItemStack& stack, host::BlockPos pos) override;
};

}  // namespace tovimar::zazovu2
