#pragma once

#include <string_view>

#include "engine/core/Lifetime.h"
#include "host/items/Item.h"

namespace tovimar::common {

/// What sets one code-block item apart from another.
struct LanguageCodeBlock {
  /// The log's module tag.
  std::string_view modName;
  std::string_view blockName;
  std::string_view itemClass;
  /// Translated before it is shown.
  std::string_view text;
  std::string_view icon;
  std::string_view langConfigFile;
  std::string_view codeLanguageType;
  int blockId = 0;
  /// Added to the placement's data, in bits 8 to 15.
  int colour = 0;
  std::string_view registeredLine;
};

/// Places the host's code block with the item's language fields and colour: not from a stack of
/// none, nor where the player may not edit. The person's own stack is neither passed on nor
/// changed.
class LanguageCodeBlockItem : public host::Item {
 public:
  LanguageCodeBlockItem(int id, const LanguageCodeBlock& block) : Item(id), block_(block) {}

  bool TryCreate(const host::ItemStack& stack, host::BlockPos pos) override;

 private:
  const LanguageCodeBlock& block_;
};

/// Adds the block type, registering the item class as the host builds its table, and lists it in
/// the builder's "tool" and "character". `block` must outlive `owner`.
void RegisterLanguageCodeBlock(const LanguageCodeBlock& block, Lifetime& owner);
/// The same for an item class of the caller's own, which places the code block its own way.
void RegisterLanguageCodeBlock(const LanguageCodeBlock& block, Lifetime& owner,
                               host::ItemClient::Factory makeItem);

}  // namespace tovimar::common
