#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleSheet.h"

namespace tovimar::ruz::ui {

/// The sheets that hold for a whole window, in the order in which they apply. It starts with the
/// default sheet.
class StyleManager {
 public:
  StyleManager();

  // Sheets that are not put in the list.
  static std::shared_ptr<StyleSheet> NewStyleSheet();
  static std::shared_ptr<StyleSheet> GetStyleSheetByString(std::string_view code);

  std::shared_ptr<StyleSheet> AddStyleSheetByString(std::string_view code);
  std::shared_ptr<StyleSheet> AddStyleSheet(std::shared_ptr<StyleSheet> sheet);
  void RemoveStyleSheet(const std::shared_ptr<StyleSheet>& sheet);
  /// Removes the default sheet too.
  void Clear() { styleSheets_.clear(); }

  void ApplyElementStyle(Element& element) const;

 private:
  std::vector<std::shared_ptr<StyleSheet>> styleSheets_;
};

/// The text of the sheet that every window starts with.
std::string_view GetDefaultStyleString();

}  // namespace tovimar::ruz::ui
