#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>

#include <lua.hpp>

#include "engine/core/Value.h"
#include "engine/script/Script.h"
#include "engine/script/detail/Bridge.h"
#include "engine/script/detail/Budget.h"
#include "engine/script/detail/Classes.h"
#include "engine/script/detail/Reference.h"

namespace tovimar::script {
class Collectable;
class Coroutine;
}  // namespace tovimar::script

namespace tovimar::script::detail {

/// The interpreter behind an Interpreter, and the crossings between it and C++. Handles share
/// it, so it may be closed while they live.
class Machine : public std::enable_shared_from_this<Machine> {
 public:
  /// The running thread's stack, put back as it was when the scope is left.
  class Stack {
   public:
    /// Throws ScriptError when the machine is closed.
    explicit Stack(Machine& machine);
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    ~Stack() { lua_settop(state_, base_); }
    operator lua_State*() const { return state_; }

   private:
    lua_State* state_;
    int base_;
  };

  Machine();
  static Machine& Current();
  bool IsOpen() const { return thread_ != nullptr; }
  void Close();

  /// Holds the value at a stack index.
  Reference Hold(lua_State* state, int index);
  void Release(int slot);
  std::size_t HeldCount() const { return heldCount_; }

  /// Calls the function on top of the stack. Throws ScriptError.
  List Call(lua_State* state, Args arguments);
  /// Replaces a function and its arguments by its results. Throws ScriptError.
  void CallInPlace(lua_State* state, int arguments, int results);
  /// Runs a coroutine on and sets its status.
  Result<List> Resume(Coroutine& coroutine, Args arguments);
  /// The coroutine that a Yield would suspend now.
  Coroutine* YieldableCoroutine() const;

  /// The frame of every C function that scripts call: `body(machine)` pushes the results and gives
  /// their number, and an exception becomes a script error. The machine is upvalue 1.
  template <typename Body>
  static int Serve(lua_State* state, Body body);

  /// Schedules a collection of cycles when enough may have built up since the last one.
  void NoteGrowth();
  void CollectCycles();

  Budget budget;
  Classes classes;
  Bridge bridge{*this};
  std::unordered_set<Collectable*> collectables;
  /// What waits to be destroyed while Collectable::DropMembers runs; else null.
  List* dropped = nullptr;

 private:
  class Entry;

  static void PushError(lua_State* state, const std::exception& error);
  void AbortIfStopped();
  std::size_t Weight() const;

  /// The thread whose C function is running, else the main one.
  lua_State* thread_;
  Coroutine* coroutine_ = nullptr;
  int depth_ = 0;
  std::size_t heldCount_ = 0;
  std::size_t weightAfterCollection_ = 0;
  bool collectionPosted_ = false;
};

template <typename Body>
int Machine::Serve(lua_State* state, Body body) {
  auto& machine = *static_cast<Machine*>(lua_touserdata(state, lua_upvalueindex(1)));
  {
    const auto running = ScopedAssign(machine.thread_, state);
    const auto relaxed = machine.budget.Enforce(false);
    try {
      machine.budget.ChargeCall();
      machine.bridge.DropFinalized();
      const int count = body(machine);
      machine.AbortIfStopped();
      return count;
    } catch (const std::exception& error) {
      PushError(state, error);
      machine.AbortIfStopped();
    }
  }
  return lua_error(state);
}

}  // namespace tovimar::script::detail
