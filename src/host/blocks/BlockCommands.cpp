/*
 * Turns typed world commands into calls on the block engine, the selection, the hand and the undo
 * history. A handler reads its arguments from left to right off one CmdParser, so the order of the
 * parse calls is the order in which a person types. It returns the first parse error before it
 * changes anything.
 */
#include "engine/data/TableNotation.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockPages.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Translation.h"
#include "host/items/Inventory.h"
#include "host/view/SelectionManager.h"
#include "host/world/CommandTable.h"

namespace tovimar::host {
namespace {

/// A position, and after it perhaps "(dx dy dz)" for the step to the opposite corner.
Result<BlockBox> ParseBox(CmdParser& parser) {
  const auto corner = ParsePos(parser);
  if (!corner) return BadArguments();
  // Without a parenthesis the step stays zero, and the box is the single cell at the corner.
  std::optional<BlockPos> step = BlockPos();
  if (const std::string rest = parser.Rest(); rest.starts_with('(')) {
    const std::size_t end = rest.find(')');
    if (end == std::string::npos) return BadArguments();
    // The step is relative: "1 0 1 (2 0 3) 55" hands "2 0 3" to the inner parser and gives the box
    // from 1 0 1 to 3 0 4, which is 12 blocks.
    CmdParser inside(rest.substr(1, end - 1));
    step = ParsePos(inside);
    // The caller's parser restarts behind the bracket, so its next argument is the block.
    parser = CmdParser(rest.substr(end + 1));
  }
  if (!step) return BadArguments();
  const auto box = BlockBox::Between(*corner, *corner + *step);
  if (!box) return Error{L("范围太大，或超出了世界")};
  return *box;
}

/// "id-or-name[:data]"; "0" is no block.
Result<Block> ParseBlock(CmdParser& parser) {
  const std::vector<std::string> parts = text::Split(parser.ParseString().value_or(""), ":");
  // A missing data part counts as 0: "62" gives {62, 0} and "10:4095" gives {10, 4095}, while
  // "10:1:2" and "10:65536" are refused.
  const auto data = parts.size() == 2 ? text::ParseInteger(parts[1]) : 0;
  if (parts.empty() || parts.size() > 2 || parts[0].empty() || !data || *data < 0 ||
      *data >= Block::kLimit) {
    return BadArguments();
  }
  // BlockTypes::Find reads only ids from 1 up, so the empty block has to be answered before the
  // lookup.
  if (parts[0] == "0") return Block();
  const BlockType* type = Use<BlockTypes>().Find(parts[0]);
  if (!type) return Error{L("没有这种方块：{}", parts[0])};
  return Block{type->id, static_cast<int>(*data)};
}

/// An entity's saved form in table notation, or just its text.
Result<Value> ParseEntityData(const std::string& text) {
  if (text.starts_with('{')) return notation::Parse(text);
  // Empty text gives nil, which BlockEngine::SetBlock takes as "leave the entity's content alone".
  return text.empty() ? Value() : BlockEntity::NodeWith(text);
}

Result<> SetBlock(CmdParser& parser) {
  const auto box = ParseBox(parser);
  if (!box) return box.GetError();
  const auto block = ParseBlock(parser);
  if (!block) return block.GetError();
  const auto entityData = ParseEntityData(parser.Rest());
  if (!entityData) return entityData.GetError();

  BlockEngine& blocks = Use<BlockEngine>();
  bool whole = true;
  scene::ForEachCell(box->low, box->high, [&](BlockPos pos) {
    // The call stands left of `&&`, so it runs for the remaining cells too after one has failed.
    // Cells already written stay written when the command reports an error.
    whole = blocks.SetBlock(pos, *block, kNotifyNeighbours, *entityData) && whole;
  });
  return whole ? Result<>() : Error{L("世界中的方块太多了")};
}

Result<> Select(CmdParser& parser) {
  SelectionManager& selection = Use<SelectionManager>();
  if (parser.ParseOption() == "clear") {
    selection.DeselectAllBlock();
    return {};
  }
  const auto box = ParseBox(parser);
  if (!box) return box.GetError();
  selection.SelectBox(box->low, box->high);
  return {};
}

Result<> Activate(CmdParser& parser) {
  const auto pos = ParsePos(parser);
  if (!pos) return BadArguments();
  return Use<BlockEngine>().ActivateBlock(*pos) ? Result<>() : Error{L("那里没有可以触发的方块")};
}

Result<> Take(CmdParser& parser) {
  const auto block = ParseBlock(parser);
  if (!block) return block.GetError();
  const auto fields =
      parser.Rest().empty() ? Result<Value>(Value()) : notation::Parse(parser.Rest());
  if (!fields) return fields.GetError();
  Use<Inventory>().RightHand() = {block->id, block->data, fields->Fields()};
  return {};
}

Result<> ShowBlocks(CmdParser&) {
  BuilderPage::Toggle();
  return {};
}

Result<> Undo(CmdParser&) {
  return Use<UndoManager>().Undo() ? Result<>() : Error{L("没有可以撤销的操作")};
}

Result<> Redo(CmdParser&) {
  return Use<UndoManager>().Redo() ? Result<>() : Error{L("没有可以重做的操作")};
}

}  // namespace

void RegisterBlockCommands(Lifetime& owner) {
  RegisterInWorld(
      owner, {{"setblock", "x y z [(dx dy dz)] block[:data] [text]", "放置或清除方块", SetBlock},
              {"select", "x y z [(dx dy dz)] | -clear", "选择方块", Select},
              {"activate", "x y z", "触发拉杆、按钮或代码方块", Activate},
              {"take", "block[:data] [{field=value}]", "把物品拿到手中", Take},
              {"blocks", "", "打开方块列表", ShowBlocks},
              {"undo", "", "撤销", Undo},
              {"redo", "", "重做", Redo}});
}

}  // namespace tovimar::host
