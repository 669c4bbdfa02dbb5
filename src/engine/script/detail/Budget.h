#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/ScopeExit.h"
#include "engine/script/Interpreter.h"

struct lua_State;
struct lua_Debug;

namespace tovimar::script::detail {

/// Holds scripts to their Limits and to a share of the native stack. Once a script has gone
/// beyond one, every further instruction fails, so that `pcall` only hands the error on.
class Budget {
 public:
  /// A new interpreter state whose memory and instructions are counted here.
  lua_State* NewState();

  /// Starts the account of an outermost call.
  void Open();
  /// Accounts for a call from a script into C++.
  void ChargeCall();
  /// Accounts for work that the library is about to do. Throws ScriptError if it is too much.
  void Charge(std::size_t instructions);
  /// The least work that Charge refuses.
  std::size_t Unaffordable() const;
  /// Fails the running script with `reason`, until Pardon or the next Open.
  void Abort(const char* reason);
  void Pardon();

  /// Allocations are refused only inside script code, where a failure is a script error.
  auto Enforce(bool enforce) { return ScopedAssign(enforcing_, enforce); }
  std::size_t Bytes() const { return bytes_; }

  Limits limits;

 private:
  static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
  static void Hook(lua_State* state, lua_Debug* event);
  void Check(std::int64_t instructions);
  bool IsOverMemory() const;

  lua_State* state_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t bytesAtOpen_ = 0;
  std::uintptr_t stackAtOpen_ = 0;
  std::int64_t spent_ = 0;
  const char* verdict_ = nullptr;
  bool enforcing_ = false;
};

}  // namespace tovimar::script::detail
