#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Space.h"

namespace tovimar::host {

namespace CustomSkinPage {

struct Category {
  std::string_view name;
  std::string_view caption;
};

inline constexpr std::array<Category, 3> category_ds{
    {{"hair", "头发"}, {"shirt", "上衣"}, {"pants", "裤子"}}};

/// The position, from 1, of the category that the item of that name belongs to; 0 for none.
std::size_t GetIconIndexFromName(std::string_view name);

}  // namespace CustomSkinPage

/// The avatar that a person puts together. Its skin is either the name of a ready-made avatar or
/// item ids joined by ";", one of each category at most.
namespace CustomCharItems {

inline constexpr std::string_view defaultModelFile = "character/CC/02human/CustomGeoset/actor.x";

/// The model that wears the items: defaultModelFile unless a mod gives another.
const std::string& GetDefaultModel();
void SetDefaultModel(std::string file);

struct Item {
  std::string_view id;
  std::string_view category;
  std::string_view name;
  scene::Rgb colour = 0;
  bool longHair = false;

  /// A swatch, as "#rrggbb".
  std::string GetIcon() const;
};

bool CheckAvatarExist(std::string_view skin);
std::vector<Item> GetUsedItemsBySkin(std::string_view skin);
/// What a model can wear of a category: nothing, unless it is the custom one.
std::vector<Item> GetModelItems(std::string_view asset, std::string_view category);
/// The skin with that item in place of any other of its category.
std::string AddItemToSkin(std::string_view skin, std::string_view id);

}  // namespace CustomCharItems

namespace PlayerSkins {

inline bool CheckModelHasSkin(std::string_view file) {
  return file == CustomCharItems::GetDefaultModel();
}

/// The host's numbered skins, which a model that takes one can wear in its replaceable texture:
/// ready-made avatars from 1, and 12 the custom model's own clothes. Empty for another number.
std::string GetSkinByID(int id);

}  // namespace PlayerSkins

}  // namespace tovimar::host
