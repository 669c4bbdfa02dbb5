#pragma once

#include <functional>

#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "host/entities/EntityPlayer.h"

namespace tovimar::lumiko::online {

/// Merges `given` into `stored`: each given field replaces its own, and a record given for a record
/// is merged field by field in the same way, so a sender may send only what changed. A `userinfo`
/// becomes plain data.
void MergePlayerInfo(Record& stored, const Record& given);

/// The part of a player entity that compares incoming player information with what it holds and
/// redraws the head display when that changes. It belongs to its entity.
class EntityPlayerHelper {
 public:
  using Store = std::function<void(const Record&)>;

  EntityPlayerHelper(host::EntityPlayer& entity, const ruz::PlayerInfoHolder& holder,
                     bool isMainPlayer, Store store)
      : entity_(entity), holder_(holder), isMainPlayer_(isMainPlayer), store_(std::move(store)) {}

  host::EntityPlayer& GetEntityPlayer() const { return entity_; }
  const Record& GetPlayerInfo() const { return holder_.GetPlayerInfo(); }
  Record GetUserInfo() const;
  void SetPlayerInfo(const Record& playerInfo);
  void SetHeadOnDisplay();
  bool IsShown() const { return shown_; }

 private:
  host::EntityPlayer& entity_;
  const ruz::PlayerInfoHolder& holder_;
  bool isMainPlayer_;
  Store store_;
  bool shown_ = false;
};

}  // namespace tovimar::lumiko::online
