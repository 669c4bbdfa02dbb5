#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/runtime/ModuleSet.h"

namespace tovimar {

class Runtime;
class Timer;

using Task = std::function<void()>;
using Duration = std::chrono::steady_clock::duration;
using Instant = std::chrono::steady_clock::time_point;

namespace detail {
class Loop;
}

/// Where any thread can leave work for a state. It may outlive the state.
class Mailbox {
 public:
  Mailbox() = default;
  /// False, and the task is dropped, when the state has ended. The queue is unbounded.
  bool Post(Task task) const;
  /// The same for several, in order, with one wake-up.
  bool PostAll(std::vector<Task> tasks) const;
  /// The number of tasks that wait, so that a producer can hold back.
  std::size_t Backlog() const;
  bool operator==(const Mailbox&) const = default;

 private:
  friend class State;
  explicit Mailbox(std::shared_ptr<detail::Loop> loop) : loop_(std::move(loop)) {}
  std::shared_ptr<detail::Loop> loop_;
};

/// A thread's queue, timers and modules. States share no mutable data; they talk by messages.
/// Only the name, the runtime and the mailbox may be asked for from another thread.
class State {
 public:
  /// Makes a state the calling thread's current one for a scope.
  class Scope {
   public:
    explicit Scope(State& state);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    State* previous_;
  };

  State(Runtime& runtime, std::string name);
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();

  /// Throws std::logic_error on a thread that has none, such as the network's.
  static State& Current();

  const std::string& Name() const { return name_; }
  bool IsMain() const;
  Runtime& GetRuntime() const { return runtime_; }
  Mailbox GetMailbox() const { return Mailbox(loop_); }
  ModuleSet& Modules() { return modules_; }

  /// Runs the tasks that wait and the timers that are due, but not those that they add, and says
  /// whether there were any. An exception that escapes one of them is logged.
  bool RunPending();
  /// Blocks until there is something to run, for at most `limit` of real time.
  void Wait(Duration limit);
  /// How long an outer event loop may sleep; absent when only a new task can bring work.
  std::optional<Duration> TimeUntilWork() const;
  /// For an outer event loop: `wake` is called, on the posting thread, when a task arrives.
  void SetWaker(Task wake);

 private:
  friend class Runtime;
  friend class Timer;

  /// Refuses further work and destroys the modules.
  void End();

  Runtime& runtime_;
  std::string name_;
  std::shared_ptr<detail::Loop> loop_;
  ModuleSet modules_;
};

/// The current state's one `T`, made on first use. Modules are destroyed in reverse order of
/// completion, so what a constructor used outlives the module. An abstract `T`, or one whose
/// constructor takes arguments, must have been given by Provide.
template <typename T>
T& Use() {
  return State::Current().Modules().Use<T>();
}

/// The current state's `T` if it has one; what a destructor should ask for.
template <typename T>
T* FindModule() {
  return State::Current().Modules().Find<T>();
}

/// Gives the current state its `T`, which it must not have yet.
template <typename T>
T& Provide(std::type_identity_t<std::shared_ptr<T>> module) {
  return State::Current().Modules().Provide<T>(std::move(module));
}

/// Runs a task in the current state after the present work has returned.
void Post(Task task);

/// Runs `task` on this thread once the tasks and timers that it runs now have returned, before it
/// waits or runs others, so that work can be gathered over a turn. False, and the task is dropped,
/// outside such work, where the caller does it at once.
bool AtEndOfTurn(Task task);

/// Keeps an object alive until the present work has returned, for one that may be on the stack.
void DestroyLater(std::shared_ptr<const void> object);

}  // namespace tovimar
