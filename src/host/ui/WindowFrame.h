#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "engine/gui/Geometry.h"

namespace tovimar::host {

/// A window frame that a mod draws for the host's window tag in a mode of its own. Lengths are
/// the page's; a rectangle with a negative `x` is measured from the frame's right edge.
struct FrameDrawing {
  struct Part {
    gui::Rect rect;
    /// An image string; none draws nothing.
    std::string image;
    /// What the console finds it by.
    std::string name;
  };
  struct Title : Part {
    std::string text;
    /// "family;size;bold".
    std::string font;
    std::string color;
    /// Where the text starts inside the title's rectangle.
    gui::Point textOffset;
  };
  struct Close : Part {
    /// The visible button does not take the press when a larger area lies over it.
    bool takesPress = true;
    /// What the press takes when the visible button does not; it has the button's name.
    std::optional<gui::Rect> pressArea;
    /// The visible button's tint while another part takes the press.
    std::string inactiveColor;
  };

  /// The frame itself, at the tag's place.
  Part frame;
  Title title;
  std::optional<Close> close;
  std::optional<Part> divider;
  /// The margins of the children's area from the frame's edges, and its picture.
  gui::Rect contentMargins;
  std::string contentImage;
  /// The frame shrinks to what its children use of this height; none keeps the height.
  std::optional<double> availableHeight;
  /// The page handler that the close button runs.
  std::string onclose;

  /// The frame's height once its children have used `usedHeight` of the available height.
  double HeightFor(double usedHeight) const {
    const double height = frame.rect.height;
    if (!availableHeight || usedHeight >= *availableHeight) return height;
    return height - (*availableHeight - usedHeight);
  }
};

/// What the host's window tag hands the filter "CaldraWindow.CustomStyle", as an object handle: a
/// handler that draws the frame leaves its drawing here and answers true.
class FrameCanvas : public Object {
 public:
  std::optional<FrameDrawing> drawing;
};

}  // namespace tovimar::host
