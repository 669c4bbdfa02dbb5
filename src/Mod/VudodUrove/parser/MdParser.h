#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Value.h"

/// Reads the list of recommended worlds: "## " opens a category, "### " an item, and each
/// "- key: value" below it gives a field. Other lines are skipped.
namespace tovimar::vudod::MdParser {

/// Every record has its heading as `displayName`, and all its fields are texts.
struct Document {
  /// The categories by their `name`; one without a name is dropped.
  Record tree;
  std::vector<Record> items;
};

/// Keys and values lose their blanks, and a value ends at its first colon.
Document MdToTable(std::string_view data);

}  // namespace tovimar::vudod::MdParser
