/*
 * Keeps another player's figure, pet and head display in line with what the network delivers.
 * UpdateEntityActionState copies watched values such as animation, skin and scale onto the entity
 * when they differ, and updates the pet. UpdatePlayerEntityInfo handles the user information of a
 * frame: it creates, reskins or destroys the pet first, then redraws the head display if a shown
 * field differs from the last drawn frame. Init has to run before a pet is created, since it sets
 * the world token that the pet is given.
 */
#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/online/client/EntityHeadDisplay.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "host/core/Filters.h"

namespace tovimar::lumiko::online {

EntityOtherPlayer::EntityOtherPlayer()
    : helper_(*this, *this, false, [this](const Record& info) { SetSuperPlayerInfo(info); }) {
  SetCheckCollision(false);
}

EntityOtherPlayer::~EntityOtherPlayer() {
  if (pet_) pet_->Destroy();
}

void EntityOtherPlayer::Init(ruz::GeneralGameWorld& world, std::string username,
                             std::optional<std::int64_t> entityId) {
  ruz::EntityOtherPlayer::Init(world, std::move(username), entityId);
  worldToken_ = world.weak_from_this();
}

bool EntityOtherPlayer::OnClick(gui::MouseButton) {
  // The click counts as handled on iOS too, though no interaction UI is asked for.
  if (CommonFunc::isIOSPlatform()) return true;
  host::ApplyFilters("MainUIButtons.show_interact_ui", {Value(shared_from_this())});
  return true;
}

void EntityOtherPlayer::SetPlayerInfo(const Record& playerInfo) {
  helper_.SetPlayerInfo(playerInfo);
}

void EntityOtherPlayer::SetSuperPlayerInfo(const Record& playerInfo) {
  MergePlayerInfo(GetPlayerInfo(), playerInfo);
}

void EntityOtherPlayer::UpdateEntityActionState() {
  const host::DataWatcher& watched = GetDataWatcher();
  // The exchange returns the former id while storing the new one, so an animation plays once per
  // change. An absent id leaves lastAnimId_ alone: 5, none, 5 plays 5 once.
  if (const auto anim = GetAnimId(); anim && anim != std::exchange(lastAnimId_, anim)) {
    PlayAnimId(*anim);
  }
  if (auto skin = GetSkinId(); skin && skin != lastSkin_) {
    lastSkin_ = skin;
    SetSkin(*skin);
  }
  // A missing field counts as 0, which replaces whatever the hand held.
  const int held = FromValue<int>(watched.GetField(kDataBlockInHand)).value_or(0);
  if (held != GetBlockInRightHand()) SetBlockInRightHand(held);
  // A model outside the white list is shown as the default file.
  if (const std::string* model = watched.GetField(kDataMainAsset).AsString();
      model && *model != GetMainAssetPath()) {
    const std::string shown = Use<ruz::AssetsWhiteList>().IsInWhiteList(*model)
                                  ? *model
                                  : ruz::AssetsWhiteList::GetDefaultFilename();
    SetMainAssetPath(shown);
  }
  if (const auto scale = watched.GetField(kDataFieldScale).AsNumber();
      scale && *scale != GetScaling()) {
    // A received scale of 5 becomes 3, and 0.5 becomes 1.
    SetScaling(std::clamp(*scale, kSmallestScale, kLargestScale));
  }
  if (pet_) pet_->OnLivingUpdate();
}

void EntityOtherPlayer::UpdatePlayerEntityInfo(const ruz::PacketPlayerEntityInfo& frame) {
  ruz::EntityOtherPlayer::UpdatePlayerEntityInfo(frame);
  if (!frame.playerInfo) return;
  const Record& playerInfo = *frame.playerInfo;
  if (!playerInfo.Contains("userinfo")) return;
  const Record user = ruz::UserInfo::Read(playerInfo["userinfo"]);

  // A missing pet_id counts as 0, which means no pet.
  const std::int64_t petId = user["pet_id"].ToInteger().value_or(0);
  if (petId != 0) {
    if (!pet_) {
      pet_ = LumikoPet::Create(worldToken_, frame.entityId.value_or(GetEntityId()),
                               shared_from_this(), petId);
      pet_->EnableSpeek(false);
    } else {
      pet_->SetPetSKin(petId);
    }
  } else if (pet_) {
    // Its owner no longer has it follow.
    pet_->Destroy();
    pet_.reset();
  }

  const auto client = Use<ruz::RUZ>().GetClientClass<ruz::GeneralGameClient>("Lumiko");
  ruz::NetClientHandler* handler = client ? client->GetWorldNetHandler() : nullptr;
  if (!handler || !frame.entityId) return;
  const auto found = handler->GetPlayerManager().GetPlayerByEntityId(*frame.entityId);
  if (!found) return;

  const Record lastUser = ruz::UserInfo::Read(lastShown_["userinfo"]);
  // Compared with the last drawn frame, not with the stored information, which the base call may
  // already have updated.
  const auto differs = [&](const char* name) { return playerInfo[name] != lastShown_[name]; };
  bool changed = playerInfo.Contains("state") && playerInfo.Contains("username") &&
                 (differs("state") || differs("username"));
  // The name shown is the user information's `username` once it has one: a rename shows too.
  for (const char* name : {"username", "title_name", "is_vip", "schoolName", "schoolLevel"}) {
    changed = changed || user[name] != lastUser[name];
  }
  // The first frame that gets this far is drawn even without a difference. After that lastShown_
  // moves only with a draw.
  if (!changed && shown_) return;
  lastShown_ = playerInfo;
  shown_ = true;
  EntityHeadDisplay::ShowDisplay(found, false, 0);
}

}  // namespace tovimar::lumiko::online
