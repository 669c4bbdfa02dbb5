/*
 * Walks an element tree and lists its visible texts and controls, with screen rectangles cut to
 * the part that shows. Lister passes a clip rectangle down from parent to child and appends to one
 * vector as it goes, parents before their children. A control without a label then takes over the
 * first text found inside it.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/ControlList.h"

#include <algorithm>
#include <limits>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"

namespace tovimar::ruz::ui {
namespace {

using gui::Control;

constexpr double kFar = 1e7;
constexpr gui::Rect kBeyondTheWindow{-kFar, -kFar, 2 * kFar, 2 * kFar};

/// Where the letters of a text are, of its node's `box`: its lines, which `text-align` moves along
/// the line they are on, can lie beside the node's own box.
gui::Rect InkOf(const Element& element, const gui::Rect& box) {
  const auto* text = dynamic_cast<const Text*>(&element);
  if (text == nullptr || text->GetRuns().empty()) return box;
  double left = std::numeric_limits<double>::infinity();
  double right = -left;
  // The extent spans all the runs, relative to `box`: runs from 5 to 25 and from 10 to 40 give a
  // left of 5 and a width of 35.
  for (const Text::Run& run : text->GetRuns()) {
    left = std::min(left, run.box.x);
    right = std::max(right, run.box.Right());
  }
  return {box.x + left, box.y, right - left, box.height};
}

class Lister {
 public:
  Lister(const gui::Container& native, std::vector<Control>& controls)
      : native_(native), controls_(controls), area_(gui::Rect::At({}, native.LocalSize())) {}

  void Visit(const Element& root) { Visit(root, area_); }

 private:
  /// `clip` is in window coordinates.
  void Visit(const Element& element, gui::Rect clip) {
    if (!element.IsExist() || !element.IsVisible()) return;
    const Layout& layout = element.GetLayout();
    // A fixed element escapes its ancestors' clipping and starts again from the whole window.
    if (layout.GetPositionStyle() == Position::Fixed) clip = area_;
    const gui::Rect box = gui::Rect::At(element.GetWindowPos(), element.GetWindowSize());

    // An index, since the vector may reallocate while the children are added.
    const std::size_t own = controls_.size();
    auto control = element.DescribeControl();
    if (control)
      controls_.push_back(
          Complete(std::move(*control), element, InkOf(element, box).Intersection(clip)));

    const bool clips =
        layout.GetOverflowX() != Overflow::Visible || layout.GetOverflowY() != Overflow::Visible;
    // A drop-down list is drawn, and takes clicks, beyond the edges of a window too small for it.
    if (dynamic_cast<const Select*>(&element)) clip = kBeyondTheWindow;
    for (const ElementPtr& child : element.GetChildElementList()) {
      // Positioned children keep the clip that came from above, but are not cut to this element's
      // own box.
      const bool isClipped = clips && !child->GetLayout().IsPositionElement();
      Visit(*child, isClipped ? box.Intersection(clip) : clip);
    }
    if (control) TakeFirstTextAsLabel(own);
  }

  Control Complete(Control control, const Element& element, const gui::Rect& shown) const {
    if (control.name.empty()) {
      control.name = element.GetAttrStringValue("name", element.GetAttrStringValue("id", ""));
    }
    // A control that is clipped away entirely stays in the list, with an empty rectangle.
    control.rect = shown.IsEmpty() ? gui::Rect{} : native_.ToScreen(shown);
    control.focused = element.IsFocus();
    return control;
  }

  void TakeFirstTextAsLabel(std::size_t index) {
    if (!controls_[index].label.empty()) return;
    // Runs right after the children were visited, so everything behind `index` comes from inside
    // this element. Nested controls without a label have taken their text by then, and erasing
    // moves only later entries, so the indices held by ancestors stay right.
    const auto inside = controls_.begin() + static_cast<std::ptrdiff_t>(index) + 1;
    const auto text =
        std::ranges::find(inside, controls_.end(), Control::Kind::Text, &Control::kind);
    if (text == controls_.end()) return;
    controls_[index].label = std::move(text->label);
    controls_.erase(text);
  }

  const gui::Container& native_;
  std::vector<Control>& controls_;
  const gui::Rect area_;
};

}  // namespace

void AppendControlsOf(const Element& root, const gui::Container& native,
                      std::vector<Control>& controls) {
  Lister(native, controls).Visit(root);
}

}  // namespace tovimar::ruz::ui
