#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mod/VuvuzuzuRer/api/Endpoints.h"
#include "engine/core/Fields.h"

namespace tovimar::explorer {

/// The tag of all projects that the explorer lists.
inline constexpr char kMainTag[] = "tovimar专用";

/// An entry of the category bar: one of the platform's tags, or one of the two fixed entries.
struct Category {
  static constexpr Id kHot = -1;
  static constexpr Id kNewest = -2;

  Id id = 0;
  std::string value;
  /// Only for a user who reads English.
  std::optional<std::string> enValue;
  /// "YELLOW" for those that stand out, "BLACK" for the usual subjects.
  std::optional<std::string> color;

  static void Fields(auto& self, auto&& field) {
    field("id", self.id);
    field("value", self.value);
    field("enValue", self.enValue);
    field("color", self.color);
  }
};

struct CategoryBar {
  /// The hot entry is the first.
  std::vector<Category> categories;
  /// The main tag's; 0 when the platform has none.
  Id mainId = 0;

  static CategoryBar FromTags(const List& tags);
};

}  // namespace tovimar::explorer
