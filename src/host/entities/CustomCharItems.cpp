/*
 * Turns skin strings into lists of wearable items and back, with fixed tables of items and
 * numbered skins. GetUsedItemsBySkin does the parsing and AddItemToSkin builds on it, so both keep
 * one item per category. The default model is shared, changeable state that decides which asset is
 * offered items.
 */
#include "host/entities/CustomCharItems.h"

#include <algorithm>
#include <iterator>

#include <fmt/core.h>

#include "engine/core/Text.h"
#include "engine/runtime/State.h"
#include "host/entities/PlayerAssetFile.h"

namespace tovimar::host {
namespace {

using CustomCharItems::Item;

// Lookups stop at the first match, so ids and names must stay unique.
constexpr Item kItems[] = {
    {"81001", "hair", "黑色短发", 0x1E1E24},       {"81002", "hair", "金色短发", 0xD9A441},
    {"81003", "hair", "棕色长发", 0x6B3E1E, true}, {"81004", "hair", "红色长发", 0xB5482A, true},
    {"82001", "shirt", "蓝色上衣", 0x2F6FED},      {"82002", "shirt", "红色上衣", 0xE04545},
    {"82003", "shirt", "绿色上衣", 0x2FAE66},      {"82004", "shirt", "黄色上衣", 0xFFD23F},
    {"83001", "pants", "藏青长裤", 0x2B3A55},      {"83002", "pants", "卡其长裤", 0xB89B6A},
    {"83003", "pants", "紫色长裤", 0x6B3FA0},      {"83004", "pants", "白色长裤", 0xEDEDF2},
};

struct NumberedSkin {
  int id;
  std::string_view skin;
};

// Numbers may have gaps: 8 has no entry, so GetSkinByID gives an empty string for it.
constexpr NumberedSkin kNumberedSkins[] = {
    {1, "boy01"}, {2, "girl01"}, {3, "boy02"}, {4, "girl02"},
    {5, "boy03"}, {6, "girl03"}, {7, "boy04"}, {12, "81002;82003;83002"},
};

}  // namespace

std::size_t CustomSkinPage::GetIconIndexFromName(std::string_view name) {
  const Item* item = std::ranges::find(kItems, name, &Item::name);
  if (item == std::end(kItems)) return 0;
  const auto category = std::ranges::find(category_ds, item->category, &Category::name);
  // A shirt is at offset 1 and gives 2. An item whose category is not in category_ds would give 4,
  // one past the last.
  return static_cast<std::size_t>(category - category_ds.begin()) + 1;
}

std::string Item::GetIcon() const { return fmt::format("#{:06x}", colour); }

bool CustomCharItems::CheckAvatarExist(std::string_view skin) {
  return PlayerAssetFile::GetValidAssetByString(skin).has_value();
}

namespace {

struct DefaultModel {
  std::string file{CustomCharItems::defaultModelFile};
};

}  // namespace

const std::string& CustomCharItems::GetDefaultModel() { return Use<DefaultModel>().file; }

void CustomCharItems::SetDefaultModel(std::string file) {
  Use<DefaultModel>().file = std::move(file);
}

std::vector<Item> CustomCharItems::GetUsedItemsBySkin(std::string_view skin) {
  std::vector<Item> used;
  for (const std::string& id : text::Words(skin, ";")) {
    const Item* item = std::ranges::find(kItems, id, &Item::id);
    // Unknown ids are passed over, so a ready-made avatar such as "boy01" yields no items.
    if (item == std::end(kItems)) continue;
    // The later id wins and goes to the end: "81001;82001;81002" yields 82001, then 81002.
    std::erase_if(used, [item](const Item& other) { return other.category == item->category; });
    used.push_back(*item);
  }
  return used;
}

std::vector<Item> CustomCharItems::GetModelItems(std::string_view asset,
                                                 std::string_view category) {
  std::vector<Item> items;
  if (asset != GetDefaultModel()) return items;
  std::ranges::copy_if(kItems, std::back_inserter(items),
                       [category](const Item& item) { return item.category == category; });
  return items;
}

std::string CustomCharItems::AddItemToSkin(std::string_view skin, std::string_view id) {
  std::vector<std::string> ids;
  // Appending the id and parsing again does the replacing: 82002 added to "81001;82001" gives
  // "81001;82002". An unknown id adds nothing, and the name of a ready-made avatar is lost from
  // the result.
  for (const Item& item : GetUsedItemsBySkin(fmt::format("{};{}", skin, id))) {
    ids.emplace_back(item.id);
  }
  return text::Join(ids, ";");
}

std::string PlayerSkins::GetSkinByID(int id) {
  const NumberedSkin* found = std::ranges::find(kNumberedSkins, id, &NumberedSkin::id);
  return found == std::end(kNumberedSkins) ? std::string() : std::string(found->skin);
}

}  // namespace tovimar::host
