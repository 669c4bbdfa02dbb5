/*
 * Converts values between C++ and Lua and keeps their identity on the way. Push turns objects and
 * C++ functions into userdata proxies, found again through weak registry tables; Read turns tables
 * and script functions into handles, found again by address in tables_ and functions_. What a
 * collected proxy owned waits in finalized_ until DropFinalized lets it go. Open must run before
 * any other use, since it makes the registry tables and the metatable that the rest relies on.
 */
#include "engine/script/detail/Bridge.h"

#include "engine/script/Table.h"
#include "engine/script/detail/Machine.h"

namespace tovimar::script::detail {
namespace {

// Push calls itself for nested data, so this bounds the C++ stack as well as Lua's.
constexpr int kMaxDepth = 200;
constexpr int kSlotsPerLevel = 8;
/// Script functions that C++ has seen, before those that nobody holds are let go.
constexpr std::size_t kLeastFunctionGrowth = 1000;

/// Addresses have fewer bits than a number holds exactly.
void PushAddress(lua_State* state, const void* address) {
  lua_pushnumber(state, static_cast<double>(reinterpret_cast<std::uintptr_t>(address)));
}

// Mode "v" makes the values weak, so a cache never keeps a proxy or closure alive by itself. The
// result is the cache's registry slot.
int NewWeakTable(lua_State* state) {
  lua_newtable(state);
  lua_newtable(state);
  lua_pushliteral(state, "v");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  return luaL_ref(state, LUA_REGISTRYINDEX);
}

/// Pushes the entry of `address` in a weak table, if there is one.
bool PushCached(lua_State* state, int cache, const void* address) {
  // On a hit only the entry stays on the stack, the cache having been removed from under it; on a
  // miss the nil is popped and the stack is as before.
  lua_rawgeti(state, LUA_REGISTRYINDEX, cache);
  PushAddress(state, address);
  lua_rawget(state, -2);
  lua_remove(state, -2);
  if (!lua_isnil(state, -1)) return true;
  lua_pop(state, 1);
  return false;
}

void CacheTop(lua_State* state, int cache, const void* address) {
  lua_rawgeti(state, LUA_REGISTRYINDEX, cache);
  PushAddress(state, address);
  // The value now lies third, under the cache and the address. A copy is stored, so the caller
  // still has its own on top.
  lua_pushvalue(state, -3);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

void PushKey(lua_State* state, const std::string& key) {
  // Copy turns number keys into text. Without this step, a table copied to C++ and pushed back
  // could hold "3" where the script looks for 3.
  if (const auto position = AsPosition(key)) {
    lua_pushinteger(state, *position);
  } else {
    lua_pushlstring(state, key.data(), key.size());
  }
}

Value ReadNumber(double number) {
  // Up to 2^53 a double holds every whole number exactly: 3.0 becomes the integer 3 and 2.5 stays
  // real. The bound also keeps 1e300 and NaN away from the cast, which would be undefined for
  // them.
  const bool isWhole = std::abs(number) <= 0x1p53 && std::trunc(number) == number;
  return isWhole ? Value(static_cast<std::int64_t>(number)) : Value(number);
}

}  // namespace

/// The userdata that stands for a C++ object or function. Scripts can make no other kind.
struct Bridge::Proxy {
  /// Null for a function.
  const ClassInfo* info = nullptr;
  // Watches without owning. For a weak class this is the only link, and Require notices here that
  // the object is gone.
  std::weak_ptr<Object> object;
  /// The object unless its class is weak, or the function's Value.
  std::shared_ptr<const void> owned;

  // There is no type check, so the index must be that of a proxy.
  static Proxy& At(lua_State* state, int index) {
    return *static_cast<Proxy*>(lua_touserdata(state, index));
  }
  const Value& AsFunction() const { return *static_cast<const Value*>(owned.get()); }
  std::shared_ptr<Object> Require() const {
    auto locked = object.lock();
    if (!locked) throw ScriptError(fmt::format("this {} no longer exists", info->name));
    return locked;
  }
};

/// A script's own coroutine, which C++ can only hand back.
struct Bridge::Opaque final : Object {
  explicit Opaque(Reference held) : reference(std::move(held)) {}
  Reference reference;
};

struct Bridge::Metamethods {
  static int Index(lua_State* state) {
    return Machine::Serve(state, [state](Machine& machine) {
      const Proxy& proxy = Proxy::At(state, 1);
      const Value key = machine.bridge.Read(state, 2);
      machine.bridge.Push(state, ReadMember(*proxy.info, proxy.Require(), key));
      return 1;
    });
  }

  static int NewIndex(lua_State* state) {
    return Machine::Serve(state, [state](Machine& machine) {
      const Proxy& proxy = Proxy::At(state, 1);
      // Lua passes the proxy, the key and the new value, so reading from 2 gives the key as
      // entry[0] and the value as entry[1].
      const List entry = machine.bridge.ReadAll(state, 2);
      WriteMember(*proxy.info, proxy.Require(), entry[0], entry[1]);
      return 0;
    });
  }

  // One body serves __len, __call and __tostring; Which names the ClassInfo member that holds the
  // class's own operator.
  template <Native ClassInfo::*Which>
  static int Operator(lua_State* state) {
    return Machine::Serve(state, [state](Machine& machine) {
      const Proxy& proxy = Proxy::At(state, 1);
      const Native* native = FindOperator(*proxy.info, Which);
      // The default text comes before Require, so a proxy can be printed even after its weak
      // object has gone.
      if (!native && Which == &ClassInfo::toString) {
        lua_pushfstring(state, "%s: %p", proxy.info->name.c_str(), &proxy);
        return 1;
      }
      if (!native) throw ScriptError("this operation does not apply to " + proxy.info->name);
      // Throws if the object is gone, and otherwise keeps it alive while the body runs.
      const auto object = proxy.Require();
      // Reading from 1 includes the proxy, so object(5) gives the body the object and 5.
      return machine.bridge.PushAll(state, native->body(machine.bridge.ReadAll(state, 1)).values);
    });
  }

  static int CallFunction(lua_State* state) {
    // Carried out of the lambda because lua_yield has to be the return value of the C function
    // itself, after Serve has finished.
    bool yield = false;
    const int count = Machine::Serve(state, [state, &yield](Machine& machine) {
      // Upvalue 2 is the proxy that PushFunction made; upvalue 1 is the machine.
      const Function& function = *Proxy::At(state, lua_upvalueindex(2)).AsFunction().AsFunction();
      List arguments = machine.bridge.ReadAll(state, 1);
      if (const auto* native = function.target<Native>()) {
        const Results results = native->body(arguments);
        yield = results.yield;
        if (yield && !machine.YieldableCoroutine()) throw ScriptError("cannot wait here");
        return machine.bridge.PushAll(state, results.values);
      }
      // Unlike a native body, a plain C++ function gets plain tables as lists and records, and
      // gives a single result.
      for (Value& argument : arguments) argument = Copy(argument);
      machine.bridge.Push(state, function(arguments));
      return 1;
    });
    return yield ? lua_yield(state, count) : count;
  }

  static int Finalize(lua_State* state) {
    auto& machine = *static_cast<Machine*>(lua_touserdata(state, lua_upvalueindex(1)));
    Proxy& proxy = Proxy::At(state, 1);
    // This runs inside the collector, where the destructor of an owned object could call back into
    // Lua. The owner is therefore only moved aside. What is left of the proxy can be destroyed at
    // once, while its memory remains Lua's to free.
    if (proxy.owned) machine.bridge.finalized_.push_back(std::move(proxy.owned));
    std::destroy_at(&proxy);
    return 0;
  }
};

const ScriptFunction* ScriptFunction::Of(const Value& value) {
  const Function* function = value.AsFunction();
  return function ? function->target<ScriptFunction>() : nullptr;
}

List ScriptFunction::Call(Args arguments) const {
  Machine& machine = reference->GetMachine();
  const Machine::Stack stack(machine);
  lua_rawgeti(stack, LUA_REGISTRYINDEX, reference->Slot());
  return machine.Call(stack, arguments);
}

// Calling the Value directly comes here and gives one copied result. The free function Call finds
// the ScriptFunction through Of instead, and so keeps all results and the handles.
Value ScriptFunction::operator()(Args arguments) const { return Copy(First(Call(arguments))); }

void Bridge::Open(lua_State* state) {
  // Keyed by the address of an object, the identity of a C++ function, and the identity of an
  // object used as globals.
  proxies_ = NewWeakTable(state);
  closures_ = NewWeakTable(state);
  environments_ = NewWeakTable(state);

  static constexpr luaL_Reg kMetamethods[] = {
      {"__index", Metamethods::Index},
      {"__newindex", Metamethods::NewIndex},
      {"__len", Metamethods::Operator<&ClassInfo::length>},
      {"__call", Metamethods::Operator<&ClassInfo::call>},
      {"__tostring", Metamethods::Operator<&ClassInfo::toString>},
      {"__gc", Metamethods::Finalize},
      {nullptr, nullptr}};
  lua_newtable(state);
  // Becomes upvalue 1 of each metamethod, which is where Finalize finds the machine.
  lua_pushlightuserdata(state, &machine_);
  luaL_setfuncs(state, kMetamethods, 1);
  // Makes getmetatable give false, so a script does not get hold of __gc and the other entries
  // this way.
  lua_pushboolean(state, false);
  lua_setfield(state, -2, "__metatable");
  metatable_ = luaL_ref(state, LUA_REGISTRYINDEX);
}

void Bridge::Close() {
  DropFinalized();
  // These handles are strong and hold registry slots; tables_ has only weak pointers and keeps
  // nothing alive.
  functions_.clear();
}

// Leaves exactly one value on the stack. Simple values return before lua_checkstack, so the caller
// must have a slot free for them.
void Bridge::Push(lua_State* state, const Value& value, int depth) {
  switch (value.GetType()) {
    case Value::Type::Nil:
      return lua_pushnil(state);
    case Value::Type::Bool:
      return lua_pushboolean(state, value.IsTruthy());
    case Value::Type::Integer:
    case Value::Type::Real:
      // Scripts have doubles only, so an integer beyond 2^53 may be rounded: 9007199254740993
      // arrives as 9007199254740992.
      return lua_pushnumber(state, *value.AsNumber());
    case Value::Type::String:
      return lua_pushlstring(state, value.AsString()->data(), value.AsString()->size());
    default:
      break;
  }
  if (depth > kMaxDepth || !lua_checkstack(state, kSlotsPerLevel)) {
    throw ScriptError("the data is nested too deeply");
  }
  if (value.IsFunction()) return PushFunction(state, value);
  if (value.IsObject()) return PushObject(state, value);
  if (value.IsRecord()) return PushRecord(state, value.Fields(), depth);

  lua_createtable(state, static_cast<int>(value.Items().size()), 0);
  for (int position = 0; const Value& item : value.Items()) {
    Push(state, item, depth + 1);
    // Lua counts from 1, so the first item goes to 1 and the second to 2. A nil item leaves a hole
    // but still uses up its position.
    lua_rawseti(state, -2, ++position);
  }
}

int Bridge::PushAll(lua_State* state, Args values) {
  const int count = static_cast<int>(values.size());
  if (!lua_checkstack(state, count + kSlotsPerLevel)) throw ScriptError("too many values");
  for (const Value& value : values) Push(state, value);
  return count;
}

void Bridge::PushGlobals(lua_State* state, const Value& globals) {
  if (globals.IsRecord() || globals.AsObject<Table>()) return Push(state, globals);
  if (!globals.IsObject()) throw ScriptError("the globals must be a table or an object");
  if (PushCached(state, environments_, globals.Identity())) return;

  // A function's environment has to be a table, so an object is put behind an empty one whose
  // metatable sends reads and writes of globals to it. Since ordinary writes are sent on too, the
  // table stays empty and later reads reach the object as well.
  lua_newtable(state);
  lua_createtable(state, 0, 2);
  for (const char* event : {"__index", "__newindex"}) {
    Push(state, globals);
    lua_setfield(state, -2, event);
  }
  lua_setmetatable(state, -2);
  // The address of a weak object can be taken by another while the table is still about.
  if (!machine_.classes.Of(*globals.AsObject()).weak) {
    CacheTop(state, environments_, globals.Identity());
  }
}

void Bridge::PushRecord(lua_State* state, const Record& record, int depth) {
  lua_createtable(state, 0, static_cast<int>(record.size()));
  for (const auto& [key, item] : record) {
    PushKey(state, key);
    Push(state, item, depth + 1);
    lua_rawset(state, -3);
  }
}

void Bridge::PushFunction(lua_State* state, const Value& function) {
  // A function that came from a script goes back as itself, without a proxy around it.
  if (const auto* own = ScriptFunction::Of(function)) return PushReference(state, *own->reference);
  if (PushCached(state, closures_, function.Identity())) return;

  // The order is fixed: CallFunction and ReadFunction look for the proxy in upvalue 2.
  lua_pushlightuserdata(state, &machine_);
  NewProxy(state).owned = std::make_shared<Value>(function);
  lua_pushcclosure(state, Metamethods::CallFunction, 2);
  CacheTop(state, closures_, function.Identity());
}

void Bridge::PushObject(lua_State* state, const Value& value) {
  const std::shared_ptr<Object> object = value.AsObject();
  const Object& target = *object;
  // Gives the dynamic type. Table and Opaque are final, so comparing for equality finds all of
  // them and the casts below hold.
  const std::type_info& type = typeid(target);
  if (type == typeid(Table))
    return PushReference(state, static_cast<Table&>(*object).GetReference());
  if (type == typeid(Opaque)) return PushReference(state, static_cast<Opaque&>(*object).reference);

  if (PushCached(state, proxies_, object.get())) {
    // A weak object may have died and a new one taken its address while the old proxy is still
    // cached. Such a proxy is dropped, and the new one replaces it in the cache.
    if (!Proxy::At(state, -1).object.expired()) return;
    lua_pop(state, 1);
  }
  Proxy& proxy = NewProxy(state);
  proxy.info = &machine_.classes.Of(*object);
  proxy.object = object;
  if (!proxy.info->weak) proxy.owned = object;
  CacheTop(state, proxies_, object.get());
}

void Bridge::PushReference(lua_State* state, const Reference& reference) const {
  // A slot number has a meaning only in the registry it came from; in another machine it would
  // fetch an unrelated value or none.
  if (&reference.GetMachine() != &machine_) {
    throw ScriptError("a script value cannot leave its runtime state");
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, reference.Slot());
}

Bridge::Proxy& Bridge::NewProxy(lua_State* state) const {
  Proxy* proxy = std::construct_at(static_cast<Proxy*>(lua_newuserdata(state, sizeof(Proxy))));
  // The Proxy must be constructed before this point: once the metatable is set, __gc may run on
  // it.
  lua_rawgeti(state, LUA_REGISTRYINDEX, metatable_);
  lua_setmetatable(state, -2);
  return *proxy;
}

Value Bridge::Read(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(state, index) != 0;
    case LUA_TNUMBER:
      return ReadNumber(lua_tonumber(state, index));
    case LUA_TSTRING: {
      std::size_t size = 0;
      const char* text = lua_tolstring(state, index, &size);
      // The size is passed along because a Lua string may hold zero bytes.
      return std::string(text, size);
    }
    case LUA_TTABLE:
      return ReadTable(state, index);
    case LUA_TFUNCTION:
      return ReadFunction(state, index);
    case LUA_TUSERDATA:
      // Only proxies of objects come this way; a C++ function crosses as a closure with its proxy
      // inside.
      return Proxy::At(state, index).object.lock();
    case LUA_TTHREAD:
      // Each read makes a new handle, but pushing any of them gives back the same thread.
      return std::make_shared<Opaque>(machine_.Hold(state, index));
    default:
      return {};
  }
}

List Bridge::ReadAll(lua_State* state, int first) {
  const int last = lua_gettop(state);
  List values;
  // With first at 2 and an empty stack the count is -1, which would be a huge size_t without the
  // limit.
  values.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
  for (int index = first; index <= last; ++index) values.push_back(Read(state, index));
  return values;
}

Value Bridge::ReadTable(lua_State* state, int index) {
  // Adds an empty entry for an address not seen before, which is filled below. Being weak, it does
  // not keep the Table alive, and the Table's destructor has it removed.
  std::weak_ptr<Table>& known = tables_[lua_topointer(state, index)];
  auto table = known.lock();
  if (!table) known = table = std::make_shared<Table>(machine_.Hold(state, index));
  return table;
}

Value Bridge::ReadFunction(lua_State* state, int index) {
  // A C++ function comes back as the very Value that was pushed, taken from the proxy in its
  // closure.
  if (lua_tocfunction(state, index) == Metamethods::CallFunction) {
    lua_getupvalue(state, index, 2);
    Value function = Proxy::At(state, -1).AsFunction();
    lua_pop(state, 1);
    return function;
  }
  const void* address = lua_topointer(state, index);
  // Strong, unlike the entries of tables_: the handle and its registry slot stay until
  // PruneFunctions, Forget or Close removes them.
  Value& known = functions_[address];
  if (!known.IsNil()) return known;
  known = Value(ScriptFunction{std::make_shared<Reference>(machine_.Hold(state, index))});
  // Copied before pruning, which may erase entries from the map. The copy is also a second owner,
  // so the function being returned survives the prune.
  Value function = known;
  // If 500 were left last time, the next prune comes above 2 * 500 + 1000 = 2000 entries. The
  // bound grows with what survives, so a large map that is in use is not searched on every read.
  if (functions_.size() > 2 * functionsAfterPrune_ + kLeastFunctionGrowth) PruneFunctions();
  return function;
}

void Bridge::PruneFunctions() {
  // One that nothing else holds can cross anew as another handle, since nobody could tell; what
  // is left to scripts is then theirs to collect. A compiled chunk that is never called is the
  // common case, and no collection would come for it.
  std::erase_if(functions_, [](const auto& entry) {
    const Value& function = entry.second;
    // Both counts matter: other Values may share this function, and a copy of the ScriptFunction
    // may share its Reference.
    return function.GetStorage().owners == 1 &&
           ScriptFunction::Of(function)->reference.use_count() == 1;
  });
  functionsAfterPrune_ = functions_.size();
}

// Letting go of an owner can run destructors that lead to more finalizers. The exchange empties
// the member first, so these add to a fresh list and not to the one being destroyed, and the loop
// goes on until none are left.
void Bridge::DropFinalized() {
  while (!finalized_.empty()) std::exchange(finalized_, {});
}

void Bridge::ForgetTable(const void* address) {
  const auto found = tables_.find(address);
  // While a handle is being destroyed, a Read may already have made another for the same table.
  // The entry then belongs to the new one, has not expired and must stay.
  if (found != tables_.end() && found->second.expired()) tables_.erase(found);
}

// Removes both entries whatever their state, whereas ForgetTable spares a handle that is alive.
void Bridge::Forget(const void* address) {
  tables_.erase(address);
  functions_.erase(address);
}

void Bridge::ForEachOwned(lua_State* state, const std::function<void(const Object&)>& visit) const {
  lua_rawgeti(state, LUA_REGISTRYINDEX, proxies_);
  // Lua forbids adding entries to a table during such a walk, so visit must not push objects that
  // are new to the scripts.
  for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1)) {
    const Proxy& proxy = Proxy::At(state, -1);
    // The cast holds because proxies_ has proxies of objects only; in a function's proxy, owned
    // points to a Value. Proxies of weak classes own nothing and are passed over.
    if (proxy.owned) visit(*static_cast<const Object*>(proxy.owned.get()));
  }
  lua_pop(state, 1);
}

}  // namespace tovimar::script::detail
