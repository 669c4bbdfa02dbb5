/*
 * Builds the fixed catalogue of bags and item templates in memory, and hands out views of it. Two
 * templates are written out, and the models are appended with numbers that follow from their
 * position.
 */
#include "host/online/GlobalStore.h"

#include <vector>

#include "host/entities/CustomCharItems.h"
#include "host/entities/PlayerAssetFile.h"

namespace tovimar::host {
namespace {

constexpr Bag kGoodsBag{1, bag_no::kShowGoods};
constexpr Bag kHonorsBag{2, bag_no::kHonors};
constexpr Bag kModelsBag{3, bag_no::kModels};
constexpr Bag kBags[] = {kGoodsBag, kHonorsBag, kModelsBag};

constexpr int kFirstModel = 10001;

std::vector<ItemTemplate> MakeTemplates() {
  std::vector<ItemTemplate> all{
      {1, 998, kGoodsBag.id, "知识豆", "学习和创作的奖励"},
      {2, 70014, kHonorsBag.id, "实名认证", "完成了实名认证"},
  };
  int order = 0;
  // The first model gets id 3, gsId 10001 and modelOrder 1, the eighth id 10, gsId 10008 and
  // modelOrder 8. A model added before others shifts their numbers, so only one added at the end
  // leaves them as they are.
  const auto addModel = [&](const char* name, std::string_view file) {
    all.push_back({.id = static_cast<int>(all.size()) + 1,
                   .gsId = kFirstModel + order,
                   .bagId = kModelsBag.id,
                   .name = name,
                   // The host's own avatars, even while a mod's list stands in for them.
                   .modelUrl = PlayerAssetFile::GetValidAssetByString(file).value_or(
                       fmt::format("character/CC/02human/paperman/{}.x", file)),
                   .extra = {.modelOrder = order + 1, .free = true}});
    ++order;
  };
  addModel("小蓝", "boy01");
  addModel("小粉", "girl01");
  addModel("小橙", "boy02");
  addModel("小黄", "girl02");
  addModel("小绿", "boy03");
  addModel("小青", "girl03");
  addModel("小红", "boy04");
  addModel("自定义", CustomCharItems::GetDefaultModel());
  return all;
}

}  // namespace

std::span<const Bag> GlobalStore::Bags() { return kBags; }

std::span<const ItemTemplate> GlobalStore::Templates() {
  // Built at the first call and not changed after, so the spans stay valid and the model paths are
  // those found then.
  static const std::vector<ItemTemplate> templates = MakeTemplates();
  return templates;
}

}  // namespace tovimar::host
