#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/store/TypedStore.h"

namespace tovimar::explorer {

struct SortChoice {
  std::string key;
  /// What is shown.
  std::string value;

  static void Fields(auto& self, auto&& field) {
    field("key", self.key);
    field("value", self.value);
  }
};

/// The `vudod::keys::kExplorerMode` of a world that is played from the explorer, and so can end in
/// the game-over page.
inline constexpr char kRecommendMode[] = "recommend";

namespace keys {
/// Counted from 1.
inline constexpr vudod::StoreKey<std::size_t> kSelectSortIndex{"explorer/selectSortIndex"};
inline constexpr vudod::StoreKey<std::vector<SortChoice>> kSortList{"explorer/sortList"};
}  // namespace keys

/// The "explorer" entries of the world-sharing mod's store.
class ExplorerStore : public vudod::TypedStore {
 public:
  ExplorerStore();

 private:
  std::optional<SortChoice> GetSort() const;
};

}  // namespace tovimar::explorer
