#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Selector.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleRecord.h"

namespace tovimar::ruz::ui {

class Element;

/// What the "::scrollbar" and "::scrollbar-thumb" rules say about an element's scroll bars.
struct ScrollBarStyle {
  StyleRecord scrollbar;
  StyleRecord thumb;
};

/// Rules parsed from style text. There is no specificity: within a sheet "*" applies first, then
/// the tag, the classes, the id, and last the selectors with combinators in the order of the text.
class StyleSheet {
 public:
  /// Never fails: what fits no rule is skipped. A selector that has a rule is replaced whole.
  StyleSheet& LoadByString(std::string_view code);
  void Clear();

  /// The sheet that is applied before this one whenever this one is.
  void SetInheritStyleSheet(std::shared_ptr<const StyleSheet> sheet);

  /// Adds the matching rules to the element's style layers and scroll-bar records.
  void ApplyElementStyle(Element& element) const;

 private:
  /// Everything that is found through one selector.
  struct Rules {
    StyleRecord normal;
    StyleRecord active;
    StyleRecord hover;
    StyleRecord focus;
    StyleRecord scrollbar;
    StyleRecord thumb;
    bool isDeclared = false;
    /// Positions in `combos_` of those whose subject this selector is.
    std::vector<std::size_t> combos;
  };

  struct Combo {
    ComboSelector selector;
    SelectorKey key;
  };

  void AddRule(std::string_view selector, const StyleRecord& record);
  static void ApplySelectorStyle(const Rules& rules, Element& element);

  std::unordered_map<SelectorKey, Rules, SelectorKey::Hash> rules_;
  std::vector<Combo> combos_;
  std::shared_ptr<const StyleSheet> inheritStyleSheet_;
};

}  // namespace tovimar::ruz::ui
