/*
 * Keeps the player's model within what the multiplayer white list allows and dresses the player in
 * a chosen avatar. The host's avatar filter leads to OnChangeAvatar, which may replace the model
 * with one picked by the user record's `special_type`. RestoreAvatar works on the player entity
 * directly and does not consult the white list.
 */
#include "Mod/Lumiko/cellar/UserConsole/UserInfo.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::UserInfo {
namespace {

constexpr char kTag[] = "UserInfo";

}  // namespace

void Init(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.UserInfo.OnChangeAvatar",
                                            [] { OnChangeAvatar(); }));
}

bool IsSignedIn() { return LumikoService::IsSignedIn(); }

std::optional<std::string> GetValidAvatarFilename(const std::optional<std::string>& playerName) {
  if (!playerName) return std::nullopt;
  return host::PlayerAssetFile::GetValidAssetByString(*playerName);
}

void OnChangeAvatar() {
  online::GeneralGameClient& client = online::GeneralGameClient::Get();
  // The shop's avatars must be on the list before the lookup below, or a shop avatar would be
  // taken for a forbidden one and replaced.
  client.AddShopAssetsWhiteList();
  const std::string current = host::PlayerController::GetMainPlayerAssetName().value_or("");
  if (client.GetAssetsWhiteList().IsInWhiteList(current)) return;
  const auto& info = Use<host::UserRecord>().info;
  const auto special = info ? (*info)["special_type"].ToInteger() : std::nullopt;
  // Types count from 1 and the array from 0: type 2 gives entry 1, "lumiko/model/HLS_AN.x", while
  // 0, 4 or a missing record leaves the model alone.
  if (!special || *special < 1 || *special > static_cast<std::int64_t>(std::size(kSpecialModels))) {
    return;
  }
  const std::string_view model = kSpecialModels[static_cast<std::size_t>(*special - 1)];
  log::Info(kTag, "special avatar {} for a model that is not allowed", model);
  host::PlayerController::SetMainPlayerAssetName(std::string(model));
}

void RestoreAvatar(const std::string& asset) {
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (!player) return;
  // A skin belongs to the model that wore it.
  player->SetSkin({});
  player->SetMainAssetPath(asset);
}

}  // namespace tovimar::lumiko::UserInfo
