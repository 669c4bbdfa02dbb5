/*
 * Gives scripts table functions that treat scopes and their data records like the language's own
 * tables. Each function first looks for a data record behind its argument; without one, the
 * language's function usually does the work. Scopes need the detour because their items lie in a
 * separate record and their changes must be reported. Install puts the functions into a window's
 * globals, while the originals stay reachable in a separate globals table.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui::Table {
namespace {

using script::Ref;
using script::Results;

/// The language's own functions, which do the work on plain tables.
struct Standard {
  // Finds `ipairs`, `pairs` and `type` as globals, and `concat`, `sort`, `insert` and `remove`
  // inside `table`. It reads its own globals, so the replacements made by Install do not call
  // themselves.
  Value Find(std::string_view name) const {
    const Value global = globals->Get(name);
    return global.IsNil() ? script::Index(globals->Get("table"), name) : global;
  }

  std::shared_ptr<script::Table> globals = script::NewGlobals();
};

Results CallStandard(std::string_view name, Args arguments) {
  return {script::Call(Use<Standard>().Find(name), arguments)};
}

/// The data of a scope, or a data record itself; else null.
ScopeData* DataOf(const Value& value) {
  if (const auto scope = value.AsObject<Scope>()) return &scope->Data();
  return value.AsObject<ScopeData>().get();
}

/// `concat` and `sort`: the language's own, on a copy of a scope's list that is then written back.
Results WorkOnList(std::string_view name, Args arguments) {
  ScopeData* data = DataOf(arguments[0]);
  if (!data) return CallStandard(name, arguments);

  const auto copy = script::Table::New(data->Items());
  List forwarded = arguments.ToList();
  // The remaining arguments, such as a separator or a comparison function, are passed on
  // unchanged.
  forwarded[0] = copy;
  Results results = CallStandard(name, forwarded);
  for (const auto& [position, item] : copy->Entries()) data->Set(position, item);
  // The items went straight into the data, so the call is heard as a read of the list and not as a
  // change.
  if (const auto scope = arguments[0].AsObject<Scope>()) scope->ReportRead();
  return results;
}

Results NextItem(Ref list, std::int64_t position) {
  const ScopeData* data = DataOf(list.value);
  const Value item = data ? data->Get(position + 1) : Value();
  // An empty result ends the loop, so it stops at the first nil. The position comes in from the
  // loop, which starts at 0, and no state is kept between steps.
  return item.IsNil() ? Results() : Results{{position + 1, item}};
}

Results IPairs(Args arguments) {
  if (!DataOf(arguments[0])) return CallStandard("ipairs", arguments);
  return {{script::Wrap(NextItem), arguments[0], 0}};
}

Results Pairs(Args arguments) {
  const auto* container = script::Container::Of(arguments[0]);
  if (!container || arguments[0].AsObject<script::Table>()) return CallStandard("pairs", arguments);
  // Walks a snapshot, so the loop body may add or remove keys. For a scope, taking the entries
  // also reports that its whole content was read.
  return {{script::Wrap([entries = container->Entries(), next = std::size_t{0}]() mutable {
    if (next == entries.size()) return Results();
    auto [key, value] = std::move(entries[next++]);
    return Results{{key, value}};
  })}};
}

Value Type(Args arguments) {
  const Value type = script::First(CallStandard("type", {arguments[0]}).values);
  // Scopes and data records are userdata to the language, and scripts that test for a table must
  // accept them. Other userdata is called a table too.
  return type == "userdata" ? "table" : type;
}

void InsertForScript(Args arguments) {
  // With two arguments the second is the value, which goes to the end; with three it is the
  // position.
  if (arguments.size() <= 2) return insert(arguments[0], std::nullopt, arguments[1]);
  const auto position = arguments[1].ToInteger();
  if (!position) throw script::ScriptError("bad argument #2 to 'insert' (number expected)");
  insert(arguments[0], position, arguments[2]);
}

struct Library {
  using Position = std::optional<std::int64_t>;

  const Record table{
      {"concat", script::Wrap([](Args all) { return WorkOnList("concat", all); })},
      {"sort", script::Wrap([](Args all) { return WorkOnList("sort", all); })},
      {"insert", script::Wrap(InsertForScript)},
      {"remove", script::Wrap([](Ref list, Position at) { return remove(list.value, at); })},
      {"len", script::Wrap([](Ref list) { return len(list.value); })},
      {"get", script::Wrap([](Args all) { return get(all[0], all[1]); })},
      {"set", script::Wrap([](Args all) { set(all[0], all[1], all[2]); })},
      {"pairs", script::Wrap(Pairs)},
      {"ipairs", script::Wrap(IPairs)}};
  const Value type = script::Wrap(Type);
};

}  // namespace

std::size_t len(const Value& list) {
  const auto* container = script::Container::Of(list);
  return container ? container->Length() : list.Items().size();
}

Value get(const Value& record, const Value& key) { return script::Index(record, key); }

void set(const Value& record, const Value& key, const Value& value) {
  script::Assign(record, key, value);
}

void insert(const Value& list, std::optional<std::int64_t> position, const Value& value) {
  const std::int64_t at = position.value_or(len(list) + 1);
  if (const auto scope = list.AsObject<Scope>()) {
    // Bypasses Scope::Set, so the value must be wrapped here. A position out of range throws
    // before anything is reported.
    scope->Data().Insert(at, Scope::ToStored(value));
    scope->ReportChange();
  } else if (ScopeData* data = DataOf(list)) {
    data->Insert(at, value);
  } else {
    CallStandard("insert", {list, at, value});
  }
}

Value remove(const Value& list, std::optional<std::int64_t> position) {
  // Without a position the last item goes. An empty data record gives position 0, for which Remove
  // returns nil.
  const std::int64_t at = position.value_or(len(list));
  ScopeData* data = DataOf(list);
  if (!data) return script::First(CallStandard("remove", {list, at}).values);
  Value removed = data->Remove(at);
  if (const auto scope = list.AsObject<Scope>()) scope->ReportChange();
  return removed;
}

void Install(script::Table& globals) {
  // One library serves all windows of a state, and the global `pairs` and `ipairs` are the same
  // functions as those in `table`.
  const auto& library = Use<Library>();
  globals.Merge({{"table", library.table},
                 {"pairs", library.table["pairs"]},
                 {"ipairs", library.table["ipairs"]},
                 {"type", library.type}});
}

}  // namespace tovimar::ruz::ui::Table
