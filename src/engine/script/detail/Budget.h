#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/ScopeExit.h"
#include "engine/script/Interpreter.h"

struct lua_State;
struct lua_Debug;

namespace tovimar::script::detail {

/// What other threads tell a running script: a watchdog that its time is up, a signal or a
/// closed window that it must stop.
struct Alarm {
  using Clock = std::chrono::steady_clock;

  std::atomic<bool> late = false;
  std::atomic<bool> stop = false;
  std::mutex mutex;
  std::condition_variable_any changed;
  /// When the running call will be late; none between calls.
  std::optional<Clock::time_point> deadline;
  bool watching = false;
  Clock::time_point watched;
  /// The interpreter while it lives, whose hook Ring makes run at the next instruction.
  lua_State* state = nullptr;
  void (*hook)(lua_State*, lua_Debug*) = nullptr;
  std::atomic<bool> rung = false;
  /// Whether the watchdog also rings now and then while a call runs, for a look at the monitor.
  std::atomic<bool> monitored = false;

  /// Safe from any thread.
  void Stop();
  /// With the mutex held.
  void Ring();
};

/// Holds scripts to their Limits and to a share of the native stack. Once a script has gone
/// beyond one, every further instruction fails, so that `pcall` only hands the error on.
class Budget {
 public:
  Budget();
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;
  ~Budget();

  /// A new interpreter state whose memory and instructions are counted here.
  lua_State* NewState();

  /// Before the interpreter state is closed.
  void Forget();
  /// Starts the account of an outermost call.
  void Open();
  /// Ends it.
  void Close();
  /// Accounts for a call from a script into C++.
  void ChargeCall();
  /// Accounts for work that the library is about to do. Throws ScriptError if it is too much.
  void Charge(std::size_t instructions);
  /// The least work that Charge refuses.
  std::size_t Unaffordable() const;
  /// Fails the running script with `reason`, until Pardon or the next Open.
  void Abort(const char* reason);
  void Pardon();
  /// Counts the instructions of the interpreter with a hook from now on, for code that has no
  /// checkpoints.
  void KeepHook();

  /// Allocations are refused only inside script code, where a failure is a script error.
  auto Enforce(bool enforce) { return ScopedAssign(enforcing_, enforce); }
  std::size_t Bytes() const { return bytes_; }

  std::shared_ptr<Alarm> GetAlarm() const { return alarm_; }
  /// What a chunk's checkpoints call: accounts for the turns since the last one, and fails the
  /// script as the hook does. Gives 0, from which the chunk counts its turns again.
  static int Checkpoint(lua_State* state);
  /// What is called on the script's thread, now and then while a call runs long, even one that
  /// spends its time in the library; none when empty.
  void SetMonitor(std::function<void()> monitor);

  Limits limits;

 private:
  static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
  static Budget& Of(lua_State* state);
  static void Hook(lua_State* state, lua_Debug* event);
  /// Charges the instructions and raises the verdict, if there is one, at the script's place
  /// `level`.
  void Audit(lua_State* state, std::int64_t instructions, int level);
  void Check(std::int64_t instructions);
  /// Sets the hook of a script within its budget.
  void Rest();
  bool IsOverMemory() const;
  void Arm(std::chrono::milliseconds time);
  void Watch(const std::stop_token& stop);
  void Look();

  lua_State* state_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t bytesAtOpen_ = 0;
  std::uintptr_t stackAtOpen_ = 0;
  std::int64_t spent_ = 0;
  const char* verdict_ = nullptr;
  bool enforcing_ = false;
  bool hooked_ = false;
  std::shared_ptr<Alarm> alarm_ = std::make_shared<Alarm>();
  std::function<void()> monitor_;
  Alarm::Clock::time_point lastLook_;
  std::jthread watchdog_;
};

}  // namespace tovimar::script::detail
