#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"

/// The signed-in user's avatar on the player.
namespace tovimar::lumiko::UserInfo {

/// The special models of the users whose record's `special_type` is 1, 2 or 3.
inline constexpr std::string_view kSpecialModels[] = {
    "lumiko/model/LLS_AN.x", "lumiko/model/HLS_AN.x", "lumiko/model/WLS_AN.x"};

/// Answers "Mod.Lumiko.UserInfo.OnChangeAvatar", for as long as `owner` lives.
void Init(Lifetime& owner);

/// True while the client holds a token.
bool IsSignedIn();

/// The model file of an avatar's name, from the host's catalogue; none without a name.
std::optional<std::string> GetValidAvatarFilename(const std::optional<std::string>& playerName);

/// Lets the shop's avatars into the multiplayer white list; a player whose model is not on it gets
/// the special model of the user's `special_type`, and any other user keeps the model.
void OnChangeAvatar();

/// Dresses the player entity, when there is one, in the avatar that the user chose on the
/// service: the skin that it wears goes, then the model is that asset.
void RestoreAvatar(const std::string& asset);

}  // namespace tovimar::lumiko::UserInfo
