/*
 * Keeps an ordered list of shared style sheets and applies each of them to an element in turn. The
 * constructor adds the default sheet, so sheets added later are applied after it.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleManager.h"

#include <algorithm>
#include <utility>

namespace tovimar::ruz::ui {

StyleManager::StyleManager() { AddStyleSheetByString(GetDefaultStyleString()); }

std::shared_ptr<StyleSheet> StyleManager::NewStyleSheet() { return std::make_shared<StyleSheet>(); }

std::shared_ptr<StyleSheet> StyleManager::GetStyleSheetByString(std::string_view code) {
  auto sheet = NewStyleSheet();
  sheet->LoadByString(code);
  return sheet;
}

std::shared_ptr<StyleSheet> StyleManager::AddStyleSheetByString(std::string_view code) {
  return AddStyleSheet(GetStyleSheetByString(code));
}

std::shared_ptr<StyleSheet> StyleManager::AddStyleSheet(std::shared_ptr<StyleSheet> sheet) {
  // The pointer that was moved into the list is copied back out, so the caller has the handle that
  // RemoveStyleSheet needs.
  return styleSheets_.emplace_back(std::move(sheet));
}

void StyleManager::RemoveStyleSheet(const std::shared_ptr<StyleSheet>& sheet) {
  // Sheets are compared by pointer, not by content, and only the first match goes: a sheet added
  // twice is still applied once.
  const auto found = std::ranges::find(styleSheets_, sheet);
  if (found != styleSheets_.end()) styleSheets_.erase(found);
}

void StyleManager::ApplyElementStyle(Element& element) const {
  for (const auto& sheet : styleSheets_) sheet->ApplyElementStyle(element);
}

std::string_view GetDefaultStyleString() {
  // The returned view points into a string literal, so it stays valid for the whole run.
  return R"css(
    .center { display: flex; justify-content: center; align-items: center; }
    .hcenter { display: flex; justify-content: center; }
    .vcenter { display: flex; flex-direction: column; justify-content: center; }
    .full-height { height: 100%; }
    .full-width { width: 100%; }
    .btn { display: flex; justify-content: center; align-items: center; border-radius: 5px; }
    .btn:hover { background-color: #ffffff; }
  )css";
}

}  // namespace tovimar::ruz::ui
