/*
 * Turns a language-specific item into the host's one code block, carrying the language settings as
 * item data. Registration hands the host a block type whose onAdd registers the item class and its
 * factory. Items made by the default factory then place blocks through TryCreate, which checks the
 * placement and delegates to the host's own code-block item. The factory, the items and onAdd all
 * refer to the caller's LanguageCodeBlock instead of copying it.
 */
#include "common/codeblock/LanguageCodeBlock.h"

#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"

namespace tovimar::common {

bool LanguageCodeBlockItem::TryCreate(const host::ItemStack& stack, host::BlockPos pos) {
  if (stack.count == 0) return false;
  // Without a player the edit check is skipped, and the other checks still apply.
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (player && !player->CanPlayerEdit(pos, stack.blockData, stack)) return false;
  if (!CanPlaceOnSide(pos)) return false;
  host::Item* codeBlock = Use<host::ItemClient>().GetItem(host::block_id::kCodeBlock);
  if (!codeBlock) return false;
  // The given data is added to, not masked: that is what stored worlds hold.
  host::ItemStack preset{.id = host::block_id::kCodeBlock,
                         .blockData = stack.blockData + block_.colour};
  // These fields go into a fresh stack, so data on the given stack does not reach the placed
  // block.
  preset.data.Set("langConfigFile", std::string(block_.langConfigFile));
  preset.data.Set("codeLanguageType", std::string(block_.codeLanguageType));
  return codeBlock->TryCreate(preset, pos);
}

void RegisterLanguageCodeBlock(const LanguageCodeBlock& block, Lifetime& owner) {
  // Captures the caller's object by reference; each item keeps that reference too.
  RegisterLanguageCodeBlock(block, owner, [&block](int id) {
    return std::make_unique<LanguageCodeBlockItem>(id, block);
  });
}

void RegisterLanguageCodeBlock(const LanguageCodeBlock& block, Lifetime& owner,
                               host::ItemClient::Factory makeItem) {
  host::AddModBlock({.attributes = {{"name", std::string(block.blockName)},
                                    {"id", block.blockId},
                                    {"item_class", std::string(block.itemClass)},
                                    {"text", L(std::string(block.text))},
                                    {"icon", std::string(block.icon)}},
                     .categories = {"tool", "character"},
                     .onAdd =
                         [&block, makeItem = std::move(makeItem)] {
                           // makeItem is passed without being moved out, so the factory is still
                           // there if onAdd runs again.
                           Use<host::ItemClient>().RegisterItemClass(std::string(block.itemClass),
                                                                     makeItem);
                           log::Info(block.modName, "{}", block.registeredLine);
                         }},
                    owner);
}

}  // namespace tovimar::common
