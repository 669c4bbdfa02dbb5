#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/ComputedStyle.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleRecord.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/WeakRef.h"
#include "engine/core/Value.h"
#include "engine/gui/Font.h"

namespace tovimar::ruz::ui {

/// The built-in style of an element class, below every sheet.
struct BaseStyle {
  StyleRecord NormalStyle;
  StyleRecord HoverStyle;
  StyleRecord ActiveStyle;
};

enum class StyleLayer { Normal, Active, Focus, Hover };

/// Which layers lie over the normal one. Hover wins over focus; nothing selects the active layer.
struct StyleState {
  bool focus = false;
  bool hover = false;

  bool operator==(const StyleState&) const = default;
};

/// The style of one element: the layers that the cascade fills, and the current values that
/// selection makes of them.
class Style {
 public:
  static constexpr double kDefaultFontSize = 14;

  /// Starts a cascade: empties the layers and puts in the class's own style, if there is one.
  /// The current values stay until the next Select.
  void Init(const BaseStyle* base);
  /// The parent's style.
  void SetInheritStyle(WeakRef<const Style> style) { inheritStyle_ = std::move(style); }
  /// Later records win within their layer.
  void AddStyle(StyleLayer layer, const StyleRecord& record);
  void AddNormalStyle(const StyleRecord& record) { AddStyle(StyleLayer::Normal, record); }
  /// Changes the normal layer and, at once, the current values.
  void SetValue(std::string_view name, const Value& value);
  /// Costs nothing when neither the layers nor the state have changed.
  void Select(StyleState state);

  const ComputedStyle& Current() const { return current_; }
  const ComputedStyle* operator->() const { return &current_; }

  // Inherited values: the element's own, else the nearest ancestor's current one.
  gui::Font GetFont() const;
  double GetFontSize(double fallback = kDefaultFontSize) const;
  double GetLineHeight() const;
  std::optional<gui::Color> GetColor() const;
  std::optional<gui::Color> GetCaretColor() const;
  TextAlign GetTextAlign() const;
  WhiteSpace GetWhiteSpace() const;

  /// `scale`, else the element's own font size over its own base font size.
  std::optional<double> GetScale() const;

  // By name, for scripts; too slow for layout and drawing.
  Value GetValue(std::string_view name, const Value& fallback = {}) const;
  Record GetCurrentValues() const;

 private:
  template <typename T>
  const std::optional<T>& Inherited(std::optional<T> ComputedStyle::*member) const;
  template <typename F>
  void ForEachSelected(F visit) const;

  struct Entry {
    StyleLayer layer;
    StyleRecord record;
  };

  WeakRef<const Style> inheritStyle_;
  std::vector<Entry> entries_;
  /// What SetValue has added to the normal layer since Init.
  StyleRecord setValues_;
  StyleState state_;
  bool stale_ = false;
  ComputedStyle current_;
};

}  // namespace tovimar::ruz::ui
