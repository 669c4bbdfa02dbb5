#include "engine/script/detail/Budget.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <lua.hpp>
#include <malloc.h>

#include "engine/script/Script.h"
#include "engine/script/detail/Checkpoints.h"

namespace tovimar::script::detail {
namespace {

/// Short enough that recursion through the library cannot outrun the stack check.
constexpr int kHookPeriod = 200;
/// What a turn of a loop or a call counts for at a checkpoint, where the interpreter has counted
/// only what it ran itself.
constexpr std::int64_t kInstructionsPerTurn = 2;
constexpr std::int64_t kInstructionsPerCall = 100;
/// Memory that is taken gets filled, which one instruction can do for any amount.
constexpr std::size_t kBytesPerInstruction = 64;
constexpr std::uintptr_t kStackBytes = std::uintptr_t{2} << 20;
/// What a call may take while others fill the heap, so that one hoarder does not stop them all.
constexpr std::size_t kMemoryAllowance = std::size_t{1} << 20;
/// How often a long call lets the monitor look at the world outside.
constexpr auto kMonitorPeriod = std::chrono::milliseconds(100);

std::uintptr_t StackPosition() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

}  // namespace

Budget::Budget() = default;
Budget::~Budget() = default;

lua_State* Budget::NewState() {
  state_ = lua_newstate(Allocate, this);
  if (!state_) throw std::bad_alloc();
  // The compiler takes its settings, and the processor's features, from its library; scripts
  // never see it. Compiled code never calls the hook: it meets its budget at the checkpoints
  // that every chunk is compiled with.
  lua_pushcfunction(state_, luaopen_jit);
  lua_call(state_, 0, 0);
  luaJIT_setmode(state_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
  alarm_->hook = Hook;
  alarm_->state = state_;
  Open();
  return state_;
}

void Budget::Forget() {
  const std::scoped_lock lock(alarm_->mutex);
  alarm_->state = nullptr;
}

void Alarm::Stop() {
  stop = true;
  const std::scoped_lock lock(mutex);
  Ring();
}

void Alarm::Ring() {
  // Safe from another thread, as from a signal handler: it only sets the hook and its count.
  if (!state) return;
  rung = true;
  lua_sethook(state, hook, LUA_MASKCOUNT, 1);
}

void Budget::Open() {
  if (IsOverMemory()) lua_gc(state_, LUA_GCCOLLECT, 0);  // What a failed call left behind.
  spent_ = 0;
  bytesAtOpen_ = bytes_;
  stackAtOpen_ = StackPosition();
  Pardon();
  Arm(limits.time);
  if (alarm_->rung.exchange(false) && !verdict_) Rest();
}

void Budget::Close() { Arm({}); }

void Budget::Arm(std::chrono::milliseconds time) {
  lastLook_ = Alarm::Clock::now();
  const bool timed = time > std::chrono::milliseconds::zero();
  if (!timed && !watchdog_.joinable()) {
    alarm_->stop = false;
    return;
  }
  const std::scoped_lock lock(alarm_->mutex);
  alarm_->late = false;
  alarm_->stop = false;
  if (!timed) {
    alarm_->deadline.reset();
    return;
  }
  const auto deadline = lastLook_ + time;
  alarm_->deadline = deadline;
  if (!watchdog_.joinable()) {
    watchdog_ = std::jthread([this](const std::stop_token& stop) { Watch(stop); });
  } else if (!alarm_->watching || deadline < alarm_->watched) {
    alarm_->changed.notify_one();
  }
}

/// Sleeps until the running call's deadline. A later one is waited for when the sleep ends, an
/// earlier one at once.
void Budget::Watch(const std::stop_token& stop) {
  Alarm& alarm = *alarm_;
  std::unique_lock lock(alarm.mutex);
  while (!stop.stop_requested()) {
    alarm.watching = alarm.deadline.has_value();
    if (!alarm.watching) {
      alarm.changed.wait(lock, stop, [&] { return alarm.deadline.has_value(); });
      continue;
    }
    const auto deadline = alarm.watched = *alarm.deadline;
    const auto earlier = [&] { return alarm.deadline && *alarm.deadline < deadline; };
    // A loop of long library calls reaches its checkpoints seldom, and the hook never runs in
    // them; a ring makes it look at the monitor within one of those calls.
    const auto wake =
        alarm.monitored ? std::min(deadline, Alarm::Clock::now() + kMonitorPeriod) : deadline;
    if (alarm.changed.wait_until(lock, stop, wake, earlier)) continue;
    if (alarm.deadline != deadline) continue;
    if (wake == deadline) {
      alarm.late = true;
      alarm.deadline.reset();
    }
    alarm.Ring();
  }
}

void Budget::SetMonitor(std::function<void()> monitor) {
  alarm_->monitored = static_cast<bool>(monitor);
  monitor_ = std::move(monitor);
}

void Budget::ChargeCall() { Check(kInstructionsPerCall); }

void Budget::Charge(std::size_t instructions) {
  Check(static_cast<std::int64_t>(std::min(instructions, Unaffordable())));
  if (verdict_) throw ScriptError(verdict_);
}

std::size_t Budget::Unaffordable() const {
  return static_cast<std::size_t>(std::max<std::int64_t>(limits.instructions - spent_, 0)) + 1;
}

void Budget::Abort(const char* reason) {
  if (verdict_) return;
  verdict_ = reason;
  lua_sethook(state_, Hook, LUA_MASKCOUNT, 1);
}

void Budget::Pardon() {
  if (std::exchange(verdict_, nullptr)) Rest();
}

void Budget::KeepHook() {
  hooked_ = true;
  if (!verdict_) Rest();
}

void Budget::Rest() {
  // A hook, even one that seldom runs, keeps the interpreter on its slow path, where the compiler
  // also gives up more often; the checkpoints count in its place.
  if (hooked_) {
    lua_sethook(state_, Hook, LUA_MASKCOUNT, kHookPeriod);
  } else {
    lua_sethook(state_, nullptr, 0, 0);
  }
}

void Budget::Check(std::int64_t instructions) {
  spent_ += instructions;
  if (spent_ > limits.instructions || alarm_->late.load(std::memory_order_relaxed)) {
    Abort("the script has run for too long");
  }
  if (alarm_->stop.load(std::memory_order_relaxed) && alarm_->stop.exchange(false)) {
    Abort("the script was stopped");
  }
  if (StackPosition() + kStackBytes < stackAtOpen_) Abort("stack overflow");
}

bool Budget::IsOverMemory() const {
  return bytes_ > limits.memoryBytes && bytes_ > bytesAtOpen_ + kMemoryAllowance;
}

void* Budget::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
  auto& budget = *static_cast<Budget*>(self);
  // What the heap really gives, with its own bookkeeping, so that many small objects such as
  // coroutines cost what they take from the machine.
  const auto cost = [](void* taken) {
    return taken ? ::malloc_usable_size(taken) + sizeof(void*) : 0;
  };
  const std::size_t oldCost = cost(block);
  if (newSize == 0) {
    std::free(block);
    budget.bytes_ -= oldCost;
    return nullptr;
  }
  // The hook applies the limit proper, after a collection; this stops a single huge request.
  const std::size_t total = budget.bytes_ - oldCost + newSize;
  if (budget.enforcing_ && newSize > oldSize && total / 2 > budget.limits.memoryBytes) {
    return nullptr;
  }
  void* moved = std::realloc(block, newSize);
  if (!moved) return nullptr;
  budget.bytes_ = budget.bytes_ - oldCost + cost(moved);
  if (budget.enforcing_) budget.spent_ += static_cast<std::int64_t>(newSize / kBytesPerInstruction);
  return moved;
}

void Budget::Look() {
  const auto now = Alarm::Clock::now();
  if (now - lastLook_ < kMonitorPeriod) return;
  lastLook_ = now;
  monitor_();
  Check(0);
}

Budget& Budget::Of(lua_State* state) {
  void* self = nullptr;
  lua_getallocf(state, &self);
  return *static_cast<Budget*>(self);
}

void Budget::Audit(lua_State* state, std::int64_t instructions, int level) {
  Check(instructions);
  if (!verdict_ && monitor_) Look();
  if (!verdict_ && IsOverMemory()) {
    lua_gc(state, LUA_GCCOLLECT, 0);
    if (IsOverMemory()) Abort("not enough memory");
  }
  if (!verdict_) return;
  luaL_where(state, level);
  lua_pushstring(state, verdict_);
  lua_concat(state, 2);
  lua_error(state);
}

void Budget::Hook(lua_State* state, lua_Debug*) {
  Budget& budget = Of(state);
  budget.Audit(state, kHookPeriod, 0);
  // A ring for a look, which Audit has taken, is over; one for the time or a stop that came
  // meanwhile is kept for the next instruction.
  Alarm& alarm = *budget.alarm_;
  if (!alarm.rung.load(std::memory_order_relaxed)) return;
  const std::scoped_lock lock(alarm.mutex);
  if (alarm.late || alarm.stop) return;
  alarm.rung = false;
  budget.Rest();
}

int Budget::Checkpoint(lua_State* state) {
  Of(state).Audit(state, std::int64_t{kTurnsPerCheckpoint} * kInstructionsPerTurn, 1);
  lua_pushinteger(state, 0);
  return 1;
}

}  // namespace tovimar::script::detail
