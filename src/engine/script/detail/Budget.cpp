#include "engine/script/detail/Budget.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <lua.hpp>

#include "engine/script/Script.h"

namespace tovimar::script::detail {
namespace {

/// Short enough that recursion through the library cannot outrun the stack check.
constexpr int kHookPeriod = 200;
constexpr std::int64_t kInstructionsPerCall = 100;
/// Memory that is taken gets filled, which one instruction can do for any amount.
constexpr std::size_t kBytesPerInstruction = 64;
constexpr std::uintptr_t kStackBytes = std::uintptr_t{2} << 20;
/// What a call may take while others fill the heap, so that one hoarder does not stop them all.
constexpr std::size_t kMemoryAllowance = std::size_t{1} << 20;

std::uintptr_t StackPosition() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

}  // namespace

lua_State* Budget::NewState() {
  state_ = lua_newstate(Allocate, this);
  if (!state_) throw std::bad_alloc();
  // Compiled traces never call the hook.
  luaJIT_setmode(state_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_sethook(state_, Hook, LUA_MASKCOUNT, kHookPeriod);
  Open();
  return state_;
}

void Budget::Open() {
  if (IsOverMemory()) lua_gc(state_, LUA_GCCOLLECT, 0);  // What a failed call left behind.
  spent_ = 0;
  bytesAtOpen_ = bytes_;
  stackAtOpen_ = StackPosition();
  Pardon();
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
  if (std::exchange(verdict_, nullptr)) lua_sethook(state_, Hook, LUA_MASKCOUNT, kHookPeriod);
}

void Budget::Check(std::int64_t instructions) {
  spent_ += instructions;
  if (spent_ > limits.instructions) Abort("the script has run for too long");
  if (StackPosition() + kStackBytes < stackAtOpen_) Abort("stack overflow");
}

bool Budget::IsOverMemory() const {
  return bytes_ > limits.memoryBytes && bytes_ > bytesAtOpen_ + kMemoryAllowance;
}

void* Budget::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
  auto& budget = *static_cast<Budget*>(self);
  if (newSize == 0) {
    std::free(block);
    budget.bytes_ -= oldSize;
    return nullptr;
  }
  // The hook applies the limit proper, after a collection; this stops a single huge request.
  const std::size_t total = budget.bytes_ - oldSize + newSize;
  if (budget.enforcing_ && newSize > oldSize && total / 2 > budget.limits.memoryBytes) {
    return nullptr;
  }
  void* moved = std::realloc(block, newSize);
  if (!moved) return nullptr;
  budget.bytes_ = total;
  if (budget.enforcing_) budget.spent_ += static_cast<std::int64_t>(newSize / kBytesPerInstruction);
  return moved;
}

void Budget::Hook(lua_State* state, lua_Debug*) {
  void* self = nullptr;
  lua_getallocf(state, &self);
  auto& budget = *static_cast<Budget*>(self);

  budget.Check(kHookPeriod);
  if (!budget.verdict_ && budget.IsOverMemory()) {
    lua_gc(state, LUA_GCCOLLECT, 0);
    if (budget.IsOverMemory()) budget.Abort("not enough memory");
  }
  if (!budget.verdict_) return;
  luaL_where(state, 0);
  lua_pushstring(state, budget.verdict_);
  lua_concat(state, 2);
  lua_error(state);
}

}  // namespace tovimar::script::detail
