/*
 * Walks an element's children once, in order, and gives those that take part in the flow a slot
 * from a small line allocator. Blocks go below all that came before them; inline boxes fill the
 * current line from the left and right floats from the right. Other boxes get their position at
 * once, right floats after the loop, when the extent is known. The extent that comes back leaves
 * out the insets, which Layout::Update adds.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Flow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui::flow {
namespace {

/// Stands in for the line width while the element's own is not settled.
constexpr double kPlaceholderWidth = 1'000'000;

// Hands out room, measured from the corner of the content box.
class Lines {
 public:
  explicit Lines(double width) : width_(width) {}

  gui::Point AddBlock(gui::Size room) {
    const gui::Point slot{0, extent_.height};
    extent_ = {std::max(extent_.width, room.width), extent_.height + room.height};
    StartLine();
    return slot;
  }

  gui::Point AddInline(gui::Size room, bool floatsRight) {
    // With a width of 100, a 60 x 20 box leaves 40, so a 50 x 30 box goes to (0, 20) and the
    // extent becomes 60 x 50. A box wider than the whole line is still placed, and overhangs it.
    if (width_ - left_ - right_ < room.width) StartLine();
    const gui::Point slot{floatsRight ? width_ - right_ - room.width : left_, top_};
    (floatsRight ? right_ : left_) += room.width;
    // Adds up what is taken from both ends, not the line's width, so the placeholder never gets
    // into the extent.
    extent_ = {std::max(extent_.width, left_ + right_),
               std::max(extent_.height, top_ + room.height)};
    return slot;
  }

  gui::Size GetExtent() const { return extent_; }

 private:
  void StartLine() {
    top_ = extent_.height;
    left_ = right_ = 0;
  }

  double width_;
  double top_ = 0;
  // The room taken on the current line from either end.
  double left_ = 0;
  double right_ = 0;
  gui::Size extent_;
};

}  // namespace

gui::Size Update(const Layout& layout) {
  const Element& element = layout.GetElement();
  const Extent width = layout.GetWidthHeight().width;
  const Edges insets = layout.GetInsets();
  const ChildWalk children = element.ChildElementIterator();

  Lines lines(width.value_or(kPlaceholderWidth));
  std::vector<std::pair<Layout*, gui::Point>> rightFloats;
  for (const ElementPtr& child : children) {
    Layout& box = child->GetLayout();
    if (!box.IsLayout() || !box.IsUseSpace()) continue;

    const gui::Size room = box.GetSpaceWidthHeight().OrZero();
    const bool floatsRight = !box.IsBlockElement() && child->GetStyle()->floating == Float::Right;
    const gui::Point slot =
        box.IsBlockElement() ? lines.AddBlock(room) : lines.AddInline(room, floatsRight);
    const gui::Point position = slot + gui::Point{box.GetMargin().left, box.GetMargin().top};
    if (floatsRight) {
      // Without a width, a float of 20 beside a left box of 30 has slot x = 999,980; the extent is
      // then 50 wide, and the shift of 50 - 1,000,000 brings it to 30.
      rightFloats.emplace_back(&box, position);
    } else {
      box.SetPos(position + gui::Point{insets.left, insets.top});
    }
    if (element.IsDebugged()) {
      Use<Channels>().layout.Format("Flow {}: {} x {} at {}, {}", child->GetName(), room.width,
                                    room.height, slot.x, slot.y);
    }
  }

  // Without a width, the right edge is known only now.
  const double shift = width ? 0 : lines.GetExtent().width - kPlaceholderWidth;
  for (const auto& [box, position] : rightFloats) {
    box->SetPos(position + gui::Point{shift - insets.right, insets.top});
  }
  return lines.GetExtent();
}

}  // namespace tovimar::ruz::ui::flow
