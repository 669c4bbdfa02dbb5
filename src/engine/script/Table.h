#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "engine/script/Container.h"
#include "engine/script/detail/Reference.h"

namespace tovimar::script {

/// A handle to a script table: both sides see each other's changes, and one table always gives
/// the same handle. Tables inside it are read as handles too; lists and records are written as
/// new tables. Once the interpreter has ended it reads as empty.
class Table final : public Object, public Container {
 public:
  /// A new table, filled from a list or a record.
  static std::shared_ptr<Table> New(const Value& contents = {});
  /// The table that `value` holds, else New(value).
  static std::shared_ptr<Table> From(const Value& value);

  explicit Table(detail::Reference reference) : reference_(std::move(reference)) {}
  ~Table() override;

  /// The table's own entry. Positions count from 1.
  Value Get(const Value& key) const;
  /// As a script would read it, through fallbacks and metatables. Throws ScriptError.
  Value Lookup(const Value& key) const;
  void Set(const Value& key, const Value& value);
  void Merge(const Record& fields);

  bool IsPlain() const override;
  std::size_t Length() const override;
  std::vector<Entry> Entries() const override;

  /// Keys that the table lacks are read from `fallback`, a table or a bound object. Scripts can
  /// neither see nor change this link.
  void SetFallback(const Value& fallback);

  const detail::Reference& GetReference() const { return reference_; }

 private:
  detail::Reference reference_;
};

/// Fresh globals for one script, holding its own copy of the standard library: the basic
/// functions, `string`, `table`, `math`, `bit`, `coroutine`, the clock functions of `os`, a
/// `print` that logs, and `_G`. For a narrower sandbox, pick from it into a Table::New().
std::shared_ptr<Table> NewGlobals();

}  // namespace tovimar::script
