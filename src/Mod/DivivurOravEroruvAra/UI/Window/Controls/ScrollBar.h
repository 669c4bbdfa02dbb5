#pragma once

#include <memory>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBarThumb.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// Keeps the scroll offset of its owner, the parent, along one axis, and lies over the owner's
/// bottom or right edge. The node's `direction` attribute says which.
class ScrollBar final : public Element {
 public:
  /// The thickness, unless a style gives one.
  static constexpr double kDefaultWidth = 10;

  ScrollBar();

  /// How every scroll bar and its thumb look in this state from now on, under their owner's own
  /// style: the platform's default skin, which a client may restyle once for all its pages.
  static void SetDefaultSkin(ScrollBarStyle skin);
  static const ScrollBarStyle& GetDefaultSkin();

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;

  bool IsHorizontal() const { return axis_.horizontal; }
  std::string_view GetDirection() const { return IsHorizontal() ? "horizontal" : "vertical"; }
  const std::shared_ptr<ScrollBarThumb>& GetThumb() const { return thumb_; }

  /// The owner's border box, its content box and the extent of its children. A report that repeats
  /// the last one, or holds a negative size, is ignored.
  void SetScrollWidthHeight(gui::Size client, gui::Size content, gui::Size scroll);
  gui::Size GetClientSize() const { return sizes_.client; }
  gui::Size GetContentSize() const { return sizes_.content; }
  gui::Size GetScrollSize() const { return sizes_.scroll; }

  /// In the owner's pixels along the bar's axis, from 0 to GetScrollMax.
  double GetScrollOffset() const { return offset_; }
  /// 0 or less while the content fits.
  double GetScrollMax() const { return axis_.Along(sizes_.scroll) - axis_.Along(sizes_.content); }
  void ScrollTo(double offset);
  /// Takes the offset from the thumb's place and tells the owner.
  void FollowThumb();

  void ApplyElementStyle() override;
  // Neither accepts the event.
  void OnMouseDown(MouseEvent& event) override;
  void OnMouseWheel(MouseEvent& event) override { thumb_->ScrollByDelta(event.GetDelta()); }

 private:
  struct Sizes {
    gui::Size client;
    gui::Size content;
    gui::Size scroll;

    bool operator==(const Sizes&) const = default;
  };

  void FitToOverflow();
  void OnAfterUpdateLayout() override;

  ScrollAxis axis_;
  std::shared_ptr<ScrollBarThumb> thumb_;
  Sizes sizes_;
  double length_ = 0;
  double offset_ = 0;
};

}  // namespace tovimar::ruz::ui
