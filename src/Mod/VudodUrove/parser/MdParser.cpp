/*
 * Reads the text line by line and gathers fields into one open block, which the next heading
 * closes and files. GetType sorts each line, GetKeyVal splits the fields, and AddBlock puts the
 * finished record among the categories or the items. The last block is filed after the loop, as no
 * heading follows it.
 */
#include "Mod/VudodUrove/parser/MdParser.h"

#include <string>
#include <utility>

#include "engine/core/Text.h"

namespace tovimar::vudod::MdParser {
namespace {

enum class LineType { Plain, Tree, Items, Key };

/// The kind of a line, and what follows its marker.
std::pair<LineType, std::string_view> GetType(std::string_view line) {
  // The blank in each marker keeps them apart: "### x" does not start with "## ", as its third
  // character is '#'.
  constexpr std::pair<LineType, std::string_view> kMarkers[] = {
      {LineType::Tree, "## "}, {LineType::Items, "### "}, {LineType::Key, "- "}};
  for (const auto& [type, marker] : kMarkers) {
    if (line.starts_with(marker)) return {type, line.substr(marker.size())};
  }
  return {LineType::Plain, line};
}

std::pair<std::string, std::string> GetKeyVal(std::string_view content) {
  std::vector<std::string> pieces = text::Words(text::ReplaceAll(content, " ", ""), ":");
  // Makes sure that both pieces exist: "a" gets an empty value, and "a:b:c" gives a and b.
  pieces.resize(2);
  return {std::move(pieces[0]), std::move(pieces[1])};
}

struct Block {
  LineType heading = LineType::Plain;
  Record fields;
};

void AddBlock(Document& document, Block block) {
  // Fields above the first heading sit in a Plain block, which matches neither case and is
  // dropped.
  if (block.heading == LineType::Items) {
    document.items.push_back(std::move(block.fields));
  } else if (block.heading == LineType::Tree) {
    if (const auto name = block.fields["name"].ToText())
      document.tree.Set(*name, std::move(block.fields));
  }
}

}  // namespace

Document MdToTable(std::string_view data) {
  Document document;
  Block block;
  const std::vector<std::string> lines = text::Words(data, "\r\n");
  for (const std::string& line : lines) {
    const auto [type, content] = GetType(line);
    if (type == LineType::Key) {
      auto [key, value] = GetKeyVal(content);
      block.fields.Set(key, std::move(value));
    } else if (type != LineType::Plain && &line != &lines.back()) {
      // A heading on the last line opens nothing.
      AddBlock(document, std::exchange(block, Block{type, Record{{"displayName", content}}}));
    }
  }
  AddBlock(document, std::move(block));
  return document;
}

}  // namespace tovimar::vudod::MdParser
