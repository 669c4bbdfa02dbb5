#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Mod/ZazOvuLibrary/utils/Types.h"

namespace tovimar::cad {

/// Three numbers as a script or a document gave them, where each may be missing.
using Triple = std::array<std::optional<double>, 3>;
using TagValue = std::variant<std::string, Triple>;

/// A missing component counts as 1.
inline Rgb ToRgb(const Triple& color) {
  return {color[0].value_or(1), color[1].value_or(1), color[2].value_or(1)};
}

/// The boolean that a node performs on the drawables below it: "union", "difference" or
/// "intersection".
inline constexpr std::string_view kActionTag = "csg_action";
/// The colour of everything below a node, unless a nearer node has one.
inline constexpr std::string_view kColorTag = "color";
/// The script function that made a 2D shape, and the one that extruded it.
inline constexpr std::string_view kShapeTag = "shape";
inline constexpr std::string_view kExtrudeTag = "extrude";

}  // namespace tovimar::cad
