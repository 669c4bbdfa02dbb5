/*
 * Keeps the style records of one element in layers and folds them into one set of typed current
 * values. Init and AddStyle fill the layers and mark them stale; Select then replays the layers
 * that the state calls for. Until that Select, the typed getters still answer from the earlier
 * values. Inherited values are looked up through the chain of parent styles at each call, so a
 * parent's change needs no copying down.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Style.h"

#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Properties.h"

namespace tovimar::ruz::ui {
namespace {

constexpr double kMaxFontSize = 4096;

}  // namespace

template <typename T>
const std::optional<T>& Style::Inherited(std::optional<T> ComputedStyle::*member) const {
  for (const Style* style = this; style; style = style->inheritStyle_.Get()) {
    if (style->current_.*member) return style->current_.*member;
  }
  // Nothing in the chain is set, so this style's own member is empty. Returning it avoids a
  // reference to a temporary.
  return current_.*member;
}

// Later visits overwrite earlier ones, so the order of the calls is the order of precedence:
// normal records, values from SetValue, focus, hover.
template <typename F>
void Style::ForEachSelected(F visit) const {
  const auto visitLayer = [&](StyleLayer layer) {
    for (const Entry& entry : entries_) {
      if (entry.layer == layer) visit(entry.record);
    }
  };
  visitLayer(StyleLayer::Normal);
  visit(setValues_);
  if (state_.focus) visitLayer(StyleLayer::Focus);
  if (state_.hover) visitLayer(StyleLayer::Hover);
}

void Style::Init(const BaseStyle* base) {
  entries_.clear();
  setValues_ = {};
  stale_ = true;
  if (!base) return;
  AddStyle(StyleLayer::Normal, base->NormalStyle);
  AddStyle(StyleLayer::Active, base->ActiveStyle);
  AddStyle(StyleLayer::Hover, base->HoverStyle);
}

void Style::AddStyle(StyleLayer layer, const StyleRecord& record) {
  if (record.IsEmpty()) return;
  entries_.push_back({layer, record});
  stale_ = true;
}

void Style::SetValue(std::string_view name, const Value& value) {
  StyleRecord change;
  change.AddStyleItem(name, value);
  // Written directly, the value lies even over hover values for now. The stale flag makes the next
  // Select rebuild, which puts it back below focus and hover.
  change.ApplyTo(current_);
  setValues_.CopyStyle(change);
  stale_ = true;
}

void Style::Select(StyleState state) {
  if (!stale_ && state == state_) return;
  state_ = state;
  stale_ = false;
  // Starting from empty removes the values of a layer that is no longer selected.
  current_ = {};
  ForEachSelected([this](const StyleRecord& record) { record.ApplyTo(current_); });
}

gui::Font Style::GetFont() const {
  // Clamping comes before the cast, since a double outside the range of int must not be converted.
  // A size of 13.7 gives 13, and 5000 gives 4096.
  gui::Font font{.size = static_cast<int>(std::clamp(GetFontSize(), 0.0, kMaxFontSize)),
                 .bold = Inherited(&ComputedStyle::bold).value_or(false)};
  if (const auto& family = Inherited(&ComputedStyle::fontFamily)) font.family = *family;
  return font;
}

double Style::GetFontSize(double fallback) const {
  return Inherited(&ComputedStyle::fontSize).value_or(fallback);
}

double Style::GetLineHeight() const {
  const LineHeight height = Inherited(&ComputedStyle::lineHeight).value_or(LineHeight{});
  // An inherited factor applies to this element's font size, not to that of the ancestor that set
  // it: 1.5 at size 15 gives floor(22.5) = 22.
  return height.isFactor ? std::floor(height.amount * GetFontSize()) : height.amount;
}

std::optional<gui::Color> Style::GetColor() const { return Inherited(&ComputedStyle::color); }

std::optional<gui::Color> Style::GetCaretColor() const {
  return Inherited(&ComputedStyle::caretColor);
}

TextAlign Style::GetTextAlign() const {
  return Inherited(&ComputedStyle::textAlign).value_or(TextAlign::Left);
}

WhiteSpace Style::GetWhiteSpace() const {
  return Inherited(&ComputedStyle::whiteSpace).value_or(WhiteSpace::Normal);
}

std::optional<double> Style::GetScale() const {
  if (current_.scale) return current_.scale;
  // Treating a missing base size as 0 covers both cases that would leave nothing to divide by.
  if (!current_.fontSize || current_.baseFontSize.value_or(0) == 0) return std::nullopt;
  return *current_.fontSize / *current_.baseFontSize;
}

Value Style::GetValue(std::string_view name, const Value& fallback) const {
  const bool inherited = GetProperty(name).inherited;
  for (const Style* style = this; style; style = inherited ? style->inheritStyle_.Get() : nullptr) {
    if (Value value = style->GetCurrentValues()[name]; !value.IsNil()) return value;
  }
  return fallback;
}

Record Style::GetCurrentValues() const {
  Record values;
  ForEachSelected([&values](const StyleRecord& record) {
    StyleRecord expanded;
    // Copying into an empty record expands the shorthands again in their order, so the values read
    // by name agree with what ApplyTo writes.
    expanded.CopyStyle(record);
    values.Merge(expanded.ToRecord());
  });
  return values;
}

}  // namespace tovimar::ruz::ui
