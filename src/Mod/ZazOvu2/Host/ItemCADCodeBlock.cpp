#include "Mod/ZazOvu2/Host/ItemCADCodeBlock.h"

#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"
#include "host/entities/EntityManager.h"

namespace tovimar::zazovu2 {

bool ItemCADCodeBlock::TryCreate(const host::ItemStack& stack, host::BlockPos pos) {
  if (stack.count <= 0 || !CanPlaceOnSide(pos)) return false;
  if (const auto& player = Use<host::EntityManager>().GetPlayer();
      player && !player->CanPlayerEdit(pos, stack.blockData, stack)) {
    return false;
  }
  host::Item* codeBlock = Use<host::ItemClient>().GetItem(host::block_id::kCodeBlock);
  if (!codeBlock) return false;
  // Every other field, such as a `zemCode` that the STL dialog handed over, passes on unchanged.
  host::ItemStack placed = stack;
  placed.id = host::block_id::kCodeBlock;
  placed.blockData = BlockDataFor(stack.blockData);
  placed.data.Set("langConfigFile", kLanguage);
  return codeBlock->TryCreate(placed, pos);
}

}  // namespace tovimar::zazovu2
