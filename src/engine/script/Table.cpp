/*
 * Gives C++ access to a script table through a registry reference. Methods that touch the contents
 * use With, which puts the table on the stack, or returns a default result once the interpreter is
 * closed. Reads and writes are raw, so they run no script code; Lookup is the exception and goes
 * through Machine::Call.
 */
#include "engine/script/Table.h"

#include "engine/script/detail/Machine.h"

namespace tovimar::script {
namespace {

using detail::Machine;

/// Runs `work(stack, bridge)` with the table on top of the stack; a default result when the
/// interpreter has ended.
template <typename Work>
auto With(const detail::Reference& table, Work work) {
  Machine& machine = table.GetMachine();
  if (!machine.IsOpen()) return std::invoke_result_t<Work, lua_State*, detail::Bridge&>();
  const Machine::Stack stack(machine);
  lua_rawgeti(stack, LUA_REGISTRYINDEX, table.Slot());
  return work(stack, machine.bridge);
}

// Expects the table at 1 and the key at 2, and leaves the value in the key's place. Being a
// function of its own, it can run under Machine::Call, so an error in an __index hook has a call
// around it.
int GetTableEntry(lua_State* state) {
  lua_gettable(state, 1);
  return 1;
}

}  // namespace

std::shared_ptr<Table> Table::New(const Value& contents) {
  Machine& machine = Machine::Current();
  const Machine::Stack stack(machine);
  if (contents.IsList() || contents.IsRecord()) {
    machine.bridge.Push(stack, contents);
  } else {
    lua_newtable(stack);
  }
  return machine.bridge.Read(stack, -1).AsObject<Table>();
}

std::shared_ptr<Table> Table::From(const Value& value) {
  auto table = value.AsObject<Table>();
  return table ? table : New(value);
}

// reference_ is destroyed only after this body, so the table is still held and no other table can
// have its address yet.
Table::~Table() { reference_.GetMachine().bridge.ForgetTable(reference_.Address()); }

Value Table::Get(const Value& key) const {
  return With(reference_, [&](lua_State* state, detail::Bridge& bridge) {
    bridge.Push(state, key);
    lua_rawget(state, -2);
    return bridge.Read(state, -1);
  });
}

Value Table::Lookup(const Value& key) const {
  // An entry of the table's own, or the lack of a metatable, settles the answer without a call
  // into the script.
  if (Value own = Get(key); !own.IsNil() || IsPlain()) return own;
  return With(reference_, [&](lua_State* state, detail::Bridge& bridge) {
    const Value self = bridge.Read(state, -1);
    lua_pushcfunction(state, GetTableEntry);
    return First(reference_.GetMachine().Call(state, {self, key}));
  });
}

void Table::Set(const Value& key, const Value& value) {
  // lua_rawset raises a Lua error for both kinds of key, and With puts no protected call around
  // it. A key that is not a number counts as 0 here and passes.
  if (key.IsNil() || std::isnan(key.AsNumber().value_or(0))) {
    throw ScriptError("a table's key can be neither nil nor NaN");
  }
  With(reference_, [&](lua_State* state, detail::Bridge& bridge) {
    bridge.Push(state, key);
    bridge.Push(state, value);
    lua_rawset(state, -3);
  });
}

void Table::Merge(const Record& fields) {
  for (const auto& [key, value] : fields) Set(key, value);
}

std::size_t Table::Length() const {
  return With(reference_, [](lua_State* state, detail::Bridge&) { return lua_objlen(state, -1); });
}

std::vector<Entry> Table::Entries() const {
  return With(reference_, [](lua_State* state, detail::Bridge& bridge) {
    std::vector<Entry> entries;
    // lua_next finds its place by the key, so each round pops only the value. The key must also
    // keep its type: lua_tolstring would turn a number into text in place, but Read calls it for
    // strings only.
    for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1)) {
      entries.emplace_back(bridge.Read(state, -2), bridge.Read(state, -1));
    }
    return entries;
  });
}

void Table::SetFallback(const Value& fallback) {
  With(reference_, [&](lua_State* state, detail::Bridge& bridge) {
    // With __metatable set to false, getmetatable gives a script false and setmetatable raises an
    // error. The table is no longer plain from here on, so Copy leaves it as a handle.
    bridge.Push(state, Record{{"__index", fallback}, {"__metatable", false}});
    lua_setmetatable(state, -2);
  });
}

bool Table::IsPlain() const {
  // Once the interpreter has ended, With gives 0, the same as for no metatable, so the table then
  // counts as plain.
  return !With(reference_,
               [](lua_State* state, detail::Bridge&) { return lua_getmetatable(state, -1); });
}

}  // namespace tovimar::script
