#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Vue/ScopeData.h"

namespace tovimar::ruz::ui {

class Scope;
struct ScopeCommons;
using ScopePtr = std::shared_ptr<Scope>;

/// Reactive data: a record whose reads and changes are reported, so that the expressions of a
/// template follow it. A list, a record or a plain table that is written into it is copied into a
/// scope of its own.
///
///   const ScopePtr model = Scope::New(Record{{"rows", rows}, {"Save", MakeFunction(save)}});
///   model->Update("rows", newRows);
///   const Value typed = model->GetData("name");
class Scope : public script::Collectable, public script::Container, public PlainObjectView {
 public:
  /// A scope is returned as it is. Throws ScriptError for a record that holds itself.
  static ScopePtr New(const Value& contents = {});
  /// What a scope stores for a value that is written.
  static Value ToStored(const Value& value);
  /// The names of its own operations, under which it keeps no data.
  static bool IsReserved(std::string_view name);

  Scope();
  ~Scope() override { DropMembers(); }

  /// From the data, else from the fallback.
  Value Get(const Value& key);
  /// Always lands in this scope, and reports unless the value is the same.
  void Set(const Value& key, const Value& value);
  /// Get, as a copy without scopes in it.
  Value GetData(const Value& key);
  /// Set, unless the key holds equal data already: for pushing a whole model again and again. A
  /// list or record that lands on reactive data of its own is merged into it, so that only what
  /// reads a changed field runs again; the key's watchers still hear a replacement.
  void Update(const Value& key, const Value& value);

  /// Calls `watcher(new, old)` inside every write that changes the key.
  void Watch(std::string_view key, const Value& watcher);
  /// Reports a change that has not happened.
  void Notify(const Value& key) { ReportChange(key, {}, {}); }

  // A nil key stands for the scope as a whole.
  void ReportRead(const Value& key = {});
  void ReportChange(const Value& key = {}, const Value& value = {}, const Value& old = {});
  /// Reads everything that the scope holds, at any depth: what an expression that hands the scope
  /// on, copies it or walks it depends on. Update reports it where it changes something inside.
  void ReportContentRead() const;
  /// The key under which the reports above go.
  static constexpr std::string_view kContentKey = "__content__";

  /// Another scope, a record, a table, or a function of this scope and the key.
  void SetFallback(Value fallback) { fallback_ = std::move(fallback); }
  const Value& GetFallback() const { return fallback_; }
  // Functions that hear this scope's reports: (scope, key) and (scope, key, new, old).
  void SetReadCallback(Value callback) { readCallback_ = std::move(callback); }
  void SetWriteCallback(Value callback) { writeCallback_ = std::move(callback); }

  /// Never reused within a runtime state.
  std::uint64_t GetSerial() const { return serial_; }
  /// The live data record, which is what `ToPlainObject` gives a script.
  ScopeData& Data() const { return *data_; }
  const Value& DataHandle() const { return dataHandle_; }

  bool IsPlain() const override { return fallback_.IsNil(); }
  std::size_t Length() const override { return data_->Length(); }
  std::vector<script::Entry> Entries() const override;
  Value ToPlainObject() const override;
  void Trace(const Visitor& visit) override;

 protected:
  /// What a kind of scope answers before anything else, unreported; null for any other name.
  virtual Value* FindDirectEntry(std::string_view) { return nullptr; }

 private:
  class Wrapper;

  Value* FindInnerField(std::string_view name);
  Value AskFallback(const Value& key);
  /// Whether Merge may take the value in place of this scope's data.
  bool CanMerge(const Value& value) const;
  /// Writes only what differs and reports it; true when anything did.
  bool Merge(const Value& value);
  struct MergeOutcome {
    /// A field or an item inside changed.
    bool changed = false;
    /// An item was replaced, added or dropped.
    bool reshaped = false;
  };
  void MergeItems(const List& items, MergeOutcome& outcome);
  void MergeFields(const Record& fields, MergeOutcome& outcome);
  /// Merge into `held` when it is a scope that can take the value; nothing when it is not.
  static std::optional<bool> MergeInto(const Value& held, const Value& value);

  std::shared_ptr<ScopeCommons> commons_;
  const std::uint64_t serial_;
  /// Owned by the handle below.
  ScopeData* data_ = nullptr;
  Value dataHandle_;
  Value fallback_;
  Value readCallback_;
  Value writeCallback_;
  /// Lists of functions by key.
  Value watchers_;
};

/// What all scopes of a state have in common. The hooks are the directive compiler's.
struct ScopeCommons {
  std::function<void(const Scope&, const Value& key)> readHook;
  std::function<void(const Scope&, const Value& key)> writeHook;
  /// What scripts find under the reserved names.
  Record operations;
  std::uint64_t lastSerial = 0;
  int fallbackDepth = 0;
};

/// `Use<ScopeModule>()`. A scope that outlives it still works, and reports nothing.
struct ScopeModule {
  ScopeModule();
  ~ScopeModule() { *commons = {}; }

  std::shared_ptr<ScopeCommons> commons = std::make_shared<ScopeCommons>();
};

}  // namespace tovimar::ruz::ui
