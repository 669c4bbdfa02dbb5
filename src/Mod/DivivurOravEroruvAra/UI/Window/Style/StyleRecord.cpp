/*
 * Stores style declarations with their values already converted and their typed setters already
 * built. A new item goes through Resolve, which converts it and expands a shorthand, and then
 * through Put, which enters it and its longhands in the list. ApplyTo only runs the stored
 * setters. Copies share one list, and both ways of changing it, Put and Erase, first call Own to
 * get a list of their own.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleRecord.h"

#include <algorithm>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Properties.h"
#include "engine/core/Text.h"

namespace tovimar::ruz::ui {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

using Longhands = std::vector<Record::Field>;

std::string_view TrimEnd(std::string_view text) {
  // For blank text the search gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// The run of letters, digits and "-" at the end of `text`, blanks after it aside.
std::string_view TrailingName(std::string_view text) {
  constexpr std::string_view kNameCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
  text = TrimEnd(text);
  // Here npos + 1 = 0 keeps the whole text, which is then a name from end to end.
  return text.substr(text.find_last_not_of(kNameCharacters) + 1);
}

// A shorthand's words count by their position, not by their form.
class Words {
 public:
  explicit Words(const Value& value) : words_(text::Words(value.TextOr(), kBlanks)) {}

  Value At(std::size_t position, const Value& fallback) const {
    return position < words_.size() ? Value(words_[position]) : fallback;
  }

 private:
  std::vector<std::string> words_;
};

// Missing words are filled in from the sides already known: "1px 2px" gives top and bottom 1px,
// right and left 2px; with a third word "3px" only the bottom changes. No words at all give 0 on
// each side.
Longhands ExpandBox(const std::string& prefix, const std::string& suffix, const Words& words) {
  const Value top = words.At(0, 0);
  const Value right = words.At(1, top);
  return {{prefix + "-top" + suffix, top},
          {prefix + "-right" + suffix, right},
          {prefix + "-bottom" + suffix, words.At(2, top)},
          {prefix + "-left" + suffix, words.At(3, right)}};
}

// Empty for a name that is no shorthand.
Longhands Expand(const std::string& name, const Value& value) {
  if (name == "margin" || name == "padding") return ExpandBox(name, "", Words(value));
  if (name == "border-width") return ExpandBox("border", "-width", Words(value));
  if (name == "border") {
    const Words words(value);
    // "2px" alone becomes width 2px, style "solid" and color "#000000". The width is itself a
    // shorthand, so Resolve expands it once more into the four sides.
    return {{"border-width", words.At(0, 0)},
            {"border-style", words.At(1, "solid")},
            {"border-color", words.At(2, "#000000")}};
  }
  if (name == "overflow") {
    const Words words(value);
    // A single word holds for both axes: "auto" sets overflow-x and overflow-y.
    const Value x = words.At(0, "hidden");
    return {{"overflow-x", x}, {"overflow-y", words.At(1, x)}};
  }
  if (name == "flex") {
    const Words words(value);
    return {{"flex-grow", words.At(0, 1)},
            {"flex-shrink", words.At(1, 1)},
            {"flex-basis", words.At(2, "auto")}};
  }
  return {};
}

}  // namespace

// One stored entry. `longhands` is a tree, as "border" holds "border-width", which in turn holds
// the widths of the four sides.
struct StyleRecord::Declaration {
  std::string name;
  /// Nil when the conversion gave nothing.
  Value value;
  // Empty for a property that has no resolver; Apply checks for this before the call.
  StyleSetter set;
  /// What a shorthand stands for, kept so that a copy expands it without parsing.
  Declarations longhands;
};

StyleRecord StyleRecord::ParseString(std::string_view text) {
  StyleRecord record;
  // In "color: red; width: 10px" the first colon yields the name "color" and the value up to ";".
  // The rest, "; width: 10px", still starts with the semicolon, which TrailingName leaves out when
  // it takes "width".
  for (std::size_t colon; (colon = text.find(':')) != std::string_view::npos;) {
    const std::string_view name = TrailingName(text.substr(0, colon));
    text.remove_prefix(colon + 1);
    if (name.empty()) continue;

    // Without a ";" the value runs to the end of the text, so the last declaration needs none.
    // Further colons inside a value are removed along with it and start no declaration.
    const std::string_view value = text.substr(0, text.find(';'));
    record.AddStyleItem(name, text::Trim(value));
    text.remove_prefix(value.size());
  }
  return record;
}

StyleRecord StyleRecord::From(const Value& value) {
  if (const std::string* text = value.AsString()) return ParseString(*text);
  StyleRecord record;
  for (const auto& [name, item] : value.Fields()) record.AddStyleItem(name, item);
  return record;
}

void StyleRecord::AddStyleItem(std::string_view name, const Value& value) {
  const std::string* text = value.AsString();
  Put(Resolve(text::ToLower(name), text ? Value(TrimEnd(*text)) : value));
}

void StyleRecord::CopyStyle(const StyleRecord& source) {
  // The extra reference keeps the source unchanged when it is this very record.
  if (const auto entries = source.declarations_) {
    for (const Declaration& declaration : *entries) Put(declaration);
  }
}

void StyleRecord::Erase(std::string_view name) {
  // Stored names are in lower case, so `name` must be too. Only that one entry goes: after erasing
  // "margin", entries such as "margin-top" remain.
  std::erase_if(Own(), [name](const Declaration& entry) { return entry.name == name; });
}

bool StyleRecord::IsEmpty() const { return !declarations_ || declarations_->empty(); }

const Value& StyleRecord::operator[](std::string_view name) const {
  static const Value kAbsent;
  if (!declarations_) return kAbsent;
  const auto found = std::ranges::find(*declarations_, name, &Declaration::name);
  return found == declarations_->end() ? kAbsent : found->value;
}

Record StyleRecord::ToRecord() const {
  Record record;
  if (!declarations_) return record;
  for (const Declaration& entry : *declarations_) record.Set(entry.name, entry.value);
  return record;
}

void StyleRecord::ApplyTo(ComputedStyle& style) const {
  if (declarations_) Apply(*declarations_, style);
}

StyleRecord::Declaration StyleRecord::Resolve(std::string name, const Value& value) {
  Declaration declaration{.value = GetStyleValue(name, value)};
  // The result has a nil value, which Put ignores. A shorthand whose own value converts to nothing
  // therefore sets none of its longhands either.
  if (declaration.value.IsNil()) return declaration;

  if (const auto resolve = GetProperty(name).resolve) declaration.set = resolve(declaration.value);
  // The words come from the value as given, not from the converted one, and each is converted by
  // the kind of its own longhand.
  for (auto& [longhand, word] : Expand(name, value)) {
    declaration.longhands.push_back(Resolve(std::move(longhand), word));
  }
  // Moved last, because the lookup and Expand above still read the name.
  declaration.name = std::move(name);
  return declaration;
}

void StyleRecord::Apply(const Declarations& declarations, ComputedStyle& style) {
  for (const Declaration& declaration : declarations) {
    if (declaration.set) declaration.set(style);
    // Longhands run right after their shorthand, so they replace what earlier declarations gave
    // for the same sides, as Put does in a copy.
    if (!declaration.longhands.empty()) Apply(declaration.longhands, style);
  }
}

StyleRecord::Declarations& StyleRecord::Own() {
  // The count is 0 for a record that has no list yet and above 1 for a shared one; both get a new
  // list. At 1 the list is changed in place.
  if (declarations_.use_count() != 1) {
    declarations_ = std::make_shared<Declarations>(declarations_ ? *declarations_ : Declarations());
  }
  return *declarations_;
}

// `declaration` must not lie in the list that is being changed, since push_back may move the
// entries while it is still being read.
void StyleRecord::Put(const Declaration& declaration) {
  if (declaration.value.IsNil()) return;
  Declarations& own = Own();
  const auto found = std::ranges::find(own, declaration.name, &Declaration::name);
  if (found == own.end()) {
    own.push_back(declaration);
  } else {
    *found = declaration;
  }
  for (const Declaration& longhand : declaration.longhands) Put(longhand);
}

}  // namespace tovimar::ruz::ui
