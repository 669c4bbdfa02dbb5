#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/BaseLayout.h"

namespace tovimar::ruz::ui {

/// The two ends of an element's layout pass, between which its children have theirs. The element
/// owns it and drives it (Element::UpdateLayout).
class Layout final : public BaseLayout {
 public:
  explicit Layout(Element& element) : BaseLayout(element) {}

  Layout* GetParentLayout() const;

  /// Resolves the style's lengths against what the parent has settled.
  void PrepareLayout();
  /// Places the children and settles the size. Outside its parent's pass, the change then climbs to
  /// the first ancestor whose size is settled. With `isUpdateWidthHeight`, a side that was not
  /// settled is taken from the content even if it has a value.
  void Update(bool isUpdateWidthHeight = false);
  /// Places the children, in the flow or as flex items, and notes their extent.
  void UpdateRealContentWidthHeight();

 private:
  void PrepareRoot();
  Extents GetReferenceSize() const;
  Extents ResolveSize(const ComputedStyle& style, Extents reference) const;
  void SettlePresentSides();
  void ApplyPositionStyle();
  void Propagate();
  void Trace(const char* step) const;
};

}  // namespace tovimar::ruz::ui
