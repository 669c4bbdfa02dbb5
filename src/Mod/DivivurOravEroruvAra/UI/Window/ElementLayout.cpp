/*
 * Runs the style cascade for one element and the layout pass for its subtree. UpdateLayout is the
 * way in: LayoutBatch may put off a call from outside a pass, and otherwise RunLayoutPass prepares
 * the element's layout, goes through the children and then updates it. The children's own
 * UpdateLayout calls go straight to RunLayoutPass, because their parent's isUpdateLayout_ is set;
 * the same flag stops re-entry. ApplyElementStyle makes the scroll bars, and
 * OnRealContentSizeChange later shows or hides them.
 */
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/core/ScopeExit.h"

namespace tovimar::ruz::ui {
namespace {

template <typename T>
void SetSides(Record& record, const std::string& prefix, const Sides<T>& sides) {
  record.Set(prefix + "top", sides.top);
  record.Set(prefix + "right", sides.right);
  record.Set(prefix + "bottom", sides.bottom);
  record.Set(prefix + "left", sides.left);
}

void SetExtents(Record& record, const std::string& prefix, Extents size) {
  record.Set(prefix + "width", size.width);
  record.Set(prefix + "height", size.height);
}

// A pass reads nearly all of every element, and a large tree does not fit the processor's cache.
void Prefetch(const Element& element) {
  constexpr std::size_t kCacheLine = 64;
  const auto* bytes = reinterpret_cast<const char*>(&element);
  // Covers the Element part alone; fields that a derived class adds are not fetched.
  for (std::size_t offset = 0; offset < sizeof(Element); offset += kCacheLine) {
    __builtin_prefetch(bytes + offset);
  }
}

void LayOutEach(const ChildWalk& children, bool applyElementStyle) {
  for (const ElementPtr* child = children.begin(); child != children.end(); ++child) {
    // The next sibling loads while this child is laid out. The first one has no predecessor here,
    // so RunLayoutPass fetches it.
    if (child + 1 != children.end()) Prefetch(*child[1]);
    (*child)->UpdateLayout(applyElementStyle);
  }
}

}  // namespace

const StyleSheet* Element::GetElementScopedStyleSheet(const Element& element) const {
  const Element* parent = GetParentElement();
  return parent ? parent->GetElementScopedStyleSheet(element) : nullptr;
}

void Element::ApplyElementStyle() {
  if (std::exchange(selectorStale_, false)) {
    selector_ =
        MakeSelectorSet(tagName_, GetAttrStringValue("class", ""), GetAttrStringValue("id", ""));
  }
  // Begins again from the base style, then takes the window's styles, the own or inherited sheet,
  // the component's scoped sheet and last the inline style. SelectStyle must follow them all.
  style_.Init(baseStyle_);
  scrollBarStyle_ = {};
  if (Window* window = GetWindow()) window->GetStyleManager().ApplyElementStyle(*this);
  if (sheet_) sheet_->ApplyElementStyle(*this);
  if (const StyleSheet* scoped = GetElementScopedStyleSheet(*this)) {
    scoped->ApplyElementStyle(*this);
  }
  style_.AddNormalStyle(attrStyle_);
  SelectStyle();

  // A bar is made once and kept when overflow changes back; it is then hidden, not dropped.
  if (style_->overflowX == Overflow::Scroll && !horizontalScrollBar_) {
    horizontalScrollBar_ = MakeScrollBar("horizontal");
  }
  if (style_->overflowY == Overflow::Scroll && !verticalScrollBar_) {
    verticalScrollBar_ = MakeScrollBar("vertical");
  }
}

void Element::SetStyleValue(std::string_view key, const Value& value) {
  if (value.IsNil()) {
    // Taking a value away may bring back one from a sheet, which only the full cascade can find. A
    // new value is written straight into the current style instead.
    attrStyle_.Erase(key);
    ApplyElementStyle();
  } else {
    attrStyle_.AddStyleItem(key, value);
    style_.SetValue(key, value);
    UpdateStacking();
  }
  Invalidate();
}

Record Element::GetComputedStyle() const {
  Record computed{{"display", "block"}, {"z-index", style_->GetZIndex()}};
  for (const auto& [name, value] : style_.GetCurrentValues()) {
    if (value.IsBool() || value.IsNumber() || value.IsString()) computed.Set(name, value);
  }
  SetExtents(computed, "min-", layout_.GetMinWidthHeight());
  SetExtents(computed, "max-", layout_.GetMaxWidthHeight());
  SetSides(computed, "margin-", layout_.GetMargin());
  SetSides(computed, "padding-", layout_.GetPadding());
  SetSides(computed, "", layout_.GetPosition());
  computed.Merge(
      {{"left", GetX()}, {"top", GetY()}, {"width", GetWidth()}, {"height", GetHeight()}});
  return computed;
}

void Element::UpdateLayout(bool applyElementStyle) {
  if (isUpdateLayout_) return;
  const Element* parent = GetParentElement();
  // Within the parent's pass this is just one step of it. Deferring, invalidating and updating the
  // window position are left to the outermost call, which does them once for the subtree.
  if (parent && parent->isUpdateLayout_) return RunLayoutPass(applyElementStyle);

  if (LayoutBatch::Defer(*this, applyElementStyle)) return;
  // Keeps the element alive to the end, since a hook during the pass may remove it from the tree.
  const ElementPtr self = shared_from_this();
  Invalidate();
  RunLayoutPass(applyElementStyle);
  UpdateWindowPos(true);
}

void Element::OnRealContentSizeChange() {
  if (!horizontalScrollBar_ && !verticalScrollBar_) return;
  const gui::Size size = layout_.GetWidthHeight().OrZero();
  const gui::Size content = layout_.GetContentWidthHeight().OrZero();
  const gui::Size real = layout_.GetRealContentWidthHeight().OrZero();

  const auto report = [&](ScrollBar* bar, bool overflows) {
    if (!bar) return;
    bar->SetVisible(overflows);
    bar->SetScrollWidthHeight(size, content, real);
  };
  // Content that fits exactly needs no bar: with a content width of 200, a real width of 200 hides
  // it and 201 shows it.
  report(horizontalScrollBar_.get(), layout_.IsOverflowX() && real.width > content.width);
  report(verticalScrollBar_.get(), layout_.IsOverflowY() && real.height > content.height);
}

void Element::OnScroll(ScrollBar& scrollBar) {
  UpdateWindowPos(true);
  Invalidate();
  // The handler comes last, after the window positions have been updated for the new scroll
  // offset.
  CallAttrFunction("onscroll", {scrollBar.shared_from_this()});
}

std::shared_ptr<ScrollBar> Element::MakeScrollBar(std::string_view direction) {
  const ElementPtr bar = ElementManager::GetScrollBar()->New();
  // The bar gets this element as its parent but is not placed among the children.
  bar->Init(ShareNode({.name = "ScrollBar", .attr = {{"direction", direction}}}), GetWindow(),
            this);
  // A bar that comes with a later change of style would otherwise be laid out without any.
  if (attached_) bar->Attach();
  // Orders kept from before do not contain the bar.
  ForgetChildOrder();
  return std::static_pointer_cast<ScrollBar>(bar);
}

void Element::RunLayoutPass(bool applyElementStyle) {
  // Reset on every way out, including the early returns below.
  const auto running = ScopedAssign(isUpdateLayout_, true);
  if (!childrens_.empty()) Prefetch(*childrens_.front());
  if (applyElementStyle) ApplyElementStyle();
  SelectStyle();
  if (OnBeforeUpdateLayout()) return;

  layout_.PrepareLayout();
  if (!layout_.IsLayout()) return;
  // Children come after PrepareLayout and before Update. They are skipped entirely when the
  // element takes no part in layout.
  if (!OnBeforeUpdateChildLayout()) LayOutEach(ChildElementIterator(), applyElementStyle);
  OnAfterUpdateChildLayout();
  OnUpdateLayout();
  layout_.Update();
  OnAfterUpdateLayout();
}

}  // namespace tovimar::ruz::ui
