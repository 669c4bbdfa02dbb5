/*
 * Builds the two block sets that editors offer, and holds the small builders with which the groups
 * write their definitions. Statement, Value and Arg make the parts, and Fill puts field texts into
 * script templates. Both sets are made together on first use: FileSet walks the groups, gives each
 * definition the name and colour of its category and lists its type there. The definitions are
 * shared, so the sets differ only in their lists.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"

#include <map>

namespace tovimar::ruz::blockly {
namespace blocks {

// Scans the format once, so a "%s" inside a part is copied as text and not replaced. When the
// parts run out, the rest of the format is copied as it stands, markers included; surplus parts
// are dropped. For example, "(%s) %s (%s)" with "1", "+" and "2" gives "(1) + (2)".
std::string Fill(std::string_view format, std::initializer_list<std::string> parts) {
  std::string out;
  auto part = parts.begin();
  std::size_t at = 0;
  while (at < format.size()) {
    const std::size_t found = format.find("%s", at);
    if (found == std::string_view::npos || part == parts.end()) {
      out += format.substr(at);
      break;
    }
    out += format.substr(at, found - at);
    out += *part++;
    at = found + 2;
  }
  return out;
}

// The result has no generator yet; the caller sets ToZEM before sharing the definition. The same
// holds for Value.
BlockDefinition Statement(std::string type, std::string message, std::vector<BlockArgument> args) {
  BlockDefinition definition{.type = std::move(type)};
  definition.previousStatement = BlockConnectionCheck{};
  definition.nextStatement = BlockConnectionCheck{};
  definition.messages.push_back({std::move(message), std::move(args)});
  return definition;
}

BlockDefinition Value(std::string type, std::string message, std::vector<BlockArgument> args) {
  BlockDefinition definition{.type = std::move(type)};
  definition.output = BlockConnectionCheck{};
  definition.messages.push_back({std::move(message), std::move(args)});
  return definition;
}

BlockArgument Arg(std::string name, std::string type, std::string text) {
  return {.name = std::move(name), .type = std::move(type), .text = std::move(text)};
}

}  // namespace blocks

namespace {

struct CategoryLook {
  const char* name;
  const char* color;
};

constexpr CategoryLook kCategories[] = {{"数据", "#0078d7"},
                                        {"运算", "#7abb55"},
                                        {"控制", "#764bcc"},
                                        {"事件", "#d83b01"},
                                        {"辅助", "#8f6d40"}};

/// Files the groups under the categories. The definitions are shared by both sets, and filing
/// gives them the same name and colour whichever set is made first.
BlockSet FileSet() {
  BlockSet set;
  // Holds indices rather than pointers, because the category list may move its items while it
  // grows.
  std::map<std::string, std::size_t, std::less<>> byName;
  for (const CategoryLook& category : kCategories) {
    byName[category.name] = set.categories.size();
    set.categories.push_back({.name = category.name, .color = category.color});
  }
  const std::pair<const Definitions*, const char*> filing[] = {
      {&blocks::Var(), "数据"},     {&blocks::Data(), "数据"},  {&blocks::Math(), "运算"},
      {&blocks::Control(), "控制"}, {&blocks::Event(), "事件"}, {&blocks::Log(), "辅助"},
      {&blocks::Helper(), "辅助"}};
  for (const auto& [group, categoryName] : filing) {
    for (const auto& definition : *group) {
      if (const auto found = byName.find(categoryName); found != byName.end()) {
        BlockCategory& category = set.categories[found->second];
        // Overwrites what the group set itself, such as the category "Log" of the log blocks.
        definition->color = category.color;
        definition->category = category.name;
        category.blocktypes.push_back(definition->type);
      }
      set.blocks.push_back(definition);
    }
  }
  return set;
}

/// Both sets at once, so that the shared definitions are filed by one thread only.
const std::pair<BlockSet, BlockSet>& Sets() {
  static const std::pair<BlockSet, BlockSet> sets{FileSet(), FileSet()};
  return sets;
}

}  // namespace

const BlockSet& Blocks() { return Sets().first; }

const BlockSet& VueBlocks() { return Sets().second; }

}  // namespace tovimar::ruz::blockly
