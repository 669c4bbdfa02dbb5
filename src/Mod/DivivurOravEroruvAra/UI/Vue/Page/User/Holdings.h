#pragma once

#include <string_view>

#include "engine/core/Value.h"

/// What the host knows of items and avatars, as the rows of the user page. Whatever is held is the
/// signed-in user's, whoever the page shows.
namespace tovimar::ruz::ui::Holdings {

List GetUserAssets();
/// Every model, in the order in which they are offered.
List GetAllAssets();
List GetUserShowGoods();
List GetUserHonors();
/// From the platform's rows; one without an item template is left out.
List ToHonorList(const List& rows);

/// The name and caption of each category of the custom avatar.
List GetAvatarCategories();
/// For each category, the item that is worn; blank without one.
List GetAvatarIcons(std::string_view asset, std::string_view skin);
List GetAvatarItems(std::string_view asset, std::string_view category, std::string_view skin);

}  // namespace tovimar::ruz::ui::Holdings
