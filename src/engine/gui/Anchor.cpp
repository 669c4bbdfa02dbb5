/*
 * Turns an anchor and its rectangle into a position and size within the parent. One table gives
 * each anchor its text code and a rule for each axis, so that the two axes are worked out
 * separately by the same arithmetic.
 */
#include "engine/gui/Anchor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovimar::gui {
namespace {

/// How one axis of the rectangle is read.
enum class Rule { FromStart, FromMiddle, FromEnd, Centered, AgainstEnd, Stretched };

// Resolve uses the row it finds without a test, so every Anchor needs one in the table.
struct Meaning {
  Anchor anchor;
  std::string_view code;
  Rule horizontal;
  Rule vertical;
};

using enum Rule;
constexpr Meaning kMeanings[] = {
    {Anchor::LeftTop, "_lt", FromStart, FromStart},
    {Anchor::RightTop, "_rt", FromEnd, FromStart},
    {Anchor::LeftBottom, "_lb", FromStart, FromEnd},
    {Anchor::RightBottom, "_rb", FromEnd, FromEnd},
    {Anchor::Center, "_ct", FromMiddle, FromMiddle},
    {Anchor::CenterTop, "_ctt", Centered, FromStart},
    {Anchor::CenterBottom, "_ctb", Centered, AgainstEnd},
    {Anchor::CenterLeft, "_ctl", FromStart, Centered},
    {Anchor::CenterRight, "_ctr", AgainstEnd, Centered},
    {Anchor::AlongTop, "_mt", Stretched, FromStart},
    {Anchor::AlongBottom, "_mb", Stretched, AgainstEnd},
    {Anchor::AlongLeft, "_ml", FromStart, Stretched},
    {Anchor::AlongRight, "_mr", AgainstEnd, Stretched},
    {Anchor::Fill, "_fi", Stretched, Stretched},
};

/// The start and the length.
std::pair<double, double> Apply(Rule rule, double offset, double length, double room) {
  switch (rule) {
    case FromStart:
      break;
    // Flooring keeps whole offsets whole: a room of 101 and an offset of 5 start at 55.
    case FromMiddle:
      return {offset + std::floor(room / 2), length};
    // The offset leads from the far edge to the start: room 800 and offset -110 start at 690.
    case FromEnd:
      return {offset + room, length};
    case Centered:
      return {offset + std::floor((room - length) / 2), length};
    // Unlike FromEnd it counts the length in: room 600, length 40 and offset -10 start at 550.
    case AgainstEnd:
      return {offset + room - length, length};
    // `length` is the far margin here: room 800, offset 10 and length 20 leave 770. A room of 20
    // would leave -10, which becomes 0.
    case Stretched:
      return {offset, std::max(0.0, room - offset - length)};
  }
  return {offset, length};
}

}  // namespace

std::optional<Anchor> ParseAnchor(std::string_view code) {
  const auto* found = std::ranges::find(kMeanings, code, &Meaning::code);
  if (found == std::end(kMeanings)) return std::nullopt;
  return found->anchor;
}

Rect Resolve(Anchor anchor, const Rect& rect, Size parent) {
  const Meaning& meaning = *std::ranges::find(kMeanings, anchor, &Meaning::anchor);
  const auto [x, width] = Apply(meaning.horizontal, rect.x, rect.width, parent.width);
  const auto [y, height] = Apply(meaning.vertical, rect.y, rect.height, parent.height);
  return {x, y, width, height};
}

}  // namespace tovimar::gui
