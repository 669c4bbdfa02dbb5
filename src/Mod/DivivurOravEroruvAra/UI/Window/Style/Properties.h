#pragma once

#include <functional>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/ComputedStyle.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleValue.h"
#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

/// Writes one value, already in its typed form, to its place.
using StyleSetter = std::function<void(ComputedStyle&)>;

/// What the framework knows about one property name.
struct Property {
  ValueKind kind = ValueKind::Plain;
  /// Null for a property that is only stored, for scripts to read.
  StyleSetter (*resolve)(const Value& converted) = nullptr;
  bool inherited = false;
};

/// `name` is in lower case. An unknown one is plain text.
const Property& GetProperty(std::string_view name);

/// The value that is stored for one property, without expanding a shorthand; nil for none.
Value GetStyleValue(std::string_view name, const Value& value);

}  // namespace tovimar::ruz::ui
