#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/scene/Mesh.h"

namespace tovimar::host {

/// The avatars that the host can show. Each is built of boxes, in colours of its own.
namespace PlayerAssetFile {

inline constexpr std::string_view kDefaultFile = "character/CC/02human/paperman/boy01.x";

/// Offers the avatars of a list resource in place of the host's own: `<asset name="..."
/// filename="..."/>` elements in document order. The host's stay when it cannot be read or lists
/// none.
Result<> Init(std::string_view listResource);

/// The names of the ready-made avatars, in the order in which a person is offered them.
std::vector<std::string_view> GetAvatarNames();

/// The model file for an avatar's name ("girl01", "default"); a model file's name is its own
/// answer.
std::optional<std::string> GetValidAssetByString(std::string_view nameOrFile);

/// Whether the model is the one that a person dresses with items (CustomCharItems).
bool IsCustomModel(std::string_view file);
/// What the custom model wears when nobody has chosen: one item of each category.
std::string GetDefaultCCSString();

struct Posture {
  /// Of arms and legs, in radians.
  double swing = 0;
  double headYaw = 0;
  double headPitch = 0;
  /// The colour of the block in the right hand.
  std::optional<scene::Rgb> held;

  bool operator==(const Posture&) const = default;
};

/// Standing on the origin, facing +x, and 1.8 high, or a pet (PetFigures) about a block high. A
/// file that is not ours gets colours by its name. Only the custom model shows a skin.
scene::Mesh BuildAvatar(std::string_view file, const Posture& posture = {},
                        std::string_view skin = {});

}  // namespace PlayerAssetFile

}  // namespace tovimar::host
