#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Compile.h"

namespace tovimar::ruz::ui {

/// The clones of one `v-for`. A clone that shows a record goes on showing it, wherever the record
/// moves in the list; the other clones keep their order and are given the entries that are left.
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
  /// true when clones were added, removed or moved: the clones' own bindings follow what changed in
  /// them.
  bool Update(Element& pattern, const Value& list);

 private:
  struct Item {
    std::shared_ptr<Element> clone;
    std::unique_ptr<Compile> bindings;
    /// What the clone shows.
    Value entry;
  };

  /// For each entry, the clone that shows it from now on, or none for a clone to be made.
  std::vector<std::optional<std::size_t>> MatchClones(const std::vector<Value>& entries) const;
  void Assign(Item& item, const Value& entry, std::size_t position) const;
  /// None when the pattern makes no element.
  std::optional<Item> Make(Element& pattern, const Value& entry, std::size_t position);

  const Syntax syntax_;
  Component& component_;
  const ScopePtr scope_;
  std::vector<Item> items_;
};

}  // namespace tovimar::ruz::ui
