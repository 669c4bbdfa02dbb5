/*
 * Puts each player into the lowest-numbered group with room, employees into the first, and keeps a
 * head count per group so that a place left free is filled again.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerGroups.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/Player.h"

namespace tovimar::ruz {

int PlayerGroups::GetCanAddGroupIndex(const Player& player) const {
  if (player.GetIsEmployee()) return kGroupFirstIndex;
  for (int index = kGroupFirstIndex; index <= GetCurrentGroupIndex(); ++index) {
    // Group 1 is counts_[0]. A group of 9 still takes a tenth player; one of 10 is passed over.
    if (counts_[index - kGroupFirstIndex] <= kWorldGroupMax) return index;
  }
  return -1;
}

void PlayerGroups::AddPalyerToGroup(Player& player) {
  if (GetCanAddGroupIndex(player) < kGroupFirstIndex) CreateGroup();
  const int index = GetCanAddGroupIndex(player);
  player.SetGroupId(index);
  ++counts_[index - kGroupFirstIndex];
}

void PlayerGroups::RemovePalyerToGroup(Player& player) {
  const int index = player.GetGroupId();
  if (index < kGroupFirstIndex || index > GetCurrentGroupIndex()) return;
  --counts_[index - kGroupFirstIndex];
  player.SetGroupId(0);
}

}  // namespace tovimar::ruz
