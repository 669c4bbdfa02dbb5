/*
 * Runs script code for C++ and carries arguments, results and errors across. Call and Resume push
 * arguments through the bridge, run the interpreter under the budget inside an Entry, and read the
 * results back as a List; Call throws a script error, while Resume returns it. Handles taken by
 * Hold count towards a weight, and when the outermost Entry ends, enough growth posts a cycle
 * collection.
 */
#include "engine/script/detail/Machine.h"

#include "engine/runtime/State.h"
#include "engine/script/Collectable.h"
#include "engine/script/Coroutine.h"
#include "engine/script/detail/CycleCollector.h"

namespace tovimar::script::detail {
namespace {

/// Room for any one operation that does not itself ask for more.
constexpr int kSpareSlots = 16;
/// In handles, objects and blocks of the script heap.
constexpr std::size_t kLeastGrowth = 4000;
constexpr std::size_t kBytesPerBlock = 256;

std::string ErrorText(lua_State* state, int index) {
  if (!lua_isstring(state, index)) {
    return fmt::format("the script raised a {} value", luaL_typename(state, index));
  }
  std::size_t size = 0;
  const char* text = lua_tolstring(state, index, &size);
  return {text, size};
}

/// Runs where the error was raised, and turns it into the list {error, traceback}.
int AddTraceback(lua_State* state) {
  lua_createtable(state, 2, 0);
  lua_pushvalue(state, 1);
  lua_rawseti(state, -2, 1);
  luaL_traceback(state, state, nullptr, 1);
  lua_rawseti(state, -2, 2);
  return 1;
}

ScriptError TakeError(lua_State* state) {
  // Memory and stack errors can bypass the handler.
  if (!lua_istable(state, -1)) return ScriptError(ErrorText(state, -1), "stack traceback: none");
  lua_rawgeti(state, -1, 1);
  lua_rawgeti(state, -2, 2);
  return ScriptError(ErrorText(state, -2), ErrorText(state, -1));
}

}  // namespace

/// The time that script code runs on behalf of one call from C++.
class Machine::Entry {
 public:
  Entry(Machine& machine, Coroutine* coroutine)
      : machine_(machine), outer_(std::exchange(machine.coroutine_, coroutine)) {
    // Nested calls share the outermost call's budget: only the step from depth 0 to 1 opens it,
    // and only the return to 0 closes it.
    if (machine_.depth_++ == 0) machine_.budget.Open();
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() {
    machine_.coroutine_ = outer_;
    if (--machine_.depth_ > 0) return;
    machine_.budget.Close();
    machine_.bridge.DropFinalized();
    machine_.NoteGrowth();
  }

 private:
  Machine& machine_;
  Coroutine* outer_;
};

// A throw in here skips the destructor, so lua_settop never sees a null state.
Machine::Stack::Stack(Machine& machine) : state_(machine.thread_) {
  if (!state_) throw ScriptError("the interpreter has ended");
  if (!lua_checkstack(state_, kSpareSlots)) throw ScriptError("stack overflow");
  base_ = lua_gettop(state_);
}

Reference::~Reference() {
  if (machine_) machine_->Release(slot_);
}

Machine::Machine() : thread_(budget.NewState()) { bridge.Open(thread_); }

Machine& Machine::Current() { return *Use<Interpreter>().machine_; }

// The thread is nulled before lua_close runs, so a Reference released by a finaliser, by Dissolve
// or long afterwards only lowers the count and leaves the dead registry alone.
void Machine::Close() {
  budget.Forget();
  lua_close(std::exchange(thread_, nullptr));
  Dissolve({collectables.begin(), collectables.end()});
  bridge.Close();
  classes.Clear();
}

Reference Machine::Hold(lua_State* state, int index) {
  ++heldCount_;
  const void* address = lua_topointer(state, index);
  lua_pushvalue(state, index);
  return {shared_from_this(), luaL_ref(state, LUA_REGISTRYINDEX), address};
}

void Machine::Release(int slot) {
  --heldCount_;
  if (thread_) luaL_unref(thread_, LUA_REGISTRYINDEX, slot);
}

List Machine::Call(lua_State* state, Args arguments) {
  const int first = lua_gettop(state);
  CallInPlace(state, bridge.PushAll(state, arguments), LUA_MULTRET);
  return bridge.ReadAll(state, first);
}

// The handler goes beneath the function and is removed after success, so results start where the
// function stood. With the function at 5 and two arguments the top is 7, the handler takes 7 - 2 =
// 5, and its removal moves the results from 6 down to 5.
void Machine::CallInPlace(lua_State* state, int arguments, int results) {
  const int handler = lua_gettop(state) - arguments;
  lua_pushcfunction(state, AddTraceback);
  lua_insert(state, handler);

  const Entry entry(*this, nullptr);
  const int status = [&] {
    const auto enforced = budget.Enforce(true);
    return lua_pcall(state, arguments, results, handler);
  }();
  // LUA_MULTRET may have filled the stack, and TakeError pushes two more values.
  if (!lua_checkstack(state, kSpareSlots)) throw ScriptError("too many results");
  if (status != LUA_OK) throw TakeError(state);
  lua_remove(state, handler);
}

Result<List> Machine::Resume(Coroutine& coroutine, Args arguments) {
  const Stack stack(*this);
  lua_rawgeti(stack, LUA_REGISTRYINDEX, coroutine.thread_->Slot());
  lua_State* thread = lua_tothread(stack, -1);
  const int count = bridge.PushAll(stack, arguments);
  if (!lua_checkstack(thread, count)) return Fail("too many arguments");
  lua_xmove(stack, thread, count);

  const Entry entry(*this, &coroutine);
  coroutine.status_ = Coroutine::Status::Running;
  const int status = [&] {
    const auto enforced = budget.Enforce(true);
    return lua_resume(thread, count);
  }();

  const bool waits = status == LUA_YIELD && !coroutine.stopping_;
  coroutine.status_ = waits ? Coroutine::Status::Suspended : Coroutine::Status::Finished;
  // Dropping the handle does not yet free the thread: the copy on this stack keeps it alive while
  // its results or error are read below.
  if (!waits) coroutine.thread_.reset();
  if (coroutine.stopping_) {
    budget.Pardon();
    return List();
  }
  if (status != LUA_OK && status != LUA_YIELD) return Error{ErrorText(thread, -1)};

  const int results = lua_gettop(thread);
  if (!lua_checkstack(stack, results + kSpareSlots)) return Fail("too many results");
  const int first = lua_gettop(stack) + 1;
  lua_xmove(thread, stack, results);
  return bridge.ReadAll(stack, first);
}

// Null inside a plain call from C++, for which Entry clears the current coroutine, and inside a
// thread that the script itself started within the coroutine.
Coroutine* Machine::YieldableCoroutine() const {
  const bool isItsOwnThread = coroutine_ && coroutine_->thread_->Address() == thread_;
  return isItsOwnThread && lua_isyieldable(thread_) ? coroutine_ : nullptr;
}

void Machine::AbortIfStopped() {
  if (coroutine_ && coroutine_->stopping_) budget.Abort("the script was stopped");
}

void Machine::PushError(lua_State* state, const std::exception& error) {
  const auto* scriptError = dynamic_cast<const ScriptError*>(&error);
  // Clearing the stack leaves just the message, or position and message, for lua_concat to join.
  // An error that already has a traceback gets no second position.
  lua_settop(state, 0);
  if (!scriptError || scriptError->Traceback().empty()) luaL_where(state, 1);
  lua_pushstring(state, error.what());
  lua_concat(state, lua_gettop(state));
}

std::size_t Machine::Weight() const {
  return heldCount_ + collectables.size() + budget.Bytes() / kBytesPerBlock;
}

void Machine::NoteGrowth() {
  // With a weight of 1000 after the last collection, the next is posted at 2 * 1000 + 4000 = 6000.
  // Before the first it takes 4000, which the script heap alone reaches at 4000 * 256 = 1,024,000
  // bytes.
  if (collectionPosted_ || Weight() < 2 * weightAfterCollection_ + kLeastGrowth) return;
  collectionPosted_ = true;
  Post([weak = weak_from_this()] {
    const auto machine = weak.lock();
    if (machine && machine->IsOpen()) machine->CollectCycles();
  });
}

void Machine::CollectCycles() {
  CollectGarbage(*this);
  weightAfterCollection_ = Weight();
  // Lowered last, so that growth noted during a posted collection does not post another.
  collectionPosted_ = false;
}

}  // namespace tovimar::script::detail
