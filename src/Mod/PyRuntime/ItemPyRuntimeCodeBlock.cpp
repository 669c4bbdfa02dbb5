#include "Mod/PyRuntime/ItemPyRuntimeCodeBlock.h"

#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"

namespace tovimar::pyruntime {

void ItemPyRuntimeCodeBlock::Register() {
  Use<host::ItemClient>().RegisterItemClass("ItemPyRuntimeCodeBlock", [](int id) {
    return std::make_unique<ItemPyRuntimeCodeBlock>(id);
  });
}

bool ItemPyRuntimeCodeBlock::TryCreate(const host::ItemStack& stack, host::BlockPos pos) {
  // Whether the person may build at all is the edit context's question, before any item's.
  if (!CanPlaceOnSide(pos)) return false;
  host::Item* codeBlock = Use<host::ItemClient>().GetItem(host::block_id::kCodeBlock);
  if (!codeBlock) return false;
  // The given data is added to, not masked: that is what stored worlds hold.
  host::ItemStack preset{.id = host::block_id::kCodeBlock, .blockData = stack.blockData + kColour};
  preset.data.Set("langConfigFile", "zem");
  preset.data.Set("codeLanguageType", "python");
  return codeBlock->TryCreate(preset, pos);
}

}  // namespace tovimar::pyruntime
