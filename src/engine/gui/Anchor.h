#pragma once

#include <optional>
#include <string_view>

#include "engine/gui/Geometry.h"

namespace tovimar::gui {

/// How a container's rectangle is read against its parent.
enum class Anchor {
  // x and y lead from this point of the parent to the container's left top corner.
  LeftTop,      ///< "_lt"
  RightTop,     ///< "_rt"
  LeftBottom,   ///< "_lb"
  RightBottom,  ///< "_rb"
  Center,       ///< "_ct"
  // The container lies against the middle of this edge, and x and y shift it.
  CenterTop,     ///< "_ctt"
  CenterBottom,  ///< "_ctb"
  CenterLeft,    ///< "_ctl"
  CenterRight,   ///< "_ctr"
  // The container stretches along this edge: its length is the margin at the far end.
  AlongTop,     ///< "_mt"
  AlongBottom,  ///< "_mb"
  AlongLeft,    ///< "_ml"
  AlongRight,   ///< "_mr"
  /// "_fi": x, y, width and height are the left, top, right and bottom margins.
  Fill,
};

std::optional<Anchor> ParseAnchor(std::string_view code);

/// Where `rect`, read by `anchor`, lies in a parent of the given size.
Rect Resolve(Anchor anchor, const Rect& rect, Size parent);

}  // namespace tovimar::gui
