#include "host/items/Inventory.h"

#include "host/blocks/BlockTypes.h"

namespace tovimar::host {

Inventory::Inventory() {
  constexpr std::array<int, kSlots> kColours = {0xE33, 0xF82, 0xFD2, 0x4B4, 0x2CD,
                                                0x38E, 0x94D, 0xFFF, 0x333};
  for (std::size_t i = 0; i < kSlots; ++i) slots[i] = {block_id::kColorBlock, kColours[i]};
}

}  // namespace tovimar::host
