#pragma once

#include <cstdint>
#include <memory>

#include "engine/script/Collectable.h"
#include "engine/script/Table.h"

namespace tovimar::ruz::early {

class Scope;
using ScopePtr = std::shared_ptr<Scope>;

/// Names for scripts. What it lacks, or holds as false, is read from its fallback; a write stays
/// here, and if it changes something it calls the function under `__newvalue`.
class Scope final : public script::Collectable, public script::Container {
 public:
  static constexpr char kWriteHook[] = "__newvalue";

  /// A scope is given back as it is. With `deep`, each table that is written into the new one
  /// becomes a scope itself.
  static ScopePtr New(const Value& contents = {}, bool deep = false);

  explicit Scope(bool deep);
  ~Scope() override { DropMembers(); }

  Value Get(const Value& key) const;
  void Set(const Value& key, Value value);

  /// A scope or a table. One that would lead back here is refused with a ScriptError.
  void SetMetaTable(Value fallback);
  const Value& GetMetaTable() const { return fallback_; }
  std::shared_ptr<script::Table> GetRawData() const { return data_.AsObject<script::Table>(); }
  std::int64_t GetID() const { return id_; }

  bool IsPlain() const override { return fallback_.IsNil(); }
  std::size_t Length() const override { return GetRawData()->Length(); }
  std::vector<script::Entry> Entries() const override { return GetRawData()->Entries(); }
  void Trace(const Visitor& visit) override;

 private:
  const std::int64_t id_;
  const bool deep_;
  Value data_ = script::Table::New();
  Value fallback_;
};

}  // namespace tovimar::ruz::early
