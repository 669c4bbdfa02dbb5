#include "Mod/DivivurOravEroruvAra/App/ui/Core/Scope.h"

#include <map>

#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::early {
namespace {

using script::Ref;
using TablePtr = std::shared_ptr<script::Table>;

constexpr char kMark[] = "__scope";

struct Scopes {
  Scopes() {
    script::Class<Scope>("Scope").Index(&Scope::Get).NewIndex(&Scope::Set).Length(&Scope::Length);
  }

  std::int64_t lastId = 0;
  /// An entry of the same name hides each of them.
  const Record operations{
      {"SetMetaTable", script::Wrap([](Scope& self, Ref to) { self.SetMetaTable(to.value); })},
      {"GetMetaTable", script::Wrap(&Scope::GetMetaTable)},
      {"GetRawData", script::Wrap(&Scope::GetRawData)},
      {"GetID", script::Wrap(&Scope::GetID)},
      {"IsScope", script::Wrap([] { return true; })},
      {"Set", script::Wrap([](Scope& self, Ref key, Ref to) { self.Set(key.value, to.value); })},
      {"Get", script::Wrap([](Scope& self, Ref key) { return self.Get(key.value); })},
      {"New",
       script::Wrap([](Ref contents, bool deep) { return Scope::New(contents.value, deep); })}};
};

/// A table that has become a scope already is that scope wherever it is met again.
ScopePtr Convert(const TablePtr& table, bool deep, std::map<TablePtr, ScopePtr>& converted) {
  ScopePtr scope = converted[table] = std::make_shared<Scope>(deep);
  for (auto& [key, value] : table->Entries()) {
    const auto inner = value.AsObject<script::Table>();
    if (const auto known = converted.find(inner); known != converted.end()) {
      value = known->second;
    } else if (inner && deep) {
      value = Convert(inner, false, converted);
    }
    scope->Set(key, std::move(value));
  }
  return scope;
}

}  // namespace

ScopePtr Scope::New(const Value& contents, bool deep) {
  if (auto given = contents.AsObject<Scope>()) return given;
  std::map<TablePtr, ScopePtr> converted;
  return Convert(script::Table::From(contents), deep, converted);
}

Scope::Scope(bool deep) : id_(++Use<Scopes>().lastId), deep_(deep) {}

Value Scope::Get(const Value& key) const {
  if (key == kMark) return true;
  if (Value own = GetRawData()->Get(key); own.IsTruthy()) return own;
  if (key == "__nid") return id_;
  if (Value operation = Use<Scopes>().operations[key.TextOr()]; !operation.IsNil())
    return operation;

  Value fallback = fallback_;
  while (const auto outer = fallback.AsObject<Scope>()) {
    if (Value inherited = outer->GetRawData()->Get(key); inherited.IsTruthy()) return inherited;
    fallback = outer->fallback_;
  }
  return script::Index(fallback, key);
}

void Scope::Set(const Value& key, Value value) {
  if (key == kMark) return Print(std::string("Error: scope object disable set key: ") + kMark);
  const auto data = GetRawData();
  if (data->Get(key) == value) return;
  if (deep_ && value.AsObject<script::Table>()) value = New(value);
  data->Set(key, value);
  if (const Value hook = data->Get(kWriteHook); hook.IsFunction()) {
    script::Call(hook, {shared_from_this(), key, value});
  }
}

void Scope::SetMetaTable(Value fallback) {
  for (auto outer = fallback.AsObject<Scope>(); outer; outer = outer->fallback_.AsObject<Scope>()) {
    if (outer.get() == this) throw script::ScriptError("a scope cannot fall back to itself");
  }
  fallback_ = std::move(fallback);
}

void Scope::Trace(const Visitor& visit) {
  visit(data_);
  visit(fallback_);
}

}  // namespace tovimar::ruz::early
