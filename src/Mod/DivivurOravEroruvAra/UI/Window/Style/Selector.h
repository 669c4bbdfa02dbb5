#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovimar::ruz::ui {

class Element;

/// A selector's text with its hash, which is all that most comparisons need.
struct SelectorKey {
  explicit SelectorKey(std::string selector);

  std::size_t hash;
  std::string text;

  bool operator==(const SelectorKey&) const = default;

  struct Hash {
    std::size_t operator()(const SelectorKey& key) const noexcept { return key.hash; }
  };
};

/// The simple selectors that an element stands for, in the order in which they apply: "*", the tag,
/// the classes as written, the id. An element has none before its first cascade.
using SelectorSet = std::vector<SelectorKey>;

SelectorSet MakeSelectorSet(std::string_view tagName, std::string_view classes,
                            std::string_view id);

/// Simple selectors joined by combinators, such as "ul > li:hover .icon".
class ComboSelector {
 public:
  /// Absent for a simple selector and for a malformed one.
  static std::optional<ComboSelector> Parse(std::string_view text);

  /// The simple selector that the styled element itself must stand for.
  const SelectorKey& Subject() const { return parts_.back().key; }
  /// Each combinator takes the nearest element that fits, and no other is tried afterwards.
  bool Matches(const Element& element) const;

 private:
  enum class Combinator { Descendant, Child, LaterSibling, AdjacentSibling };
  enum class State { Any, Hover, Focus, Active };

  struct Part {
    /// How it relates to the part before it.
    Combinator combinator;
    SelectorKey key;
    State state = State::Any;

    bool Fits(const Element& element) const;
  };

  static Part ParsePart(Combinator combinator, std::string_view text);
  static const Element* FindRelative(const Element& from, Combinator combinator, const Part& part);

  std::vector<Part> parts_;
};

}  // namespace tovimar::ruz::ui
