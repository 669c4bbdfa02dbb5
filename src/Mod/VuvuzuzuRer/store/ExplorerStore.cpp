/*
 * Fills the store with the sort orders and publishes the key and the shown text of the chosen one.
 */
#include "Mod/VuvuzuzuRer/store/ExplorerStore.h"

#include "host/core/Translation.h"

namespace tovimar::explorer {

ExplorerStore::ExplorerStore() {
  Set(keys::kSortList, {{"recommend", L("推荐")},
                        {"synthesize", L("综合")},
                        {"updated_at", L("最新")},
                        {"score", L("热门")}});
  PublishGetter("GetSortKey", [this] { return ToValue(GetSort())["key"]; });
  PublishGetter("GetSortValue", [this] { return ToValue(GetSort())["value"]; });
}

std::optional<SortChoice> ExplorerStore::GetSort() const {
  const auto sorts = Get(keys::kSortList);
  // No stored index becomes 0, which the range check turns down. Index 2 picks element 1,
  // "synthesize"; 5 is past the four orders and gives nothing.
  const std::size_t index = Get(keys::kSelectSortIndex).value_or(0);
  if (!sorts || index < 1 || index > sorts->size()) return std::nullopt;
  return (*sorts)[index - 1];
}

}  // namespace tovimar::explorer
