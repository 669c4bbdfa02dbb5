/*
 * Places, picks and draws blocks for the stacks that a person holds. CreateBlock asks ItemClient
 * for the item of an id, whose TryCreate by default checks the cell and puts one step through
 * UndoManager. ItemClient makes each item on first use, by the class that its block type names,
 * and a subclass can change what data goes along.
 */
#include "host/items/Item.h"

#include <algorithm>
#include <array>

#include "engine/gui/Painter.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/blocks/UndoManager.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/items/ItemBlockModel.h"
#include "host/view/Hud.h"

namespace tovimar::host {
namespace {

constexpr char kCodeField[] = "zemCode";
constexpr std::array kLanguageFields = {"langConfigFile", "codeLanguageType"};

/// Whether a solid block there would shut an entity in. A placed block model shares its cells.
bool IsOccupied(BlockPos pos) {
  // Shrunk by 0.01, so that an entity that only touches the cell, such as one standing on top of
  // it, does not count.
  const math::Box inside = scene::Grown(scene::BoxOf(pos), -0.01);
  return std::ranges::any_of(Use<EntityManager>().GetEntities(), [&](const auto& entity) {
    return entity->IsVisible() && entity->KeepsBlocksOut() &&
           entity->GetBounds().Intersects(inside);
  });
}

}  // namespace

bool Item::CanPlaceOnSide(BlockPos pos) const {
  const BlockType* type = Use<BlockTypes>().Get(id_);
  if (!type || Use<BlockEngine>().GetBlockId(pos) != 0) return false;
  // Only a solid block is tested against entities; one that is not solid may share a cell with a
  // player.
  return !type->solid || !IsOccupied(pos);
}

bool Item::TryCreate(const ItemStack& stack, BlockPos pos) {
  if (!CanPlaceOnSide(pos)) return false;
  return Use<UndoManager>().Apply({{pos, {id_, stack.blockData}, EntityDataFor(stack)}});
}

ItemStack Item::PickItemFromPosition(BlockPos pos) const {
  return {id_, Use<BlockEngine>().GetBlockData(pos)};
}

bool Item::CompareItems(const ItemStack& left, const ItemStack& right) const {
  return left.id == right.id && left.blockData == right.blockData;
}

void Item::DrawIcon(gui::Painter& painter, double width, double height,
                    const ItemStack* stack) const {
  const BlockType* type = Use<BlockTypes>().Get(id_);
  if (!type) return;
  const gui::Rect whole{0, 0, width, height};
  if (!type->icon.empty()) {
    // The pen tints a texture.
    painter.SetPen(gui::kWhite);
    return painter.DrawTexture(whole.Grown(-4), type->icon);
  }
  PaintBlockIcon(painter, whole.Center(), type->GetBlockColorByData(stack ? stack->blockData : 0));
}

// Copies the same fields that EntityDataFor writes, so a picked code block can be placed again
// with its code and language. Without an entity there, the stack has id and data only.
ItemStack ItemCodeBlock::PickItemFromPosition(BlockPos pos) const {
  ItemStack stack = Item::PickItemFromPosition(pos);
  if (const auto entity = Use<BlockEngine>().GetBlockEntity(pos)) {
    stack.data.Set(kCodeField, entity->GetCommand());
    for (const char* field : kLanguageFields) stack.data.Set(field, entity->GetAttribute(field));
  }
  return stack;
}

Value ItemCodeBlock::EntityDataFor(const ItemStack& stack) const {
  Record attributes;
  for (const char* field : kLanguageFields) attributes.Set(field, stack.data[field].ToText());
  return BlockEntity::NodeWith(stack.data[kCodeField].TextOr(), std::move(attributes));
}

bool CreateBlock(const CreateBlockTask& task) {
  Item* item = Use<ItemClient>().GetItem(task.blockId);
  if (!item || !item->TryCreate(task.itemStack, task.pos)) return false;
  ApplyFilters("user_event_stat", {"block", fmt::format("create:{}", task.blockId), 1});
  return true;
}

ItemClient::ItemClient() {
  RegisterItemClass("ItemCodeBlock", [](int id) { return std::make_unique<ItemCodeBlock>(id); });
  RegisterItemClass("ItemBlockModel", [](int id) { return std::make_unique<ItemBlockModel>(id); });
}

// A later class of the same name replaces the earlier one, but items already made keep theirs.
void ItemClient::RegisterItemClass(std::string name, Factory make) {
  classes_.insert_or_assign(std::move(name), std::move(make));
}

Item* ItemClient::GetItem(int id) {
  const BlockType* type = Use<BlockTypes>().Get(id);
  if (!type) return nullptr;
  // Looked up after the type check, so an unknown id leaves no empty entry. The pointer handed out
  // stays good while the map grows, since the item has its own place on the heap.
  std::unique_ptr<Item>& item = items_[id];
  if (!item) {
    const auto found = classes_.find(type->itemClass);
    // A class name that is not registered gives a plain Item.
    item = found == classes_.end() ? std::make_unique<Item>(id) : found->second(id);
  }
  return item.get();
}

}  // namespace tovimar::host
