#pragma once

#include "host/items/Item.h"

namespace tovimar::pyruntime {

/// The Python code block's item: it places the host's ordinary code block, set to Python, with the
/// colour 3 in the high byte of its data.
class ItemPyRuntimeCodeBlock : public host::Item {
 public:
  static constexpr int kBlockId = 10516;
  static constexpr int kColour = 0x0300;

  using Item::Item;

  /// Registers the class with the host under "ItemPyRuntimeCodeBlock".
  static void Register();

  bool TryCreate(const host::ItemStack& stack, host::BlockPos pos) override;
};

}  // namespace tovimar::pyruntime
