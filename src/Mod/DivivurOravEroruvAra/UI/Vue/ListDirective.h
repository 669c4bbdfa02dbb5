#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Compile.h"

namespace tovimar::ruz::ui {

/// The clones of one `v-for`. A clone keeps its position for life; when the list changes, it is
/// given the entry that is now there.
class ListDirective {
 public:
  /// "(value, index) in expression".
  struct Syntax {
    std::string value;
    std::string index;
    std::string expression;
  };

  static std::optional<Syntax> Parse(std::string_view text);

  ListDirective(Syntax syntax, Component& component, ScopePtr scope);

  /// Makes the clones that follow `pattern` match a list, or a count. Lays nothing out, and is
  /// true when clones were added or removed: the clones' own bindings follow what changed in them.
  bool Update(Element& pattern, const Value& list);

 private:
  struct Item {
    std::shared_ptr<Element> clone;
    std::unique_ptr<Compile> bindings;
  };

  void Assign(Scope& scope, const Value& list, std::size_t position) const;
  /// False when the pattern makes no element.
  bool Grow(Element& pattern, const Value& list);

  const Syntax syntax_;
  Component& component_;
  const ScopePtr scope_;
  std::vector<Item> items_;
};

}  // namespace tovimar::ruz::ui
