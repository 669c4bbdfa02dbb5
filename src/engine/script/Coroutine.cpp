/*
 * Starts, resumes and ends script coroutines, each held as a reference to a Lua thread. New leaves
 * the function waiting on the thread's own stack, and Resume hands the coroutine to its Machine,
 * turning a ScriptError into a Result.
 */
#include "engine/script/Coroutine.h"

#include "engine/script/detail/Machine.h"

namespace tovimar::script {

using detail::Machine;

std::shared_ptr<Coroutine> Coroutine::New(const Value& function) {
  Machine& machine = Machine::Current();
  const Machine::Stack stack(machine);
  lua_State* thread = lua_newthread(stack);
  machine.bridge.Push(stack, function);
  lua_xmove(stack, thread, 1);
  return std::make_shared<Coroutine>(machine.Hold(stack, -1));
}

std::shared_ptr<Coroutine> Coroutine::Current() {
  Coroutine* current = Machine::Current().YieldableCoroutine();
  return current ? current->shared_from_this() : nullptr;
}

Result<List> Coroutine::Resume(Args arguments) {
  if (status_ != Status::Suspended) return Fail("the coroutine is not suspended");
  // Keeps this object alive through the run, during which the last outside handle may be dropped.
  const auto self = shared_from_this();
  try {
    return thread_->GetMachine().Resume(*this, arguments);
  } catch (const ScriptError& error) {
    return Error{error.what()};
  }
}

void Coroutine::Stop() {
  stopping_ = true;
  // A running coroutine still needs thread_, so only the mark is left for it here.
  if (status_ == Status::Running) return;
  status_ = Status::Finished;
  thread_.reset();
}

}  // namespace tovimar::script
