#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Text.h"
#include "engine/core/Value.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::gui {
class Painter;
}

namespace tovimar::host {

class GameTask;

/// Something that a person holds. An item's id is that of its block type; 0 is an empty hand.
struct ItemStack {
  int id = 0;
  /// Of the block that it places.
  int blockData = 0;
  /// Named fields, such as a code block's `zemCode`.
  Record data;
  /// A stack of none places nothing.
  int count = 1;

  const Value& GetDataField(std::string_view name) const { return data[name]; }
  void SetDataField(std::string name, Value value) { data.Set(std::move(name), std::move(value)); }
  /// The name that a stack holds for people and items, such as a model file's: the field
  /// `tooltip`.
  std::string GetTooltip() const { return GetDataField("tooltip").TextOr(); }
  void SetTooltip(std::string tooltip) { SetDataField("tooltip", std::move(tooltip)); }

  bool operator==(const ItemStack&) const = default;
};

/// How the stacks of one id behave. A block type names a subclass by its `item_class`.
class Item {
 public:
  explicit Item(int id) : id_(id) {}
  virtual ~Item() = default;

  int GetId() const { return id_; }

  /// Places the block, as a step that can be undone, where nothing else is and nobody stands.
  virtual bool TryCreate(const ItemStack& stack, BlockPos pos);
  /// Whether TryCreate may place this item's block there.
  bool CanPlaceOnSide(BlockPos pos) const;
  /// A stack that would place a block like the one there.
  virtual ItemStack PickItemFromPosition(BlockPos pos) const;
  /// Whether two stacks are the same item; by default of one id and data.
  virtual bool CompareItems(const ItemStack& left, const ItemStack& right) const;

  /// When the stack comes into the hand, and when it leaves it.
  virtual void OnSelect(const ItemStack&) {}
  virtual void OnDeSelect() {}
  /// When the person clicks the slot of the stack that is in the hand already.
  virtual void OnClickInHand(const ItemStack&) {}
  /// What runs while the stack is in the hand: the host runs it on selecting and finishes it on
  /// deselecting. Null for none.
  virtual std::shared_ptr<GameTask> CreateTask(const ItemStack&) { return nullptr; }

  /// Whether the item bar calls DrawIcon for it, in place of its plain cube.
  bool IsOwnerDrawIcon() const { return ownerDrawIcon_; }
  /// Paints the icon into (0, 0, width, height) of `painter`; `stack` may be null. By default the
  /// block type's colour.
  virtual void DrawIcon(gui::Painter& painter, double width, double height,
                        const ItemStack* stack) const;

 protected:
  /// The saved form of the entity that a new block starts with, or nil.
  virtual Value EntityDataFor(const ItemStack&) const { return {}; }
  void SetOwnerDrawIcon(bool ownerDraw) { ownerDrawIcon_ = ownerDraw; }

 private:
  int id_;
  bool ownerDrawIcon_ = false;
};

/// Places a code block that holds the stack's `zemCode`, `langConfigFile` and `codeLanguageType`.
class ItemCodeBlock : public Item {
 public:
  using Item::Item;
  ItemStack PickItemFromPosition(BlockPos pos) const override;

 protected:
  Value EntityDataFor(const ItemStack& stack) const override;
};

/// What the person places with a click: the block `blockId` at a cell, from a stack.
struct CreateBlockTask {
  BlockPos pos;
  /// The player who places it, if one does.
  std::shared_ptr<Object> entityPlayer;
  ItemStack itemStack;
  int blockId = 0;
};
/// Places it through the item of `blockId` and counts it for the statistics. False when nothing was
/// placed.
bool CreateBlock(const CreateBlockTask& task);

/// The one Item of each id: `Use<ItemClient>()`.
class ItemClient {
 public:
  using Factory = std::function<std::unique_ptr<Item>(int id)>;

  ItemClient();

  void RegisterItemClass(std::string name, Factory make);
  /// Null for an id without a block type.
  Item* GetItem(int id);

 private:
  StringMap<Factory> classes_;
  std::map<int, std::unique_ptr<Item>> items_;
};

}  // namespace tovimar::host
