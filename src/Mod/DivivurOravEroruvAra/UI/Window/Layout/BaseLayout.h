#pragma once

#include <optional>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/ComputedStyle.h"
#include "engine/gui/Geometry.h"

namespace tovimar::ruz::ui {

class Element;

/// A size of which either side may be unsettled.
struct Extents {
  Extent width;
  Extent height;

  gui::Size OrZero() const { return {width.value_or(0), height.value_or(0)}; }
  bool operator==(const Extents&) const = default;
};

using Edges = Sides<double>;

/// A percentage is rounded down, and is absent without a size to take it of.
Extent PercentageToNumber(const Length& length, Extent size);

/// An element's box for the current layout pass, and how it takes part in its parent's.
/// Positions lead from the left top corner of the parent's border box to that of the element's.
class BaseLayout {
 public:
  BaseLayout(const BaseLayout&) = delete;
  BaseLayout& operator=(const BaseLayout&) = delete;

  Element& GetElement() const { return element_; }

  /// Moves the element at once.
  void SetPos(gui::Point position);
  gui::Point GetPos() const { return box_.position; }

  /// The border box. Sizes the element at once, with 0 for an absent side.
  void SetWidthHeight(Extents size);
  Extents GetWidthHeight() const { return box_.size; }
  /// Less border and padding, and negative when those are wider than the box.
  Extents GetContentWidthHeight() const;
  /// With the margins: the room that it takes in its parent's flow.
  Extents GetSpaceWidthHeight() const;
  // Only the sides that were settled before the children were placed.
  Extents GetFixedWidthHeight() const { return OnlyFixed(GetWidthHeight()); }
  Extents GetFixedContentWidthHeight() const { return OnlyFixed(GetContentWidthHeight()); }

  /// The extent of the children, or of what a tag has measured. Between passes, a change is
  /// reported to the element's scroll bars.
  void SetRealContentWidthHeight(Extents size);
  Extents GetRealContentWidthHeight() const { return box_.realContent; }

  Extents GetMinWidthHeight() const { return box_.min; }
  Extents GetMaxWidthHeight() const { return box_.max; }
  const Edges& GetBorder() const { return box_.border; }
  const Edges& GetPadding() const { return box_.padding; }
  const Edges& GetMargin() const { return box_.margin; }
  /// The offsets of a positioned element.
  const Sides<Extent>& GetPosition() const { return box_.offset; }

  /// Border and padding together.
  Edges GetInsets() const;
  gui::Point GetContentOffset() const;
  gui::Point GetContentPos() const { return GetPos() + GetContentOffset(); }
  gui::Rect GetContentGeometry() const;

  bool IsLayoutFinish() const { return box_.finished; }
  bool IsFixedWidth() const { return box_.fixedWidth; }
  bool IsFixedHeight() const { return box_.fixedHeight; }
  bool IsFixedSize() const { return box_.fixedWidth && box_.fixedHeight; }

  // What the style said when the last pass began.
  bool IsLayout() const { return mode_.display != Display::None; }
  bool IsVisible() const { return IsLayout() && !mode_.hidden; }
  /// It starts a line of its own.
  bool IsBlockElement() const;
  /// Not true for "inline-flex", although its children are placed in the same way.
  bool IsFlexElement() const { return mode_.display == Display::Flex; }
  bool IsPositionElement() const;
  bool IsUseSpace() const { return !IsPositionElement(); }
  Position GetPositionStyle() const { return mode_.position; }
  Overflow GetOverflowX() const { return mode_.overflowX; }
  Overflow GetOverflowY() const { return mode_.overflowY; }
  // It scrolls along that axis, whether or not there is anything to scroll to.
  bool IsOverflowX() const { return mode_.overflowX == Overflow::Scroll; }
  bool IsOverflowY() const { return mode_.overflowY == Overflow::Scroll; }
  bool IsOverflow() const { return IsOverflowX() || IsOverflowY(); }

 protected:
  struct Box {
    bool finished = false;
    bool fixedWidth = false;
    bool fixedHeight = false;
    gui::Point position;
    Extents size;
    Extents realContent;
    Edges margin;
    Edges border;
    Edges padding;
    Extents min;
    Extents max;
    Sides<Extent> offset;
  };

  explicit BaseLayout(Element& element) : element_(element) {}
  ~BaseLayout() = default;

  /// Empties the box and takes the flags and the z-index from the element's current style.
  void PrepareLayout();
  Box& GetBox() { return box_; }

 private:
  struct Mode {
    Display display = Display::Block;
    Position position = Position::Static;
    Overflow overflowX = Overflow::Visible;
    Overflow overflowY = Overflow::Visible;
    bool floats = false;
    bool hidden = false;
  };

  Extents OnlyFixed(Extents size) const;
  void SetZIndex(double zIndex);

  Element& element_;
  Mode mode_;
  std::optional<double> zIndex_;
  Box box_;
};

}  // namespace tovimar::ruz::ui
