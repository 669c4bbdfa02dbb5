#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Style/ComputedStyle.h"
#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

/// Declarations in the order in which their names first came, each converted once, when it is
/// added. Copies share their storage until one of them is changed.
class StyleRecord {
 public:
  /// From "name: value; ...". What fits no declaration is skipped.
  static StyleRecord ParseString(std::string_view text);
  /// From such a text or from a record of declarations; anything else gives an empty record.
  static StyleRecord From(const Value& value);

  /// Adds a declaration and, for a shorthand, its longhands. A name that is present keeps its
  /// place. A value that converts to nothing leaves the record as it is.
  void AddStyleItem(std::string_view name, const Value& value);
  /// Adds the entries of `source` in their order, so its shorthands expand again.
  void CopyStyle(const StyleRecord& source);
  void Erase(std::string_view name);

  bool IsEmpty() const;
  /// The stored value: a number, a text or, for the two transform properties, a list.
  const Value& operator[](std::string_view name) const;
  Record ToRecord() const;

  /// Has the effect of CopyStyle on typed values.
  void ApplyTo(ComputedStyle& style) const;

 private:
  struct Declaration;
  using Declarations = std::vector<Declaration>;

  static Declaration Resolve(std::string name, const Value& value);
  static void Apply(const Declarations& declarations, ComputedStyle& style);
  Declarations& Own();
  void Put(const Declaration& declaration);

  std::shared_ptr<Declarations> declarations_;
};

}  // namespace tovimar::ruz::ui
