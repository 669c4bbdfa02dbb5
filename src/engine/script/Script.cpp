/*
 * Compiles script text and carries calls from C++ to functions of every kind. A Chunk keeps a
 * factory rather than the code's function: each Bind or Run calls it for a fresh closure and sets
 * the globals on that, so one compilation serves many sandboxes. Call gives tables as handles, and
 * Copy turns such handles into lists and records. Failures travel as exceptions up to TryCall and
 * Run, which return them as results.
 */
#include "engine/script/Script.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/script/Table.h"
#include "engine/script/detail/Checkpoints.h"
#include "engine/script/detail/Machine.h"

namespace tovimar::script {
namespace {

using detail::Machine;

Result<Value> Load(std::string_view code, std::string_view name) {
  Machine& machine = Machine::Current();
  const Machine::Stack stack(machine);
  // "@" names a file, of which a long name keeps its end.
  const std::string source = fmt::format("@{}", name);
  // Mode "t" accepts text only, so bytecode fails to load. A failure leaves its message where the
  // function would be, so the one Read below serves both cases.
  const int status = luaL_loadbufferx(stack, code.data(), code.size(), source.c_str(), "t");
  Value loaded = machine.bridge.Read(stack, -1);
  if (status != LUA_OK) return Error{loaded.ToString()};
  return loaded;
}

/// Pushes a new closure of a chunk, with its globals set.
void PushInstance(Machine& machine, lua_State* state, const Value& factory, const Value& globals) {
  // The factory takes the checkpoint function as its one argument and is replaced on the stack by
  // the closure it returns. The environment is set on that closure alone, so instances with other
  // globals are not affected.
  machine.bridge.Push(state, factory);
  lua_pushcfunction(state, detail::Budget::Checkpoint);
  machine.CallInPlace(state, 1, 1);
  machine.bridge.PushGlobals(state, globals);
  lua_setfenv(state, -2);
}

// Builds the copy depth first, with two limits for two dangers. Depth catches a table that holds
// itself. The count, shared by the whole copy, catches tables that are shared and so multiply:
// twenty tables that each hold the next one twice unfold into 2,097,150 entries, though they are
// only 19 levels deep.
class Copier {
 public:
  Value Copy(const Value& value, int depth) {
    const Container* table = Container::Of(value);
    if (!table || !table->IsPlain()) return value;

    auto entries = table->Entries();
    count_ += entries.size();
    if (depth > kMaxDepth) throw ScriptError("a table holds itself or is nested too deeply");
    if (count_ > kMaxEntries) throw ScriptError("a table is too large to copy");
    // This must come before the sort, because ComesBefore takes a key that is not a number to be a
    // string and dereferences it.
    std::erase_if(entries, [](const auto& entry) { return !entry.first.ToText(); });
    std::ranges::sort(entries, ComesBefore, &Entry::first);
    for (auto& [key, item] : entries) item = Copy(item, depth + 1);
    return IsList(entries) ? ToList(entries) : ToRecord(entries);
  }

 private:
  static constexpr int kMaxDepth = 100;
  static constexpr std::size_t kMaxEntries = 2'000'000;

  /// A table has no order of its own; numbers first, then texts, keeps results repeatable.
  static bool ComesBefore(const Value& a, const Value& b) {
    if (a.IsNumber() != b.IsNumber()) return a.IsNumber();
    return a.IsNumber() ? a.AsNumber() < b.AsNumber() : *a.AsString() < *b.AsString();
  }

  static bool IsList(const std::vector<Entry>& entries) {
    // Relies on the sorted order: keys 1, 2, 3 match the rising position, while 1, 3 fails at the
    // second entry and becomes a record, as an empty table does.
    std::int64_t position = 0;
    return !entries.empty() && std::ranges::all_of(entries, [&](const Entry& entry) {
      return entry.first.AsInteger() == ++position;
    });
  }

  static Value ToList(std::vector<Entry>& entries) {
    List list;
    list.reserve(entries.size());
    for (auto& [key, item] : entries) list.push_back(std::move(item));
    return list;
  }

  static Value ToRecord(std::vector<Entry>& entries) {
    Record record;
    for (auto& [key, item] : entries) record.Set(key.TextOr(), std::move(item));
    return record;
  }

  std::size_t count_ = 0;
};

struct PartialMaker {
  Chunk chunk = *Chunk::Compile(
      "local call, first = ... return function(...) return call(first, ...) end", "partial");
  // The chunk uses locals only, so an empty table is enough for its globals.
  Value globals = Table::New();
};

}  // namespace

// Loads the text up to three times: alone, then inside a factory with checkpoints, and inside one
// without them if that fails.
Result<Chunk> Chunk::Compile(std::string_view code, std::string_view name) {
  // Compiling the text alone gives exact messages, and proves that it cannot close the wrapper.
  if (auto alone = Load(code, name); !alone) return alone.GetError();
  // The checkpoints' names are the factory's, on the code's first line.
  const auto names = detail::NamesOutside(code);
  // The body begins on the wrapper's first line, so messages keep the code's line numbers. The
  // line break before the last "end" keeps a comment at the end of the code from swallowing it.
  const auto wrap = [&](std::string_view body) {
    return fmt::format("local {}, {} = ..., 0 return function(...) {}\nend", names.function,
                       names.turns, body);
  };
  auto checked = Load(wrap(detail::AddCheckpoints(code, names)), name);
  if (checked) return Chunk(*std::move(checked));
  log::Info("script", "{} runs without checkpoints, under the hook: {}", name, checked.Message());
  // Code at the interpreter's limits, such as a function with as many upvalues as it may have,
  // is left as it is: never compiled to machine code, which could not be stopped, and counted by
  // the hook from now on.
  auto factory = Load(wrap(code), name);
  if (!factory) return factory.GetError();
  Machine& machine = Machine::Current();
  const Machine::Stack stack(machine);
  machine.bridge.Push(stack, *factory);
  // ALLFUNC includes nested functions, and the chunk's code is one: the function on the stack is
  // only the factory.
  luaJIT_setmode(stack, -1, LUAJIT_MODE_ALLFUNC | LUAJIT_MODE_OFF);
  machine.budget.KeepHook();
  return Chunk(*std::move(factory));
}

Result<Chunk> Chunk::CompileExpression(std::string_view expression, std::string_view name) {
  return Compile(fmt::format("return {}", expression), name);
}

Value Chunk::Bind(const Value& globals) const {
  Machine& machine = Machine::Current();
  const Machine::Stack stack(machine);
  PushInstance(machine, stack, factory_, globals);
  return machine.bridge.Read(stack, -1);
}

List Chunk::Run(const Value& globals, Args arguments) const {
  Machine& machine = Machine::Current();
  const Machine::Stack stack(machine);
  PushInstance(machine, stack, factory_, globals);
  // The closure goes from the stack straight into the call, so no handle is made for it, as Bind's
  // Read would.
  return machine.Call(stack, arguments);
}

List Call(const Value& function, Args arguments) {
  // The call may drop the Value that function refers to, so a copy keeps the function alive until
  // it returns.
  const Value held = function;  // NOLINT(performance-unnecessary-copy-initialization)
  // Script functions and natives are tried first because they can give several results; the plain
  // call at the end gives one.
  if (const auto* own = detail::ScriptFunction::Of(held)) return own->Call(arguments);
  if (!held.IsFunction()) throw ScriptError("attempt to call what is not a function");
  if (const auto* native = held.AsFunction()->target<detail::Native>()) {
    return native->body(arguments).values;
  }
  return {held.Call(arguments)};
}

// Catches every std::exception, since a native body is called directly and may throw its own kind.
// Run turns only ScriptError into a result.
Result<List> TryCall(const Value& function, Args arguments) {
  try {
    return Call(function, arguments);
  } catch (const std::exception& error) {
    return Error{error.what()};
  }
}

Result<List> Run(std::string_view code, std::string_view name, const Value& globals,
                 Args arguments) {
  const auto chunk = Chunk::Compile(code, name);
  if (!chunk) return chunk.GetError();
  try {
    return chunk->Run(globals, arguments);
  } catch (const ScriptError& error) {
    return Error{error.what()};
  }
}

Value First(const List& results) { return Args(results)[0]; }

Value Copy(const Value& value) { return value.IsObject() ? Copier().Copy(value, 0) : value; }

Value Partial(const Value& function, const Value& first) {
  const auto& maker = Use<PartialMaker>();
  // The returned closure holds function and first as upvalues, which is what puts them within the
  // collector's reach.
  return First(maker.chunk.Run(maker.globals, {function, first}));
}

Position CallerPosition() {
  const Machine::Stack stack(Machine::Current());
  lua_Debug frame{};
  // Level 0 is the bound function itself, so the walk starts at its caller. Frames of C functions
  // have no current line and are passed over, so a bound function run by pcall reports the script
  // that called pcall.
  for (int level = 1; lua_getstack(stack, level, &frame); ++level) {
    lua_getinfo(stack, "Sl", &frame);
    if (frame.currentline > 0) return {frame.short_src, frame.currentline};
  }
  return {};
}

}  // namespace tovimar::script
