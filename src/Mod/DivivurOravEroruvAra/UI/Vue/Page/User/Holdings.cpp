/*
 * Builds the rows that the user page shows for items, honors and avatars, reading the host's item
 * manager, global store and avatar tables afresh at each call and keeping nothing itself. Rows of
 * held items go through RowsOfBag, which picks one bag and leaves the shape of the row to its
 * caller. The avatar functions take the asset and skin as arguments, so they can describe an
 * avatar other than the player's own.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Page/User/Holdings.h"

#include <algorithm>
#include <vector>

#include <fmt/core.h>

#include "engine/runtime/State.h"
#include "host/entities/CustomCharItems.h"
#include "host/online/WeVoraItemManager.h"

namespace tovimar::ruz::ui::Holdings {
namespace {

using host::ItemTemplate;
using host::WeVoraItemManager;
namespace CustomCharItems = host::CustomCharItems;

// An icon that is empty or "0" counts as missing, and the path is then made from gsId: 12 gives
// "item_12_32bits.png".
std::string GetItemIcon(const ItemTemplate& item) {
  if (!item.icon.empty() && item.icon != "0") return item.icon;
  return fmt::format("Texture/Caldra/Creator/wevora/items/item_{}_32bits.png", item.gsId);
}

/// What every row has, and `more`.
Record Row(const ItemTemplate& item, Record more = {}) {
  more.Merge({{"icon", GetItemIcon(item)}, {"name", item.name}, {"desc", item.desc}});
  return more;
}

Record ModelRow(const ItemTemplate& item) {
  return Row(item, {{"id", item.id}, {"modelUrl", item.modelUrl}, {"skin", item.extra.skin}});
}

Record AvatarRow(const CustomCharItems::Item& item) {
  return {{"id", item.id}, {"name", item.name}, {"icon", item.GetIcon()}};
}

// Goes through everything held, in the manager's order. An item whose template is unknown gives no
// row.
List RowsOfBag(int bagNo, auto makeRow) {
  List rows;
  for (const WeVoraItemManager::Item& held : Use<WeVoraItemManager>().GetItems()) {
    const ItemTemplate* item = WeVoraItemManager::GetItemTemplate(held.gsId);
    if (item && held.bagNo == bagNo) rows.emplace_back(makeRow(*item, held.copies));
  }
  return rows;
}

}  // namespace

List GetUserAssets() {
  return RowsOfBag(host::bag_no::kModels,
                   [](const ItemTemplate& item, int) { return ModelRow(item); });
}

List GetUserShowGoods() {
  return RowsOfBag(host::bag_no::kShowGoods, [](const ItemTemplate& item, int copies) {
    return Row(item, {{"copies", copies}});
  });
}

List GetUserHonors() {
  return RowsOfBag(host::bag_no::kHonors, [](const ItemTemplate& item, int) { return Row(item); });
}

List GetAllAssets() {
  const auto bags = host::GlobalStore::Bags();
  // Templates name their bag by id, not by number, so the number is translated first. Without such
  // a bag the result is empty.
  const auto bag = std::ranges::find(bags, host::bag_no::kModels, &host::Bag::bagNo);
  List rows;
  for (const ItemTemplate& item : host::GlobalStore::Templates()) {
    if (bag == bags.end() || item.bagId != bag->id) continue;
    Record row = ModelRow(item);
    row.Merge({{"gsId", item.gsId},
               {"modelOrder", item.extra.modelOrder},
               {"owned", item.extra.free || Use<WeVoraItemManager>().HasGSItem(item.gsId)}});
    if (!item.extra.modelFrom.empty()) row.Set("modelFrom", item.extra.modelFrom);
    rows.emplace_back(std::move(row));
  }
  // Stable, so models with an equal modelOrder keep the order of the templates.
  std::ranges::stable_sort(rows, {},
                           [](const Value& row) { return row["modelOrder"].AsInteger(); });
  return rows;
}

List ToHonorList(const List& rows) {
  List honors;
  for (const Value& row : rows) {
    // A row without a usable gsId is looked up as 0, and is kept only if a template answers to
    // that.
    const auto gsId = static_cast<int>(row["gsId"].ToInteger().value_or(0));
    if (const ItemTemplate* item = WeVoraItemManager::GetItemTemplate(gsId)) {
      // The date comes from the platform's row, while the picture for "certurl" comes from the
      // template.
      honors.emplace_back(
          Row(*item,
              {{"gsId", gsId}, {"createdAt", row["createdAt"]}, {"certurl", item->extra.picture}}));
    }
  }
  return honors;
}

List GetAvatarCategories() {
  List rows;
  for (const auto& [name, caption] : host::CustomSkinPage::category_ds) {
    rows.emplace_back(Record{{"name", name}, {"caption", caption}});
  }
  return rows;
}

List GetAvatarIcons(std::string_view asset, std::string_view skin) {
  // Starts with one blank per category, so the result lines up with GetAvatarCategories even where
  // nothing is worn.
  List icons(host::CustomSkinPage::category_ds.size(),
             Record{{"id", ""}, {"name", ""}, {"icon", ""}});
  // Only the default model with a skin that CheckAvatarExist does not know is taken apart into
  // items; otherwise all the blanks are returned.
  if (asset != CustomCharItems::GetDefaultModel() || CustomCharItems::CheckAvatarExist(skin)) {
    return icons;
  }
  for (const CustomCharItems::Item& item : CustomCharItems::GetUsedItemsBySkin(skin)) {
    // Positions count from 1, and 0 means no category: position 3 fills icons[2]. A later item of
    // the same category replaces an earlier one.
    const std::size_t position = host::CustomSkinPage::GetIconIndexFromName(item.name);
    if (position > 0) icons[position - 1] = AvatarRow(item);
  }
  return icons;
}

List GetAvatarItems(std::string_view asset, std::string_view category, std::string_view skin) {
  const auto worn = CustomCharItems::GetUsedItemsBySkin(skin);
  List rows;
  for (const CustomCharItems::Item& item : CustomCharItems::GetModelItems(asset, category)) {
    Record row = AvatarRow(item);
    // Compared by id with what the given skin uses.
    row.Set("selected", std::ranges::count(worn, item.id, &CustomCharItems::Item::id) > 0);
    rows.emplace_back(std::move(row));
  }
  return rows;
}

}  // namespace tovimar::ruz::ui::Holdings
