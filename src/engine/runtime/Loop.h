#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "engine/runtime/State.h"

namespace tovimar::detail {

/// See tovimar::AtEndOfTurn.
bool AtEndOfTurn(Task task);

/// The longest real time that one turn of a loop (a RunPending that ran something) took on the
/// calling thread since the last call. A window runs one turn of the main state per frame, so this
/// is how a benchmark under a virtual clock finds its longest frame.
Duration TakeLongestTurn();

/// The queue and timers behind a State, shared with its mailboxes and timer handles. Thread-safe.
/// No task is run or destroyed under its lock, because either may come back to it.
class Loop {
 public:
  using TimerId = std::uint64_t;

  /// `virtualClock`: timers do not come due by waiting.
  Loop(std::function<Instant()> now, bool virtualClock)
      : now_(std::move(now)), virtualClock_(virtualClock) {}

  bool Post(Task task);
  bool PostAll(std::vector<Task> tasks);
  std::size_t Backlog() const;
  void SetWaker(Task wake);

  TimerId AddTimer(Duration delay, std::optional<Duration> period, Task task);
  void RemoveTimer(TimerId id);
  bool HasTimer(TimerId id) const;
  std::optional<Instant> NextDeadline() const;
  std::optional<Duration> TimeUntilWork() const;

  bool RunPending();
  void Wait(Duration limit);
  /// Ends the present or the next Wait: the virtual clock moved, or the thread should stop.
  void Interrupt();
  /// For another thread: blocks while anything runs or is ready to, and gives the number of
  /// tasks and timers run so far.
  std::uint64_t WaitUntilIdle();

  /// Drops all work, now and from now on.
  void Close();

 private:
  struct Scheduled {
    Instant due;
    std::optional<Duration> period;
    std::shared_ptr<Task> task;
  };

  bool HasWork() const;
  Task TakeTask();
  std::shared_ptr<Task> TakeTimer(TimerId id);

  const std::function<Instant()> now_;
  const bool virtualClock_;

  mutable std::mutex mutex_;
  std::condition_variable workArrived_;
  std::condition_variable workDone_;
  std::deque<Task> tasks_;
  std::map<TimerId, Scheduled> timers_;
  std::set<std::pair<Instant, TimerId>> deadlines_;
  TimerId lastTimer_ = 0;
  std::uint64_t completed_ = 0;
  int running_ = 0;
  bool interrupted_ = false;
  bool closed_ = false;
  Task wake_;
};

}  // namespace tovimar::detail
