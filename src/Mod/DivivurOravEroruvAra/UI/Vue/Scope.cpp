/*
 * Turns lists, records and plain tables into nested reactive objects and tells hooks, callbacks
 * and watchers when their data is read or written. A read tries special entries, then the data,
 * then the fallback; a write turns plain containers into scopes before it stores them. A report on
 * a key that holds a scope goes to that inner scope, which is where readers and writers meet.
 * Update merges new data into what is held where it can, so unchanged inner scopes keep their
 * identity. Hooks, script operations, serial numbers and the loop counter lie in the shared
 * commons, which the constructor fetches from the module.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <typeinfo>
#include <vector>

#include "engine/core/ScopeExit.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

using script::Ref;

// Decides what gets a scope of its own when stored. A scope is excluded even when it has no
// fallback, so writing one stores that same object and not a copy.
bool IsPlainRecord(const Value& value) {
  if (value.IsList() || value.IsRecord()) return true;
  const auto* container = script::Container::Of(value);
  return container && container->IsPlain() && !dynamic_cast<const Scope*>(container);
}

bool IsPosition(const Value& key) {
  return key.IsNumber() || (key.IsString() && script::AsPosition(*key.AsString()));
}

/// Whether reactive data holds what a plain value does, as its copy would, without copying it.
bool HoldsEqual(const Value& held, const Value& plain) {
  const auto scope = held.AsObject<Scope>();
  if (!scope) return held == plain;
  const Scope& object = *scope;
  // A derived kind of scope may answer names outside its data, so its content says too little; it
  // is equal only if the plain comparison says so.
  if (typeid(object) != typeid(Scope)) return held == plain;
  const ScopeData& data = scope->Data();
  if (plain.IsList()) {
    const List& items = plain.Items();
    if (!data.Fields().empty() || data.Items().size() != items.size()) return false;
    for (std::size_t index = 0; index < items.size(); ++index) {
      if (!HoldsEqual(data.Items()[index], items[index])) return false;
    }
    return true;
  }
  if (!plain.IsRecord()) return false;
  const Record& fields = plain.Fields();
  // Differing counts do not settle it here, since a record may name positions that a scope keeps
  // as items. Only the slower copy can tell.
  if (!data.Items().empty() || data.Fields().size() != fields.size()) {
    return script::Copy(held) == plain;
  }
  for (const auto& [name, field] : fields) {
    // Positions among the fields become items; the copy tells.
    if (script::AsPosition(name)) return script::Copy(held) == plain;
    if (!HoldsEqual(data.Get(Value(name)), field)) return false;
  }
  return true;
}

/// How far from its old place an item is looked for: a list that gains or loses a few items at a
/// time, at either end or in the middle, keeps the reactive data of the rest.
constexpr std::size_t kMoveReach = 16;

/// For each new item that is a list or record, the held item with the same content, near where the
/// items before it were found; each held item is taken once.
std::vector<std::optional<std::size_t>> FindMovedItems(const List& held, const List& items) {
  std::vector<std::optional<std::size_t>> source(items.size());
  std::vector<bool> taken(held.size());
  const auto holds = [&](std::size_t at, const Value& item) {
    return !taken[at] && held[at].AsObject<Scope>() && HoldsEqual(held[at], item);
  };
  std::ptrdiff_t shift = 0;
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (!items[index].IsList() && !items[index].IsRecord()) continue;
    // `shift` carries the offset of the last match forward. With A, B, C held and X, A, B, C new,
    // X finds nothing, A is found at 0 instead of 1 and sets the shift to -1, and B and C then
    // match at the first try.
    const auto expected = static_cast<std::ptrdiff_t>(index) + shift;
    for (std::size_t distance = 0; distance <= kMoveReach && !source[index]; ++distance) {
      for (const std::ptrdiff_t at : {expected + static_cast<std::ptrdiff_t>(distance),
                                      expected - static_cast<std::ptrdiff_t>(distance)}) {
        if (at < 0 || at >= static_cast<std::ptrdiff_t>(held.size())) continue;
        const auto place = static_cast<std::size_t>(at);
        if (!holds(place, items[index])) continue;
        source[index] = place;
        // Without this mark, two equal new items could both claim one held scope, and a later
        // change to one would show in both.
        taken[place] = true;
        shift = at - static_cast<std::ptrdiff_t>(index);
        break;
      }
    }
  }
  return source;
}

Record ScriptOperations() {
  using script::Wrap;
  const Value get = Wrap([](Scope& self, Ref key) { return self.Get(key.value); });
  const Value set = Wrap([](Scope& self, Ref key, Ref value) { self.Set(key.value, value.value); });
  const Value data = Wrap(&Scope::DataHandle);
  return {
      {"Get", get},
      {"Set", set},
      {"Watch", Wrap(&Scope::Watch)},
      {"Notify", Wrap(&Scope::Notify)},
      {"ToPlainObject", data},
      {"__get__", get},
      {"__set__", set},
      {"__get_data__", data},
      {"__new__", Wrap([](Scope&, Ref contents) { return Scope::New(contents.value); })},
      {"__is_scope__",
       Wrap([](Scope&, Ref any) { return any.value.AsObject<Scope>() != nullptr; })},
      {"__get_val__", Wrap([](Scope&, Ref any) { return Scope::ToStored(any.value); })},
      {"__get_metatable_index__", Wrap(&Scope::GetFallback)},
      {"__set_metatable_index__", Wrap([](Scope& self, Ref to) { self.SetFallback(to.value); })},
      {"__set_index_callback__", Wrap(&Scope::SetReadCallback)},
      {"__set_newindex_callback__", Wrap(&Scope::SetWriteCallback)},
      {"__call_index_callback__", Wrap(&Scope::ReportRead)},
      {"__call_newindex_callback__", Wrap([](Scope& self, const Value& key, Ref value, Ref old) {
         self.ReportChange(key, value.value, old.value);
       })}};
}

}  // namespace

/// Copies one value into scopes, within bounds.
class Scope::Wrapper {
 public:
  // Builds depth first, with one count for the whole tree. The outermost scope has depth 0, so 64
  // further levels fit; a record that contains itself runs into the depth limit instead of
  // recursing without end.
  ScopePtr Make(const Value& contents, int depth) {
    if (depth > kMaxDepth || ++count_ > kMaxScopes) {
      throw script::ScriptError("reactive data holds itself or is too large");
    }
    auto scope = std::make_shared<Scope>();
    const auto put = [&](const Value& key, const Value& value) {
      if (key.IsString() && IsReserved(*key.AsString())) return;
      // Goes straight to the data record, so filling a new scope reports no changes. Scopes found
      // inside the contents are stored as they are.
      scope->data_->Set(key, IsPlainRecord(value) ? Make(value, depth + 1) : value);
    };
    // Positions count from 1. A nil item leaves a gap: from 1, nil, 3 the data keeps one item, and
    // the 3 lies among the fields under "3".
    for (std::size_t position = 0; const Value& item : contents.Items()) put(++position, item);
    for (const auto& [name, field] : contents.Fields()) put(name, field);
    if (const auto* container = script::Container::Of(contents)) {
      for (const auto& [key, value] : container->Entries()) put(key, value);
    }
    scope->ReportRead();
    return scope;
  }

 private:
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxScopes = 500'000;
  int count_ = 0;
};

ScopeModule::ScopeModule() {
  commons->operations = ScriptOperations();
  script::Class<Scope>("Scope").Index(&Scope::Get).NewIndex(&Scope::Set).Length(&Scope::Length);
  script::Class<ScopeData>("table")
      .Index(&ScopeData::Get)
      .NewIndex(&ScopeData::Set)
      .Length(&ScopeData::Length);
}

ScopePtr Scope::New(const Value& contents) {
  auto scope = contents.AsObject<Scope>();
  return scope ? scope : Wrapper().Make(contents, 0);
}

Value Scope::ToStored(const Value& value) { return IsPlainRecord(value) ? New(value) : value; }

bool Scope::IsReserved(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kOperations{"Get", "Set", "Watch", "Notify",
                                                               "ToPlainObject"};
  // The prefix also covers `kContentKey`, so the content reports cannot be mistaken for those of a
  // key that Set stores.
  return name.starts_with("__") || std::ranges::find(kOperations, name) != kOperations.end();
}

Scope::Scope() : commons_(Use<ScopeModule>().commons), serial_(++commons_->lastSerial) {
  // The handle owns the record, and the raw pointer spares a cast at each access. The two must
  // keep naming the same record.
  auto data = std::make_shared<ScopeData>();
  data_ = data.get();
  dataHandle_ = std::move(data);
}

Value* Scope::FindInnerField(std::string_view name) {
  if (name == "__metatable_index__") return &fallback_;
  if (name == "__index_callback__") return &readCallback_;
  if (name == "__newindex_callback__") return &writeCallback_;
  return nullptr;
}

Value Scope::Get(const Value& key) {
  // List reads are reported for the scope as a whole, as Set reports list writes, and a missing
  // position gives nil without asking the fallback.
  if (IsPosition(key)) {
    ReportRead();
    return data_->Get(key);
  }
  const std::string* name = key.AsString();
  if (!name) return {};
  if (const Value* entry = FindDirectEntry(*name)) return *entry;
  if (IsReserved(*name)) {
    const Value* field = FindInnerField(*name);
    return field ? *field : commons_->operations[*name];
  }
  // Must come before the lookup: a read callback may write to this scope, and `own` refers into
  // the data.
  ReportRead(key);
  const Value& own = data_->Get(key);
  return own.IsNil() ? AskFallback(key) : own;
}

Value Scope::AskFallback(const Value& key) {
  if (fallback_.IsNil()) return {};
  // A script can lead a chain of fallbacks back to where it began.
  static constexpr int kMaxChain = 500;
  // The depth is shared by all scopes of the state, because a loop may run through several of
  // them, each adding one nested Get. The 501st nested step throws instead of exhausting the
  // stack.
  const auto deeper = ScopedAssign(commons_->fallbackDepth, commons_->fallbackDepth + 1);
  if (commons_->fallbackDepth > kMaxChain) throw script::ScriptError("the fallbacks form a loop");

  if (fallback_.IsFunction())
    return script::First(script::Call(fallback_, {shared_from_this(), key}));
  // Going through Get reports the read on the scope that really holds the value, and lets that
  // scope go on to its own fallback.
  if (const auto scope = fallback_.AsObject<Scope>()) return scope->Get(key);
  return script::Index(fallback_, key);
}

void Scope::Set(const Value& key, const Value& value) {
  if (IsPosition(key)) {
    data_->Set(key, ToStored(value));
    return ReportChange();
  }
  if (const std::string* name = key.AsString()) {
    // Inner fields and direct entries are assigned as given, neither wrapped nor reported. A write
    // to any other reserved name is dropped, so a script cannot replace an operation.
    Value* own = IsReserved(*name) ? FindInnerField(*name) : FindDirectEntry(*name);
    if (own) *own = value;
    if (own || IsReserved(*name)) return;
  }
  const Value old = data_->Get(key);
  data_->Set(key, ToStored(value));
  // A plain container has just been stored as a new scope, so it counts as a change even if its
  // content is equal. Watchers receive the value as written, not the scope made from it.
  if (old != value || IsPlainRecord(value)) ReportChange(key, value, old);
}

Value Scope::GetData(const Value& key) { return script::Copy(Get(key)); }

void Scope::Update(const Value& key, const Value& value) {
  const std::string* name = key.AsString();
  // Watchers expect to be called with a new and an old value, which a merge in place would not
  // give them, so a watched key is replaced whole.
  const bool merges = name && !IsReserved(*name) && !FindDirectEntry(*name) &&
                      watchers_[*name].IsNil() && !IsPosition(key);
  // Tests whether a merge took place, not whether it changed anything: a merge that found equal
  // data also ends here. The lookup skips the fallback, so a key known only there is written into
  // this scope.
  if (merges && MergeInto(data_->Get(key), value)) return;
  if (script::Copy(data_->Get(key)) != value) Set(key, value);
}

bool Scope::CanMerge(const Value& value) const {
  if (typeid(*this) != typeid(Scope) || !fallback_.IsNil()) return false;
  if (value.IsList()) {
    // A nil item would leave a gap and push later items among the fields, which the merge by index
    // cannot handle.
    return data_->Fields().empty() && std::ranges::none_of(value.Items(), &Value::IsNil);
  }
  if (!value.IsRecord() || data_->Length() > 0) return false;
  // Positions would become list items; such a record is replaced whole.
  return std::ranges::none_of(value.Fields(), [](const Record::Field& field) {
    return script::AsPosition(field.first).has_value();
  });
}

// Nothing means that the caller must replace the value; false means that it was merged and was
// equal already; true means that something inside changed.
std::optional<bool> Scope::MergeInto(const Value& held, const Value& value) {
  const auto inner = held.AsObject<Scope>();
  if (!inner || !inner->CanMerge(value)) return std::nullopt;
  return inner->Merge(value);
}

bool Scope::Merge(const Value& value) {
  MergeOutcome outcome;
  // For a record this does nothing, as CanMerge has made sure that both lists are empty.
  MergeItems(value.Items(), outcome);
  if (value.IsRecord()) MergeFields(value.Fields(), outcome);

  // A list that stays as long as it was must still show that an item was replaced.
  if (outcome.reshaped) ReportChange();
  if (!outcome.reshaped && !outcome.changed) return false;
  data_->CountChange();
  // Inner merges pass their result outward, so a change deep inside reports content on each scope
  // up to the one where the merge began. An expression that walked the outer scope thus runs again
  // although only an inner field differs.
  if (commons_->writeHook) commons_->writeHook(*this, kContentKey);
  return true;
}

void Scope::MergeItems(const List& items, MergeOutcome& outcome) {
  // A copy, because the writes below overwrite places that later items still have to be taken
  // from.
  const List held = data_->Items();
  // An item that only moved keeps its reactive data, so that what shows it need not run again.
  const std::vector<std::optional<std::size_t>> source = FindMovedItems(held, items);
  std::vector<bool> taken(held.size());
  for (const std::optional<std::size_t>& from : source) {
    if (from) taken[*from] = true;
  }
  for (std::size_t index = 0; index < items.size(); ++index) {
    Value item;
    if (source[index]) {
      // With A, B, C held and B, C new, the sources are 1 and 2: B's scope is written to position
      // 1, C's to position 2, and the loop at the end drops position 3. No scope is made anew.
      item = held[*source[index]];
    } else if (index < held.size() && !taken[index]) {
      // Else the item in its place takes the changes, unless it moved away.
      if (const auto merged = MergeInto(held[index], items[index])) {
        outcome.changed = *merged || outcome.changed;
        continue;
      }
      if (!held[index].IsNil() && script::Copy(held[index]) == items[index]) continue;
    }
    if (item.IsNil()) item = ToStored(items[index]);
    if (index < held.size() && item == held[index]) continue;
    data_->Set(static_cast<std::int64_t>(index + 1), std::move(item));
    outcome.reshaped = true;
  }
  // The length is read afresh each time, since dropping the last item also drops nils before it.
  while (data_->Length() > items.size()) {
    data_->Set(static_cast<std::int64_t>(data_->Length()), {});
    outcome.reshaped = true;
  }
}

void Scope::MergeFields(const Record& fields, MergeOutcome& outcome) {
  // The names are gathered first, as removing a field while walking the record would disturb the
  // walk.
  std::vector<std::string> gone;
  for (const auto& [name, field] : data_->Fields()) {
    if (!fields.Contains(name)) gone.push_back(name);
  }
  for (const std::string& name : gone) {
    const Value old = data_->Get(name);
    data_->Set(name, {});
    ReportChange(name, {}, old);
    outcome.changed = true;
  }
  for (const auto& [name, field] : fields) {
    if (IsReserved(name)) continue;
    const Value old = data_->Get(name);
    if (const auto merged = MergeInto(old, field)) {
      outcome.changed = *merged || outcome.changed;
      continue;
    }
    if (script::Copy(old) == field) continue;
    data_->Set(name, ToStored(field));
    // Reported after the write, so that a watcher or callback that reads the scope finds the new
    // value.
    ReportChange(name, field, old);
    outcome.changed = true;
  }
}

void Scope::Watch(std::string_view key, const Value& watcher) {
  List watchers = watchers_[key].Items();
  // Registering the same function twice has no effect, and anything but a function is ignored.
  if (!watcher.IsFunction() || std::ranges::find(watchers, watcher) != watchers.end()) return;
  watchers.push_back(watcher);
  watchers_.Set(key, std::move(watchers));
}

void Scope::ReportContentRead() const {
  if (commons_->readHook) commons_->readHook(*this, kContentKey);
}

std::vector<script::Entry> Scope::Entries() const {
  ReportContentRead();
  return data_->Entries();
}

Value Scope::ToPlainObject() const {
  ReportContentRead();
  return data_->ToPlainObject();
}

void Scope::ReportRead(const Value& key) {
  if (!key.IsNil()) {
    // What reads a key that holds a scope is tied to that inner scope, not to the key.
    // ReportChange sends the replacement to the old inner scope, so the two reports meet there.
    if (const auto child = data_->Get(key).AsObject<Scope>()) return child->ReportRead();
  }
  if (commons_->readHook) commons_->readHook(*this, key);
  if (readCallback_.IsFunction()) script::Call(readCallback_, {shared_from_this(), key});
}

void Scope::ReportChange(const Value& key, const Value& value, const Value& old) {
  // Keeps the scope alive while watchers and callbacks run, as one of them may drop the last other
  // reference.
  const Value self = shared_from_this();
  if (!key.IsNil()) {
    // Holds the list as it was when the change came: Watch stores a new list, so a watcher added
    // during these calls first hears the next change.
    const Value watchers = watchers_[key.TextOr()];
    for (const Value& watcher : watchers.Items()) script::Call(watcher, {value, old});
    if (const auto child = old.AsObject<Scope>()) return child->ReportChange({}, value, old);
  }
  if (commons_->writeHook) commons_->writeHook(*this, key);
  if (writeCallback_.IsFunction()) script::Call(writeCallback_, {self, key, value, old});
}

// The visitor gets the held values themselves and may empty them. Inner scopes are reached through
// the data record, which traces its own items and fields.
void Scope::Trace(const Visitor& visit) {
  for (Value* held : {&dataHandle_, &fallback_, &readCallback_, &writeCallback_, &watchers_}) {
    visit(*held);
  }
  // A scope is never without its record, which is emptied by itself.
  if (dataHandle_.IsNil()) dataHandle_ = data_->shared_from_this();
}

}  // namespace tovimar::ruz::ui
