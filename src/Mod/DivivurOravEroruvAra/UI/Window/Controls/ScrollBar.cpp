/*
 * Turns the sizes that an owner reports into a thumb length and a scroll offset, and hands each
 * new offset back to that owner. The thumb's place is the master value: ScrollTo, a press on the
 * bar or a new size moves the thumb first, and FollowThumb then derives offset_ from it and calls
 * the owner's OnScroll. Init has to run before sizes, scrolling or mouse events arrive, since it
 * creates the thumb that they use without a check.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {
namespace {

const BaseStyle& BarBaseStyle() {
  static const BaseStyle style{
      .NormalStyle = StyleRecord::ParseString(
          "position: absolute; background-color: #F1F1F1; bottom: 0px; right: 0px;"
          "overflow-x: none; overflow-y: none")};
  return style;
}

bool IsNegative(gui::Size size) { return size.width < 0 || size.height < 0; }

struct DefaultSkin {
  ScrollBarStyle skin;
};

}  // namespace

ScrollBar::ScrollBar() : Element("ScrollBar", &BarBaseStyle()) {}

void ScrollBar::SetDefaultSkin(ScrollBarStyle skin) { Use<DefaultSkin>().skin = std::move(skin); }
const ScrollBarStyle& ScrollBar::GetDefaultSkin() { return Use<DefaultSkin>().skin; }

Element* ScrollBar::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  // The axis has to be settled before the thumb is made, because the thumb keeps its own constant
  // copy of it. A value other than "horizontal" gives a vertical bar.
  axis_.horizontal = GetAttrStringValue("direction", "horizontal") == "horizontal";
  thumb_ = std::make_shared<ScrollBarThumb>(axis_);
  thumb_->InitElement(ShareNode({.name = "ScrollBarThumb"}), window, this);
  AppendChildElement(thumb_);
  return this;
}

void ScrollBar::ApplyElementStyle() {
  Element::ApplyElementStyle();
  GetStyle().AddNormalStyle(GetDefaultSkin().scrollbar);
  if (Element* owner = GetParentElement()) {
    GetStyle().AddNormalStyle(owner->GetScrollBarStyle().scrollbar);
  }
}

void ScrollBar::SetScrollWidthHeight(gui::Size client, gui::Size content, gui::Size scroll) {
  const Sizes sizes{client, content, scroll};
  if (sizes == sizes_ || IsNegative(client) || IsNegative(content) || IsNegative(scroll)) return;
  sizes_ = sizes;

  if (GetScrollMax() > 0) {
    FitToOverflow();
  } else {
    // Content that fits sends the thumb to its start, which through FollowThumb also resets
    // offset_ to 0 and tells the owner.
    thumb_->ScrollTo(0);
  }

  if (DebugChannel& debug = Use<Channels>().scrollBar; debug.IsEnabled()) {
    const Element* owner = GetParentElement();
    debug({owner ? owner->GetAttrValue("id") : Value(), client.width, client.height, content.width,
           content.height, scroll.width, scroll.height});
    debug({GetDirection(), GetWidth(), GetHeight(), thumb_->GetLength()});
  }
}

void ScrollBar::FitToOverflow() {
  length_ = axis_.Along(sizes_.client);
  const double thickness =
      axis_.Across(GetStyle()->width, GetStyle()->height).Pixels().value_or(kDefaultWidth);
  const auto size = axis_.Make<gui::Size>(length_, thickness);
  // With a bar of 200, a content box of 200 and children of 800, the thumb is 200 * 200 / 800 = 50
  // long and has 150 left to travel.
  const double thumbLength =
      std::floor(length_ * axis_.Along(sizes_.content) / axis_.Along(sizes_.scroll));

  // The old offset becomes a share of the new range, so the view keeps its pixel position when the
  // content grows. When the range shrinks below the offset, the thumb caps the share at 1, and
  // FollowThumb must run afterwards to read the reduced offset back.
  thumb_->SetThumbWidthHeight(thumbLength, size, offset_ / GetScrollMax());
  FollowThumb();
  SetStyleValue("width", size.width);
  SetStyleValue("height", size.height);
  UpdateLayout();
}

void ScrollBar::ScrollTo(double offset) {
  const double scrollMax = GetScrollMax();
  // For a range of 600 and a travel of 150, offset 300 puts the thumb at 75. The thumb does the
  // clamping, so an offset outside the range is accepted here.
  thumb_->ScrollTo(scrollMax > 0 ? offset / scrollMax * thumb_->GetTravel() : 0);
}

void ScrollBar::FollowThumb() {
  // The travel is at least 1, so the division holds, and the lower bound of 0 covers a negative
  // range.
  offset_ = std::max(0.0, thumb_->GetOffset() / thumb_->GetTravel() * GetScrollMax());
  if (Element* owner = GetParentElement()) owner->OnScroll(*this);
}

void ScrollBar::OnMouseDown(MouseEvent& event) {
  // Half the thumb's length is taken off so that its middle, not its start, lands under the
  // pointer.
  thumb_->ScrollTo(axis_.Along(event.GetWindowPos() - GetWindowPos()) - thumb_->GetLength() / 2);
}

void ScrollBar::OnAfterUpdateLayout() {
  double thickness = axis_.Across(GetLayout().GetWidthHeight().OrZero());
  if (thickness == 0) thickness = kDefaultWidth;
  // A horizontal bar 10 thick in a client box 200 high is placed at y = 190, against the bottom
  // edge.
  SetGeometry(gui::Rect::At(axis_.Make<gui::Point>(0, axis_.Across(sizes_.client) - thickness),
                            axis_.Make<gui::Size>(length_, thickness)));
}

}  // namespace tovimar::ruz::ui
