/*
 * Opens two pages over the world and wires up their handlers: one edits the text of a block
 * entity, the other puts a chosen block into the hand. Values flow into a page when it opens and
 * come back through its handlers. Mods take part through filters, which can change the address of
 * the code editor or the window of the chooser, and which get the code editor's page once it is
 * ready.
 */
#include "host/blocks/BlockPages.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/gui/Color.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/items/Inventory.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"

namespace tovimar::host {
namespace {

Value ChoiceRow(const BlockType& type, int data) {
  return Record{{"id", type.id},
                {"data", data},
                {"text", type.text},
                {"color", gui::Color::Rgb(type.GetBlockColorByData(data)).ToString()}};
}

/// Twelve hues in three shades, then the greys.
List ColourRows(const BlockType& colourBlock) {
  // Each number is the data of a colour block, with four bits a channel. GetBlockColorByData
  // widens it for display, so 0xF82 is shown as FF8822.
  constexpr std::array kColours = {
      0xF99, 0xFB8, 0xFE9, 0xDF9, 0xAE9, 0x9EC, 0x9EF, 0x9CF, 0xAAF, 0xC9F, 0xF9E, 0xFAC,
      0xE33, 0xF82, 0xFD2, 0xAD3, 0x4B4, 0x2B8, 0x2CD, 0x38E, 0x55D, 0x94D, 0xD4C, 0xE58,
      0x922, 0x952, 0x982, 0x682, 0x262, 0x165, 0x178, 0x249, 0x338, 0x528, 0x827, 0x935,
      0xFFF, 0xEEE, 0xDDD, 0xBBB, 0xAAA, 0x999, 0x777, 0x666, 0x555, 0x333, 0x222, 0x000};
  List rows;
  for (const int colour : kColours) rows.push_back(ChoiceRow(colourBlock, colour));
  return rows;
}

}  // namespace

void BlockEditorPage::Show(const std::shared_ptr<BlockEntity>& entity) {
  const int blockId = Use<BlockEngine>().GetBlockId(entity->GetBlockPos());
  const BlockType* type = Use<BlockTypes>().Get(blockId);
  constexpr char kEditorUrl[] = "host/BlockEditor.html";
  const bool isCode = blockId == block_id::kCodeBlock;
  // The filter is asked for code blocks only, and an answer that is not text falls back to the
  // built-in page.
  const std::string url =
      isCode ? ApplyFilters("CodeBlockUIUrl", {kEditorUrl}).TextOr(kEditorUrl) : kEditorUrl;
  const auto page = Use<Game>().ShowWorldPage(PageParams::Centered(url, kPageName, 640, 420));
  page->SetValues({{"title", type ? type->text : ""},
                   {"text", entity->GetCommand()},
                   {"runnable", blockId == block_id::kCodeBlock}});
  page->Focus("text");

  // The two events enclose the write, so listeners see the old text at the first and the new text
  // at the second. The captured pointer keeps the entity alive even if its block is replaced while
  // the page is open.
  const auto save = [page, entity] {
    entity->BeginEdit();
    entity->SetCommand(page->GetText("text"));
    entity->EndEdit();
    page->CloseWindow();
  };
  page->On("save", save);
  // Saving comes first, so that the code which runs is the text on the page.
  page->On("run", [save, entity] {
    save();
    Use<BlockEngine>().ActivateBlock(entity->GetBlockPos());
  });
  // Comes last, so that a filter receives a page whose values and handlers are in place.
  if (isCode) ApplyFilters("CodeBlockEditorOpened", {Value(page), Value(entity)});
}

void BuilderPage::Toggle() {
  if (ClosePage(kPageName)) return;
  // Asked for by a key over the world, the chooser stands above the panels that lie over the
  // world, such as a mod's, which would cover its colours in part on a small screen.
  int floor = 0;
  for (const auto& open : Use<PageManager>().Pages()) {
    const int z = open->Params().zOrder;
    // Open pages at 3 and 10, both under the dialog layer, give a floor of 11. Dialogs and pages
    // on negative layers do not count.
    if (open->IsOpen() && z >= 0 && z < kDialogLayer) floor = std::max(floor, z + 1);
  }
  // A mod may give the chooser its own window record, such as a shade over what it covers.
  PageParams params = PageParams::Centered("host/Builder.html", kPageName, 640, 480);
  if (const Value record = ApplyFilters("BuilderPage.PageParams");
      record.IsRecord() && record["url"].IsString()) {
    params = ParamsOfWindowRecord(record, std::move(params));
    // The name stays fixed whatever the record says, because the next Toggle finds the page by it.
    params.name = kPageName;
  }
  std::shared_ptr<Page> page;
  // The function refers to local variables, and `page` is used right below, so this relies on
  // OpenAbove calling it before it returns.
  Use<PageManager>().OpenAbove(
      floor, [&page, &params] { page = Use<Game>().ShowWorldPage(std::move(params)); });
  BlockTypes& types = Use<BlockTypes>();
  List blocks;
  for (const auto& category : types.GetBuilderList()) {
    for (const BlockType* type : category.types) {
      // A block coloured by its data is offered in white, as data 0 would make it black.
      blocks.push_back(ChoiceRow(*type, type->colorData ? 0xFFF : 0));
    }
  }
  page->SetValue("blocks", std::move(blocks));
  if (const BlockType* colour = types.Get(block_id::kColorBlock)) {
    page->SetValue("colors", ColourRows(*colour));
  }
  page->On("take", [page](Args arguments) {
    // An argument that is no number becomes 0, and id 0 is the empty block.
    Use<Inventory>().RightHand() = {FromValue<int>(arguments[0]).value_or(0),
                                    FromValue<int>(arguments[1]).value_or(0)};
    page->CloseWindow();
  });
}

}  // namespace tovimar::host
