#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/ComputedStyle.h"
#include "engine/core/Value.h"

// The grammar of single style values.

namespace tovimar::ruz::ui {

/// How a property's text becomes the value that is stored.
enum class ValueKind { Plain, Dimension, Number, Color, Transform, TransformOrigin, Image };

/// Nil when the text gives no value. What is not a text stays as it is, and so does what has been
/// converted before.
Value ConvertStyleValue(ValueKind kind, const Value& value);

/// A whole number, perhaps signed, followed by "px" and nothing else.
bool IsPx(std::string_view text);
/// A number as it is; of a text, the first whole number in it.
std::optional<double> GetPxValue(const Value& value);
Length ToLength(const Value& value);

/// Resolves an image name that starts with "@" through the host; absent, with a warning, when
/// there is no such file. Any other name stays as it is.
std::optional<std::string> FilterImage(std::string_view image);

}  // namespace tovimar::ruz::ui
