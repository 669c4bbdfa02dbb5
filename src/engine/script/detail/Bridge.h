#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"
#include "engine/script/detail/Reference.h"

struct lua_State;

namespace tovimar::script {
class Table;
}

namespace tovimar::script::detail {

/// What a script function is inside its Value.
struct ScriptFunction {
  std::shared_ptr<const Reference> reference;

  /// Null for any other value.
  static const ScriptFunction* Of(const Value& value);
  List Call(Args arguments) const;
  Value operator()(Args arguments) const;
};

/// Moves values between C++ and the interpreter's stack. A table, a function or an object that
/// crosses twice, in either direction, arrives as the same one.
class Bridge {
 public:
  explicit Bridge(Machine& machine) : machine_(machine) {}
  void Open(lua_State* state);
  void Close();

  void Push(lua_State* state, const Value& value, int depth = 0);
  int PushAll(lua_State* state, Args values);
  /// A table through which a chunk sees `globals`.
  void PushGlobals(lua_State* state, const Value& globals);
  /// Tables are read as handles.
  Value Read(lua_State* state, int index);
  /// Everything from `first` to the top.
  List ReadAll(lua_State* state, int first);

  /// Destroys what the interpreter has let go. Finalisers only set it aside, because they run in
  /// the middle of anything that allocates.
  void DropFinalized();
  /// Drops the record of a table's handle, if that has expired.
  void ForgetTable(const void* address);

  // For the cycle collector.

  /// Script functions that C++ has seen, by address. Only a collection releases them.
  std::unordered_map<const void*, Value>& Functions() { return functions_; }
  /// Drops the record of a table or function that has been collected.
  void Forget(const void* address);
  /// Visits the objects that scripts own, each with its proxy on top of the stack.
  void ForEachOwned(lua_State* state, const std::function<void(const Object&)>& visit) const;

 private:
  struct Metamethods;
  struct Opaque;
  struct Proxy;

  void PushRecord(lua_State* state, const Record& record, int depth);
  void PushFunction(lua_State* state, const Value& function);
  void PushObject(lua_State* state, const Value& value);
  void PushReference(lua_State* state, const Reference& reference) const;
  Proxy& NewProxy(lua_State* state) const;
  Value ReadTable(lua_State* state, int index);
  Value ReadFunction(lua_State* state, int index);
  void PruneFunctions();

  Machine& machine_;
  // Registry slots: the metatable of proxies, and weak tables by C++ address.
  int metatable_ = 0;
  int proxies_ = 0;
  int closures_ = 0;
  int environments_ = 0;
  std::unordered_map<const void*, std::weak_ptr<Table>> tables_;
  std::unordered_map<const void*, Value> functions_;
  std::size_t functionsAfterPrune_ = 0;
  std::vector<std::shared_ptr<const void>> finalized_;
};

}  // namespace tovimar::script::detail
