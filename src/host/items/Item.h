#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Text.h"
#include "engine/core/Value.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::host {

/// Something that a person holds. An item's id is that of its block type; 0 is an empty hand.
struct ItemStack {
  int id = 0;
  /// Of the block that it places.
  int blockData = 0;
  /// Named fields, such as a code block's `zemCode`.
  Record data;
  /// A stack of none places nothing.
  int count = 1;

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

 protected:
  /// The saved form of the entity that a new block starts with, or nil.
  virtual Value EntityDataFor(const ItemStack&) const { return {}; }

 private:
  int id_;
};

/// Places a code block that holds the stack's `zemCode`, `langConfigFile` and `codeLanguageType`.
class ItemCodeBlock : public Item {
 public:
  using Item::Item;
  ItemStack PickItemFromPosition(BlockPos pos) const override;

 protected:
  Value EntityDataFor(const ItemStack& stack) const override;
};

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
