/*
 * Remembers which model and skin the person chose and gives them to the main player. The getters
 * ask the living player first and fall back to what was saved, which is how Spawn dresses a new
 * one. Spawn also records the place to which FrameMove returns a player who falls.
 */
#include "host/entities/PlayerController.h"

#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/items/Inventory.h"

namespace tovimar::host {
namespace {

/// Each entry has the name under which a mod may keep it (per user, say) and that of this machine.
struct DataKey {
  std::string_view remote;
  std::string_view local;
};
constexpr DataKey kAssetKey{"Tovimar_System_MainPlayer_AssetName", "main_player_asset"};
constexpr DataKey kSkinKey{"Tovimar_System_MainPlayer_Skin", "main_player_skin"};

// The local value is read even when a filter is set, because the filter is handed it as its first
// argument.
Value LoadPlayerData(const DataKey& key) {
  Value local = Use<LocalData>().LoadLocalData(key.local);
  if (!Use<Filters>().HasFilter("Player.LoadRemoteData")) return local;
  return ApplyFilters("Player.LoadRemoteData", {local, key.remote, Value()});
}

// With a filter set, nothing is written to LocalData here; saving is then up to the filter.
void SavePlayerData(const DataKey& key, Value value) {
  if (!Use<Filters>().HasFilter("Player.SaveRemoteData")) {
    Use<LocalData>().SaveLocalData(key.local, std::move(value));
    return;
  }
  ApplyFilters("Player.SaveRemoteData", {Value(), key.remote, std::move(value), false});
}

}  // namespace

std::optional<std::string> PlayerController::GetMainPlayerAssetName() {
  return LoadPlayerData(kAssetKey).ToText();
}

void PlayerController::SetMainPlayerAssetName(const std::optional<std::string>& file) {
  SavePlayerData(kAssetKey, file);
}

std::string PlayerController::GetMainAssetPath() {
  if (const auto& player = Use<EntityManager>().GetPlayer()) return player->GetMainAssetPath();
  return GetMainPlayerAssetName().value_or(std::string(PlayerAssetFile::kDefaultFile));
}

std::string PlayerController::GetSkinTexture() {
  if (const auto& player = Use<EntityManager>().GetPlayer()) return player->GetSkin();
  return LoadPlayerData(kSkinKey).TextOr();
}

void PlayerController::SetAvatar(const std::string& file, const std::string& skin) {
  SetMainPlayerAssetName(file);
  SavePlayerData(kSkinKey, skin);
  // The choice is saved by now, so it also holds while there is no player.
  if (const auto player = Use<EntityManager>().GetPlayer()) {
    player->SetMainAssetPath(file);
    player->SetSkin(skin);
  }
}

void PlayerController::Spawn(const math::Vec3& position, double facing) {
  const auto player = std::make_shared<EntityPlayer>("");
  // Asked before SetMainPlayer, so a player who is still registered passes on their looks;
  // afterwards the getter would ask the new one itself.
  player->SetMainAssetPath(GetMainAssetPath());
  player->SetSkin(GetSkinTexture());
  player->SetPositionAndRotation(position, facing, 0);
  Use<EntityManager>().SetMainPlayer(player);
  spawn_ = player->GetPosition();
  // Never below 0: a world that starts a player at -40 would otherwise send them back under kAbyss
  // in each frame.
  spawn_.y = std::max(spawn_.y, 0.0);
}

void PlayerController::FrameMove() const {
  constexpr double kAbyss = -32;
  const auto& player = Use<EntityManager>().GetPlayer();
  if (!player) return;
  player->SetBlockInRightHand(Use<Inventory>().RightHand().id);
  if (player->GetPosition().y < kAbyss) {
    // The ground there may be gone too, so the player is left hovering.
    player->SetPosition(spawn_);
    player->ToggleFly(canJumpInAir);
  }
}

void PlayerController::DoJump() const {
  const auto& player = Use<EntityManager>().GetPlayer();
  if (player && canJump && (player->IsOnGround() || canJumpInAir)) player->Jump();
}

void PlayerController::ToggleFly() const {
  if (const auto& player = Use<EntityManager>().GetPlayer()) {
    // With canJumpInAir off this passes false, whether or not the player is flying.
    player->ToggleFly(canJumpInAir && !player->IsFlying());
  }
}

}  // namespace tovimar::host
