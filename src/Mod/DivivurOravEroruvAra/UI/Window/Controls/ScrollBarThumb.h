#pragma once

#include <optional>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// Reads and writes geometry as "along" and "across", so that one rule serves both directions.
struct ScrollAxis {
  bool horizontal = true;

  template <typename T>
  const T& Along(const T& x, const T& y) const {
    return horizontal ? x : y;
  }
  template <typename T>
  const T& Across(const T& x, const T& y) const {
    return horizontal ? y : x;
  }
  double Along(gui::Point point) const { return Along(point.x, point.y); }
  double Across(gui::Point point) const { return Across(point.x, point.y); }
  double Along(gui::Size size) const { return Along(size.width, size.height); }
  double Across(gui::Size size) const { return Across(size.width, size.height); }
  /// A gui::Point or a gui::Size.
  template <typename T>
  T Make(double along, double across) const {
    return horizontal ? T{along, across} : T{across, along};
  }
};

/// The part of a ScrollBar that moves. Its place in its travel is what the bar's offset comes from.
class ScrollBarThumb final : public Element {
 public:
  explicit ScrollBarThumb(ScrollAxis axis);

  /// Null once the bar has ended.
  ScrollBar* GetScrollBar() const;
  double GetLength() const { return length_; }
  /// How far it can move; at least 1.
  double GetTravel() const { return travel_; }
  /// From 0 to the travel.
  double GetOffset() const { return offset_; }

  /// `progress` is the share of the travel at which it stands.
  void SetThumbWidthHeight(double length, gui::Size bar, double progress);
  /// Kept within the travel. The bar is told.
  void ScrollTo(double offset);
  /// A step of the wheel is a tenth of its length; 1 leads towards the start.
  void ScrollByDelta(double delta) { ScrollTo(offset_ - length_ * delta / 10); }

  void ApplyElementStyle() override;
  void OnMouseDown(MouseEvent& event) override;
  void OnMouseMove(MouseEvent& event) override;
  void OnMouseUp(MouseEvent& event) override;

 private:
  /// Pointer positions on the screen.
  struct Grip {
    gui::Point start;
    gui::Point last;
  };

  void OnUpdateLayout() override;
  gui::Point PositionInBar() const;
  void StorePosition();
  void LetGo();

  const ScrollAxis axis_;
  double length_ = 0;
  double thickness_ = 0;
  double barThickness_ = 0;
  double travel_ = 1;
  double offset_ = 0;
  std::optional<Grip> grip_;
};

}  // namespace tovimar::ruz::ui
