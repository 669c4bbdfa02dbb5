#pragma once

#include <array>
#include <cstddef>

#include "host/items/Item.h"

namespace tovimar::host {

/// The bar of items that the person chooses from: `Use<Inventory>()`. It starts with colours.
struct Inventory {
  static constexpr std::size_t kSlots = 9;

  Inventory();

  ItemStack& RightHand() { return slots[handIndex]; }

  std::array<ItemStack, kSlots> slots;
  std::size_t handIndex = 0;
};

}  // namespace tovimar::host
