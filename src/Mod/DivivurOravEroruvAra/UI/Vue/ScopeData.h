#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "engine/script/Collectable.h"
#include "engine/script/Container.h"

namespace tovimar::ruz::ui {

/// The data record behind a Scope: a list, counted from 1, and keyed values. Nothing done to it is
/// reported. As in a Value's record, the key "12" is the number 12.
class ScopeData final : public script::Collectable,
                        public script::Container,
                        public PlainObjectView {
 public:
  ~ScopeData() override { DropMembers(); }

  const Value& Get(const Value& key) const;
  /// Nil removes. Throws ScriptError for a key that is neither a text nor a number.
  void Set(const Value& key, Value value);

  const List& Items() const { return items_.Items(); }
  /// The keyed values, and positions beyond a gap.
  const Record& Fields() const { return fields_.Fields(); }
  /// Throws ScriptError unless the position is in the list or right after it.
  void Insert(std::int64_t position, Value value);
  /// Nil, and no change, for a position that is not in the list.
  Value Remove(std::int64_t position);
  /// Counts the insertions and removals, which may cancel out in the length, and the changes that
  /// were merged in place.
  std::uint64_t Revision() const { return revision_; }
  void CountChange() { ++revision_; }

  bool IsPlain() const override { return true; }
  std::size_t Length() const override { return Items().size(); }
  std::vector<script::Entry> Entries() const override;
  Value ToPlainObject() const override;
  void Trace(const Visitor& visit) override;

 private:
  void Append(Value value);

  Value items_;
  /// Also holds the positions that lie beyond a gap.
  Value fields_;
  std::uint64_t revision_ = 0;
};

}  // namespace tovimar::ruz::ui
