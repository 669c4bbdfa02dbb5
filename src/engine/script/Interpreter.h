#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tovimar::script {

namespace detail {
class Machine;
}

/// What scripts may spend. Going beyond it is an error that `pcall` cannot hold back.
struct Limits {
  /// For one call from C++, or one Resume, with everything that it calls in turn.
  std::int64_t instructions = 200'000'000;
  /// For all scripts of the state together.
  std::size_t memoryBytes = std::size_t{256} << 20;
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

  /// Frees everything unreachable, cycles between C++ and scripts included. This also happens by
  /// itself, between tasks, as garbage builds up.
  void Collect();
  std::size_t MemoryBytes() const;

 private:
  friend class detail::Machine;
  std::shared_ptr<detail::Machine> machine_;
};

}  // namespace tovimar::script
