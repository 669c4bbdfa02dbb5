/*
 * Fills the bar with coloured blocks and keeps the hand's item and its task in step, ending the
 * old task before the new one starts.
 */
#include "host/items/Inventory.h"

#include "host/blocks/BlockTypes.h"
#include "host/items/GameTask.h"

namespace tovimar::host {

Inventory::Inventory() {
  constexpr std::array<int, kSlots> kColours = {0xE33, 0xF82, 0xFD2, 0x4B4, 0x2CD,
                                                0x38E, 0x94D, 0xFFF, 0x333};
  for (std::size_t i = 0; i < kSlots; ++i) slots[i] = {block_id::kColorBlock, kColours[i]};
}

void Inventory::UpdateHand() {
  const Held now{handIndex, RightHand().id};
  // A task that ended with the world is run again with the next one.
  const bool taskGone = task_ && !task_->IsRunning();
  // Only slot and id are compared, so a change of a stack's data alone keeps the task.
  if (held_ == now && !taskGone) return;
  ItemClient& items = Use<ItemClient>();
  if (held_ && held_ != now) {
    if (Item* before = items.GetItem(held_->id)) before->OnDeSelect();
  }
  if (const auto task = std::exchange(task_, nullptr); task && task->IsRunning()) {
    task->SetFinished();
  }
  // False when only the task had ended: the item then gets a new task without another OnSelect.
  const bool selecting = held_ != now;
  held_ = now;
  Item* item = items.GetItem(now.id);
  if (!item) return;
  if (selecting) item->OnSelect(RightHand());
  task_ = item->CreateTask(RightHand());
  if (task_) task_->Run();
}

}  // namespace tovimar::host
