#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/ScopeExit.h"

namespace tovimar::script {

namespace detail {
class Machine;
}

/// What scripts may spend. Going beyond it is an error that `pcall` cannot hold back.
struct Limits {
  /// For one call from C++, or one Resume, with everything that it calls in turn: two for each
  /// turn of a loop and each call of a script function, as the checkpoints count them, and what
  /// the library charges.
  std::int64_t instructions = 200'000'000;
  /// For all scripts of the state together.
  std::size_t memoryBytes = std::size_t{256} << 20;
  /// For one call from C++, or one Resume, however it is spent; none when zero. A watchdog
  /// thread keeps it, so that time inside a long library call counts as well.
  std::chrono::milliseconds time{0};
};

/// A runtime state's script machine, `Use<Interpreter>()`. Most code needs only Script.h.
class Interpreter {
 public:
  Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;
  ~Interpreter();

  Limits GetLimits() const;
  void SetLimits(Limits limits);
  /// Gives the calls made while the result lives a time of their own.
  [[nodiscard]] auto LimitTime(std::chrono::milliseconds time) {
    return ScopedAssign(Time(), time);
  }

  /// Fails the script that runs now, or else the next one, with "the script was stopped". Safe to
  /// call from any thread and after the interpreter has ended.
  std::function<void()> GetStopper() const;
  /// Called now and then, on this thread, while a call runs long: a chance to notice that the
  /// person wants out, and to call the stopper. Null for none.
  void SetMonitor(std::function<void()> monitor);

  /// Frees everything unreachable, cycles between C++ and scripts included. This also happens by
  /// itself, between tasks, as garbage builds up.
  void Collect();
  std::size_t MemoryBytes() const;

 private:
  friend class detail::Machine;
  std::chrono::milliseconds& Time();
  std::shared_ptr<detail::Machine> machine_;
};

}  // namespace tovimar::script
