#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Flex.h"

#include <algorithm>
#include <span>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui::flex {
namespace {

/// Grown children fill their line only up to rounding, which must not wrap it the next time.
constexpr double kRoundingSlack = 1e-6;

struct Item {
  Layout* box;
  // Its room along the main axis and across it.
  double main;
  double cross;
  double grow;
  Alignment alignSelf;
};

struct Line {
  std::size_t first = 0;
  std::size_t count = 0;
  double main = 0;
  double cross = 0;
  double grow = 0;
};

struct Spacing {
  double offset = 0;
  double gap = 0;
};

// Where `count` things start and how far apart they lie, with `remaining` room to spare.
Spacing Spread(Alignment alignment, double remaining, std::size_t count) {
  const auto things = static_cast<double>(count);
  switch (alignment) {
    case Alignment::Center:
      return {.offset = remaining / 2};
    case Alignment::End:
      return {.offset = remaining};
    case Alignment::Between:
      return {.gap = count > 1 ? remaining / (things - 1) : 0};
    case Alignment::Around:
      return {.offset = remaining / (things + 1), .gap = remaining / (things + 1)};
    case Alignment::Start:
      break;
  }
  return {};
}

double SelfOffset(const Item& item, const Line& line) {
  const double spare = line.cross - item.cross;
  if (item.alignSelf == Alignment::Center) return spare / 2;
  return item.alignSelf == Alignment::End ? spare : 0;
}

// One run of the placement. It thinks in main and cross, so it serves rows and columns alike.
class Placement {
 public:
  explicit Placement(const Layout& layout)
      : style_(layout.GetElement().GetStyle().Current()),
        isRow_(style_.flexDirection == FlexDirection::Row),
        origin_(layout.GetContentOffset()),
        children_(layout.GetElement().ChildElementIterator()) {
    const Extents content = layout.GetContentWidthHeight();
    main_ = isRow_ ? content.width : content.height;
    cross_ = isRow_ ? content.height : content.width;
  }

  gui::Size Run() {
    BreakLines();
    auto [offset, gap] = SpreadLines();
    double mainExtent = 0;
    double crossExtent = 0;
    for (const Line& line : lines_) {
      const bool grows = main_ && line.grow > 0;
      mainExtent = std::max(mainExtent, grows ? Grow(line, offset) : Justify(line, offset));
      crossExtent = std::max(crossExtent, offset + line.cross);
      offset += line.cross + gap;
    }
    return isRow_ ? gui::Size{mainExtent, crossExtent} : gui::Size{crossExtent, mainExtent};
  }

 private:
  // A child that is too long for any line leaves an empty one before it, which counts.
  void BreakLines() {
    items_.reserve(children_.size());
    lines_.emplace_back();
    for (const ElementPtr& child : children_) {
      Layout& box = child->GetLayout();
      if (!box.IsLayout() || !box.IsUseSpace()) continue;
      const gui::Size room = box.GetSpaceWidthHeight().OrZero();
      const Item item{&box, isRow_ ? room.width : room.height, isRow_ ? room.height : room.width,
                      child->GetStyle()->flexGrow, child->GetStyle()->alignSelf};

      if (main_ && lines_.back().main + item.main > *main_ + kRoundingSlack) {
        lines_.push_back({.first = items_.size()});
      }
      Line& line = lines_.back();
      ++line.count;
      line.main += item.main;
      line.cross = std::max(line.cross, item.cross);
      line.grow += item.grow;
      items_.push_back(item);
    }
  }

  Spacing SpreadLines() const {
    if (!cross_) return {};
    double remaining = *cross_;
    for (const Line& line : lines_) remaining -= line.cross;
    return Spread(style_.alignItems, remaining, lines_.size());
  }

  // Grow and Justify place one line and give where it ends.

  // The share of a child whose length is settled is lost, not given to the others.
  double Grow(const Line& line, double crossOffset) const {
    double offset = 0;
    for (const Item& item : ItemsOf(line)) {
      Place(item, offset, crossOffset);
      offset += item.main;
      if (item.grow == 0 || (isRow_ ? item.box->IsFixedWidth() : item.box->IsFixedHeight())) {
        continue;
      }
      const double share = (*main_ - line.main) * item.grow / line.grow;
      Extents size = item.box->GetWidthHeight();
      Extent& length = isRow_ ? size.width : size.height;
      length = length.value_or(0) + share;
      item.box->SetWidthHeight(size);
      offset += share;
    }
    return offset;
  }

  double Justify(const Line& line, double crossOffset) const {
    auto [offset, gap] =
        main_ ? Spread(style_.justifyContent, *main_ - line.main, line.count) : Spacing{};
    for (const Item& item : ItemsOf(line)) {
      Place(item, offset, crossOffset + SelfOffset(item, line));
      offset += item.main + gap;
    }
    return offset - gap;
  }

  void Place(const Item& item, double main, double cross) const {
    const Edges& margin = item.box->GetMargin();
    const gui::Point slot = isRow_ ? gui::Point{main, cross} : gui::Point{cross, main};
    item.box->SetPos(origin_ + slot + gui::Point{margin.left, margin.top});
  }

  std::span<const Item> ItemsOf(const Line& line) const {
    return std::span(items_).subspan(line.first, line.count);
  }

  const ComputedStyle& style_;
  const bool isRow_;
  const gui::Point origin_;
  const ChildWalk children_;
  // The content box.
  Extent main_;
  Extent cross_;
  std::vector<Item> items_;
  std::vector<Line> lines_;
};

}  // namespace

gui::Size Update(const Layout& layout) { return Placement(layout).Run(); }

}  // namespace tovimar::ruz::ui::flex
