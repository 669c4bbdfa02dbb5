/*
 * Reads and writes block models as a list of rows in table notation inside a small XML document.
 * Load hands the file's text to Parse, which gets the rows through ParseBlocks and ParseRows and
 * the scaling flag from the root's attribute. ParseRows gives up at the first bad row, so a caller
 * gets either the full list or an error.
 */
#include "common/models/blocks/BlockFile.h"

#include <iterator>

#include <fmt/format.h>

#include "common/models/blocks/BlockGrid.h"
#include "engine/core/Fields.h"
#include "engine/data/Limits.h"
#include "engine/data/TableNotation.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"

namespace tovimar::common {
namespace {

constexpr int kBlue = 0x00f;
/// Keeps the difference of any two coordinates within an int.
constexpr int kMaxCoordinate = 1'000'000'000;

// Items 1 to 3 are the position, then id, data and content. Only the position is required: an id
// or data that does not read as an integer is left absent, while a bad or too distant coordinate
// rejects the row.
std::optional<BlockRow> ReadRow(const Value& fields) {
  const auto integer = [&](std::size_t number) {
    return FromValue<int>(notation::Item(fields, number));
  };
  BlockRow row{
      .blockId = integer(4), .blockData = integer(5), .blockContent = notation::Item(fields, 6)};
  for (int axis = 0; axis < 3; ++axis) {
    const auto coordinate = integer(axis + 1);
    if (!coordinate || *coordinate < -kMaxCoordinate || *coordinate > kMaxCoordinate) {
      return std::nullopt;
    }
    row.pos[axis] = *coordinate;
  }
  return row;
}

/// The fields after one that is absent are written with their numbers.
void AppendRow(std::string& text, const BlockRow& row) {
  const auto out = std::back_inserter(text);
  fmt::format_to(out, "{{{},{},{}", row.pos.x, row.pos.y, row.pos.z);
  int number = 3;
  bool positional = true;
  for (const Value& field : {Value(row.blockId), Value(row.blockData), row.blockContent}) {
    ++number;
    // Once a field is absent this stays false for the rest of the row, since later values no
    // longer stand at their own place. A row at 1, 2, 3 without id but with data 5 becomes
    // {1,2,3,[5]=5}.
    positional = positional && !field.IsNil();
    if (field.IsNil()) continue;
    text += positional ? "," : fmt::format(",[{}]=", number);
    text += notation::Write(field);
  }
  text += "},";
}

bool ParseHeader(const xml::Node& document) {
  const xml::Node* root = document.Child();
  // Scaling is on unless the attribute is one of these two spellings, and also for a document
  // without a root.
  return !root || (root->attr["auto_scale"] != "false" && root->attr["auto_scale"] != "False");
}

Result<std::vector<BlockRow>> ParseBlocks(const xml::Node& document) {
  const xml::Node* blocks = xml::SelectFirst(document, "/kx:blocktemplate/kx:blocks");
  // Only the first child's text is read below, so an element without children must be turned away
  // before front().
  if (!blocks || blocks->children.empty()) return Fail("it has no list of blocks");
  return ParseRows(blocks->children.front().text);
}

}  // namespace

Result<BlockFile> BlockFile::Parse(std::string_view text) {
  const auto document = xml::Parse(text);
  if (!document) return document.GetError();
  auto rows = ParseBlocks(*document);
  if (!rows) return rows.GetError();
  return BlockFile{*std::move(rows), ParseHeader(*document)};
}

Result<BlockFile> BlockFile::Load(const fs::Path& path) {
  const auto text = fs::ReadFile(path, kMaxDocumentBytes);
  if (!text) return text.GetError();
  auto file = Parse(*text);
  if (!file) return Fail("{} is not a block model: {}", path.string(), file.Message());
  return file;
}

Result<std::vector<BlockRow>> ParseRows(std::string_view notation) {
  const auto list = notation::Parse(notation);
  if (!list) return list.GetError();
  if (!list->IsList()) return Fail("its blocks are not a list");

  std::vector<BlockRow> rows;
  rows.reserve(list->Items().size());
  for (const Value& fields : list->Items()) {
    auto row = ReadRow(fields);
    // Each earlier row was kept, so the count plus one is this row's number in the list, from 1.
    if (!row) return Fail("row {} has no position", rows.size() + 1);
    rows.push_back(*std::move(row));
  }
  // The subtraction inside Around cannot overflow, as ReadRow has bounded the coordinates: the
  // longest possible side is 2,000,000,001.
  if (BlockFrame::Around(rows).LongestSide() > CellIndex::kMaxSide) {
    return Fail("it is more than {} blocks long", CellIndex::kMaxSide);
  }
  return rows;
}

std::string WriteRows(std::span<const BlockRow> rows) {
  std::string text = "{";
  for (const BlockRow& row : rows) AppendRow(text, row);
  return text += '}';
}

std::string ToPlainBlockFile(std::span<const BlockRow> rows) {
  std::string text = "<kx:blocktemplate>\n<kx:blocks>\n{\n";
  for (const BlockRow& row : rows) {
    const int id = row.blockId.value_or(kColorBlockId);
    // Blue is given only with the colour block's id; another block without data gets 0.
    fmt::format_to(std::back_inserter(text), "  {{{},{},{},{},{}}},\n", row.pos.x, row.pos.y,
                   row.pos.z, id, row.blockData.value_or(id == kColorBlockId ? kBlue : 0));
  }
  return text += "}\n</kx:blocks>\n</kx:blocktemplate>";
}

std::string ToCompactBlockFile(std::span<const BlockRow> rows) {
  const xml::Node blocks{.name = "kx:blocks", .children = {xml::Node::Text(WriteRows(rows))}};
  return xml::Write({.name = "kx:blocktemplate", .children = {blocks}}, {.indent = true});
}

}  // namespace tovimar::common
