#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tovimar::lumiko::online {

inline constexpr std::size_t kAssetCount = 108;
/// The one model of the list that a category-3 course world allows.
inline constexpr std::string_view kCustomActor = "character/CC/02human/CustomGeoset/actor.x";

/// The client's `asset` list, in its order.
const std::array<std::string_view, kAssetCount>& Assets();
/// Allowed once the user has signed in, and never taken away.
const std::array<std::string_view, 8>& SpecialAssets();

}  // namespace tovimar::lumiko::online
