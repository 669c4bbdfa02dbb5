/*
 * Parses style text into rules keyed by selector and applies the ones that match an element.
 * Loading strips comments, walks the text from brace to brace and files each block under every
 * selector of its comma list. Applying runs the inherited sheet first, then the rules found by the
 * element's own keys, then the matching combinator selectors. The lists in `rules_` hold positions
 * in `combos_`, so the two must grow and be emptied together.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleSheet.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/core/Text.h"

namespace tovimar::ruz::ui {
namespace {

std::string WithoutComments(std::string_view code) {
  std::string kept;
  for (std::size_t open; (open = code.find("/*")) != std::string_view::npos;) {
    const std::size_t close = code.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    kept.append(code.substr(0, open));
    code.remove_prefix(close + 2);
  }
  return kept.append(code);
}

}  // namespace

StyleSheet& StyleSheet::LoadByString(std::string_view code) {
  // `rest`, `selectors` and `run` are views into this string, so it must outlive the loop.
  const std::string stripped = WithoutComments(code);
  std::string_view rest = stripped;
  // The run before the last brace, if that brace was an opening one.
  std::string_view selectors;
  for (std::size_t brace; (brace = rest.find_first_of("{}")) != std::string_view::npos;) {
    const std::string_view run = rest.substr(0, brace);
    const bool opens = rest[brace] == '{';
    // In "@x { a { c: d } }" the second opening brace replaces "@x" by "a", so the inner rule
    // loads as if it stood alone, and the last brace finds no selectors. An empty block "a{}" adds
    // no rule and leaves an earlier one in place.
    if (!opens && !selectors.empty() && !run.empty()) {
      const StyleRecord record = StyleRecord::ParseString(run);
      for (const std::string& piece : text::Split(selectors, ",")) {
        AddRule(text::Trim(piece), record);
      }
    }
    selectors = opens ? run : std::string_view();
    rest.remove_prefix(brace + 1);
  }
  return *this;
}

void StyleSheet::Clear() {
  rules_.clear();
  combos_.clear();
}

void StyleSheet::SetInheritStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
  inheritStyleSheet_ = std::move(sheet);
}

void StyleSheet::ApplyElementStyle(Element& element) const {
  // This comes before the check for an empty sheet, so a sheet without rules still passes on what
  // it inherits. The chain must not lead back to this sheet, or the recursion would not end.
  if (inheritStyleSheet_) inheritStyleSheet_->ApplyElementStyle(element);
  if (rules_.empty()) return;

  std::vector<std::size_t> matches;
  for (const SelectorKey& key : element.GetSelector()) {
    const auto found = rules_.find(key);
    if (found == rules_.end()) continue;
    ApplySelectorStyle(found->second, element);
    for (const std::size_t position : found->second.combos) {
      if (combos_[position].selector.Matches(element)) matches.push_back(position);
    }
  }
  // Matches were gathered key by key; sorting restores the order of first declaration, so position
  // 1 applies before position 4 whichever key found it.
  std::ranges::sort(matches);
  for (const std::size_t position : matches) {
    ApplySelectorStyle(rules_.at(combos_[position].key), element);
  }
}

void StyleSheet::AddRule(std::string_view selector, const StyleRecord& record) {
  const SelectorKey key{std::string(selector)};
  Rules& rules = rules_[key];
  rules.normal = record;
  // An entry may already exist because "a:hover" was filed under "a", so its presence does not
  // prove a declaration. The flag lets a combinator selector in only once; declaring it again
  // replaces its record but keeps its first position.
  if (!std::exchange(rules.isDeclared, true)) {
    if (auto combo = ComboSelector::Parse(selector)) {
      rules_[combo->Subject()].combos.push_back(combos_.size());
      combos_.push_back({std::move(*combo), key});
    }
  }

  // A rule with a suffix is also filed under the selector before it: one lookup finds them all.
  constexpr std::pair<std::string_view, StyleRecord Rules::*> kSuffixes[] = {
      {":active", &Rules::active},
      {":hover", &Rules::hover},
      {":focus", &Rules::focus},
      {"::scrollbar", &Rules::scrollbar},
      {"::scrollbar-thumb", &Rules::thumb}};
  for (const auto& [suffix, member] : kSuffixes) {
    if (!selector.ends_with(suffix)) continue;
    const std::string_view stem = selector.substr(0, selector.size() - suffix.size());
    // Only this one record of the stem changes: ".a:hover" sets the hover record of ".a" and
    // leaves its normal one alone.
    rules_[SelectorKey(std::string(stem))].*member = record;
  }
}

void StyleSheet::ApplySelectorStyle(const Rules& rules, Element& element) {
  Style& style = element.GetStyle();
  style.AddStyle(StyleLayer::Normal, rules.normal);
  style.AddStyle(StyleLayer::Active, rules.active);
  style.AddStyle(StyleLayer::Hover, rules.hover);
  style.AddStyle(StyleLayer::Focus, rules.focus);
  element.GetScrollBarStyle().scrollbar.CopyStyle(rules.scrollbar);
  element.GetScrollBarStyle().thumb.CopyStyle(rules.thumb);
}

}  // namespace tovimar::ruz::ui
