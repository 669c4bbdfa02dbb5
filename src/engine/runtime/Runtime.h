#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "engine/core/Value.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"

namespace tovimar {

/// Where a message goes, written "(state)peer:file"; the state and the peer may be left out.
struct Address {
  std::string state;
  std::string peer;
  std::string file;

  static Address Parse(std::string_view text);
  std::string ToString() const;
  bool operator==(const Address&) const = default;
};

struct Message {
  Value body;
  /// Stamped by the transport; empty for a message from this process.
  std::string peer;
};

/// Runs in whichever state the message was sent to, so it reaches its module through Use<T>().
using MessageHandler = std::function<void(const Message&)>;

/// One run of the program: its environment, its clock, the main state and any worker states.
/// A test may hold several, each standing for a process. The main state is driven by the thread
/// that owns the Runtime, under a State::Scope; everything else here is thread-safe.
class Runtime {
 public:
  static constexpr std::string_view kMainState = "main";

  explicit Runtime(Environment environment);
  /// Ends the workers, then the main state, then the shared services.
  ~Runtime();

  static Runtime& Current() { return State::Current().GetRuntime(); }

  const Environment& GetEnvironment() const { return environment_; }
  State& Main() { return *main_; }

  /// Starts a state on a thread of its own, unless one of that name exists.
  Mailbox StartState(std::string_view name);
  std::optional<Mailbox> FindState(std::string_view name) const;

  /// Says what a message to `file` does, in every state. A second call replaces the first.
  void RegisterFile(std::string_view file, MessageHandler handler);
  /// Null for a file that is not registered.
  std::shared_ptr<const MessageHandler> FindFile(std::string_view file) const;
  /// Queues a message for a file in a state. False when either is unknown.
  bool Deliver(std::string_view state, std::string_view file, Message message);

  /// A service for all states, such as the network's thread. `T` does its own locking and is made
  /// from `Runtime&`.
  template <typename T>
  T& Shared() {
    const std::scoped_lock lock(sharedMutex_);
    if (T* service = shared_.Find<T>()) return *service;
    return shared_.Provide(std::make_shared<T>(*this));
  }

  /// Asks the main loop to end; the first request's status holds.
  void RequestExit(int status = 0);
  std::optional<int> ExitStatus() const;

  Instant Now() const;
  std::chrono::system_clock::time_point WallTime() const;

  // Ways to drive the main state.

  /// Runs until an exit is requested and gives its status.
  int Run();
  /// Runs until `done` holds, for at most `limit` of real time, and says whether it does.
  bool RunUntil(const std::function<bool()>& done, Duration limit);
  /// Runs until no state has anything left to run now. Does not wait for the network.
  void Settle();
  /// Moves the virtual clock, stopping to settle at every timer of every state on the way.
  void Advance(Duration duration);

 private:
  struct Worker;

  std::vector<State*> States() const;

  const Environment environment_;
  std::atomic<Duration> virtualElapsed_{};

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Worker>> workers_;
  StringMap<std::shared_ptr<const MessageHandler>> files_;
  std::optional<int> exitStatus_;
  bool ending_ = false;

  std::recursive_mutex sharedMutex_;
  ModuleSet shared_;
  std::unique_ptr<State> main_;
};

/// Sends a message within this process: "(state)file", or "file" for the current state.
/// Peers are reached through the transport instead.
bool SendMessage(std::string_view address, Value body = {});

}  // namespace tovimar
