/*
 * Builds the list of simple selectors that an element answers to, and parses and matches selectors
 * joined by combinators. Parse cuts the text into parts, each holding the combinator that ties it
 * to the part on its left. Matches works from right to left: it tests the last part on the element
 * itself, then lets FindRelative look among parents or earlier siblings for each part before it.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Selector.h"

#include <algorithm>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/core/Text.h"

namespace tovimar::ruz::ui {
namespace {

constexpr std::string_view kJoints = " \t\r\n>~+";

}  // namespace

// `hash` is declared before `text` and so is initialized first, while the string is still whole.
// With the members swapped, the hash would be taken from a string already moved from.
SelectorKey::SelectorKey(std::string selector)
    : hash(text::Hash()(selector)), text(std::move(selector)) {}

SelectorSet MakeSelectorSet(std::string_view tagName, std::string_view classes,
                            std::string_view id) {
  const std::vector<std::string> classNames = text::Words(classes);
  SelectorSet selectors;
  selectors.reserve(2 + classNames.size() + (id.empty() ? 0 : 1));
  selectors.emplace_back("*");
  selectors.emplace_back(text::ToLower(tagName));
  for (const std::string& name : classNames) selectors.emplace_back("." + name);
  if (!id.empty()) selectors.emplace_back(std::string("#").append(id));
  return selectors;
}

std::optional<ComboSelector> ComboSelector::Parse(std::string_view text) {
  ComboSelector selector;
  Combinator combinator = Combinator::Descendant;
  while (true) {
    const std::string_view part = text.substr(0, text.find_first_of(kJoints));
    // This rejects an empty text as well as a joint at either end, such as "> li" or "ul >".
    if (part.empty()) return std::nullopt;
    selector.parts_.push_back(ParsePart(combinator, part));
    text.remove_prefix(part.size());
    if (text.empty()) break;

    const std::string_view joint = text.substr(0, text.find_first_not_of(kJoints));
    text.remove_prefix(joint.size());
    const std::string_view sign = text::Trim(joint);
    // Blanks around one sign are trimmed away, but two signs in a row, as in "a > ~ b", leave more
    // than one character.
    if (sign.size() > 1) return std::nullopt;
    combinator = sign == ">"   ? Combinator::Child
                 : sign == "~" ? Combinator::LaterSibling
                 : sign == "+" ? Combinator::AdjacentSibling
                               : Combinator::Descendant;
  }
  if (selector.parts_.size() < 2) return std::nullopt;
  return selector;
}

bool ComboSelector::Matches(const Element& element) const {
  const Element* matched = parts_.back().Fits(element) ? &element : nullptr;
  // For "ul > li .icon" and an element that fits ".icon", i = 2 finds the nearest ancestor that
  // fits "li", and i = 1 then asks whether the direct parent of that "li" fits "ul".
  for (std::size_t i = parts_.size() - 1; matched && i > 0; --i) {
    matched = FindRelative(*matched, parts_[i].combinator, parts_[i - 1]);
  }
  return matched != nullptr;
}

bool ComboSelector::Part::Fits(const Element& element) const {
  // Keys with different hashes are told apart without comparing their texts, since `hash` is the
  // first member compared.
  if (std::ranges::find(element.GetSelector(), key) == element.GetSelector().end()) return false;
  // No element ever enters the active state.
  return state == State::Any || (state == State::Hover && element.IsHover()) ||
         (state == State::Focus && element.IsFocus());
}

ComboSelector::Part ComboSelector::ParsePart(Combinator combinator, std::string_view text) {
  constexpr std::pair<std::string_view, State> kStates[] = {
      {":hover", State::Hover}, {":focus", State::Focus}, {":active", State::Active}};
  for (const auto& [suffix, state] : kStates) {
    if (!text.ends_with(suffix)) continue;
    text.remove_suffix(suffix.size());
    // "li:hover" becomes the key "li" with State::Hover, because an element's own selectors carry
    // no state.
    return {combinator, SelectorKey(std::string(text)), state};
  }
  return {combinator, SelectorKey(std::string(text))};
}

const Element* ComboSelector::FindRelative(const Element& from, Combinator combinator,
                                           const Part& part) {
  const bool upwards = combinator == Combinator::Descendant || combinator == Combinator::Child;
  const bool nearestOnly =
      combinator == Combinator::Child || combinator == Combinator::AdjacentSibling;
  const Element* candidate = &from;
  // The step comes before the test, so an element is never its own relative. For Child and
  // AdjacentSibling the loop ends after this one step.
  do {
    candidate = upwards ? candidate->GetParentElement() : candidate->GetPrevSiblingElement();
    if (candidate && part.Fits(*candidate)) return candidate;
  } while (candidate && !nearestOnly);
  return nullptr;
}

}  // namespace tovimar::ruz::ui
