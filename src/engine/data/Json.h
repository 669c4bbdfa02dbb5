#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace tovimar::json {

/// Objects become records in document order. `null` is nil: an item in a list, no field in a
/// record.
Result<Value> Decode(std::string_view text);

struct Format {
  /// Blanks for each level; 0 writes one line without any.
  int indent = 0;
  bool sortKeys = false;
};

/// What JSON cannot hold (functions, objects, infinities) is written as `null`, and bytes that are
/// not UTF-8 as U+FFFD.
std::string Encode(const Value& value, Format format = {});

}  // namespace tovimar::json
