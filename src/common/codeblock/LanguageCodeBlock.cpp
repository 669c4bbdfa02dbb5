#include "common/codeblock/LanguageCodeBlock.h"

#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"

namespace tovimar::common {

bool LanguageCodeBlockItem::TryCreate(const host::ItemStack& stack, host::BlockPos pos) {
  if (stack.count == 0) return false;
  // Whether the person may build at all is the edit context's question, before any item's.
  if (!CanPlaceOnSide(pos)) return false;
  host::Item* codeBlock = Use<host::ItemClient>().GetItem(host::block_id::kCodeBlock);
  if (!codeBlock) return false;
  // The given data is added to, not masked: that is what stored worlds hold.
  host::ItemStack preset{.id = host::block_id::kCodeBlock,
                         .blockData = stack.blockData + block_.colour};
  preset.data.Set("langConfigFile", std::string(block_.langConfigFile));
  preset.data.Set("codeLanguageType", std::string(block_.codeLanguageType));
  return codeBlock->TryCreate(preset, pos);
}

void RegisterLanguageCodeBlock(const LanguageCodeBlock& block, Lifetime& owner) {
  host::Filters& filters = host::GameLogic::GetFilters();
  owner.Keep(filters.AddFilter("block_types", [&block](Args arguments) {
    const auto document = arguments[0].AsObject<host::XmlDocument>();
    xml::Node* blocks = document ? xml::SelectFirst(document->root, "/blocks") : nullptr;
    if (!blocks) return arguments[0];
    Use<host::ItemClient>().RegisterItemClass(std::string(block.itemClass), [&block](int id) {
      return std::make_unique<LanguageCodeBlockItem>(id, block);
    });
    blocks->children.push_back(xml::Node{.name = "block",
                                         .attr = {{"name", std::string(block.blockName)},
                                                  {"id", block.blockId},
                                                  {"item_class", std::string(block.itemClass)},
                                                  {"text", L(std::string(block.text))},
                                                  {"icon", std::string(block.icon)}}});
    log::Info(block.modName, "{}", block.registeredLine);
    return arguments[0];
  }));
  owner.Keep(filters.AddFilter("block_list", [&block](Args arguments) {
    const auto document = arguments[0].AsObject<host::XmlDocument>();
    if (!document) return arguments[0];
    for (xml::Node* category : xml::Select(document->root, "/blocklist/category")) {
      const std::string name = category->attr["name"].TextOr();
      if (name != "tool" && name != "character") continue;
      category->children.push_back(
          xml::Node{.name = "block", .attr = {{"name", std::string(block.blockName)}}});
    }
    return arguments[0];
  }));
}

}  // namespace tovimar::common
