#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "host/items/Item.h"

namespace tovimar::host {

/// The bar of items that the person chooses from: `Use<Inventory>()`. It starts with colours.
struct Inventory {
  static constexpr std::size_t kSlots = 9;
  static constexpr std::size_t kChestSlots = 27;

  Inventory();

  ItemStack& RightHand() { return slots[handIndex]; }

  /// Tells the items when another slot or item comes into the hand (OnDeSelect, OnSelect) and
  /// runs the task of the one in the hand. The host calls it every frame while a world is open.
  void UpdateHand();
  /// The task of the item in the hand, or null.
  const std::shared_ptr<GameTask>& GetHandTask() const { return task_; }

  std::array<ItemStack, kSlots> slots;
  /// Stacks kept aside, empty at the start.
  std::array<ItemStack, kChestSlots> chest{};
  std::size_t handIndex = 0;

 private:
  struct Held {
    std::size_t slot = 0;
    int id = 0;
    bool operator==(const Held&) const = default;
  };

  std::optional<Held> held_;
  std::shared_ptr<GameTask> task_;
};

}  // namespace tovimar::host
