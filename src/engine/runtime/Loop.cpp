/*
 * Runs posted tasks and due timers in turns on the thread that calls RunPending, while other
 * threads may post or wait. Each timer stands in timers_ by id and in deadlines_ by due time, and
 * both change together under mutex_. RunPending first settles what belongs to the turn, then takes
 * each item under the lock and runs it outside. Work given to AtEndOfTurn gathers in a
 * thread-local list that is drained as the turn ends.
 */
#include "engine/runtime/Loop.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"

namespace tovimar::detail {
namespace {

constexpr Duration kShortestPeriod = std::chrono::milliseconds(1);
/// Keeps deadlines far from overflow whatever a script or a peer asks for.
constexpr Duration kLongestDelay = std::chrono::years(50);

// Gives true for a task that threw as well, so RunPending counts it as run; an empty task gives
// false.
bool RunGuarded(const Task* task) {
  if (!task || !*task) return false;
  try {
    (*task)();
  } catch (const std::exception& error) {
    log::Error("runtime", "uncaught exception: {}", error.what());
  }
  return true;
}

/// What the work that this thread runs now has left for its end; null outside such work.
thread_local std::vector<Task>* endOfTurn = nullptr;
thread_local Duration longestTurn{};

void RunEndOfTurn() {
  if (!endOfTurn) return;
  while (!endOfTurn->empty()) {
    // The list is emptied before its tasks run, because one of them may add to it; the outer loop
    // then takes up the additions.
    for (const Task& task : std::exchange(*endOfTurn, {})) RunGuarded(&task);
  }
}

}  // namespace

Duration TakeLongestTurn() { return std::exchange(longestTurn, Duration{}); }

bool AtEndOfTurn(Task task) {
  if (!endOfTurn) return false;
  endOfTurn->push_back(std::move(task));
  return true;
}

bool Loop::Post(Task task) {
  const std::scoped_lock lock(mutex_);
  if (closed_) return false;
  tasks_.push_back(std::move(task));
  // Only the step from empty to one task signals, as later tasks join work already announced. The
  // waker runs under mutex_, so it must not call back into this loop.
  if (tasks_.size() == 1) {
    workArrived_.notify_one();
    if (wake_) wake_();
  }
  return true;
}

bool Loop::PostAll(std::vector<Task> tasks) {
  const std::scoped_lock lock(mutex_);
  if (closed_) return false;
  const bool wasIdle = tasks_.empty();
  for (Task& task : tasks) tasks_.push_back(std::move(task));
  if (wasIdle && !tasks_.empty()) {
    workArrived_.notify_one();
    if (wake_) wake_();
  }
  return true;
}

std::size_t Loop::Backlog() const {
  const std::scoped_lock lock(mutex_);
  return tasks_.size();
}

void Loop::SetWaker(Task wake) {
  const std::scoped_lock lock(mutex_);
  // The former waker ends up in the parameter, which is destroyed after the lock is released.
  wake_.swap(wake);
}

Loop::TimerId Loop::AddTimer(Duration delay, std::optional<Duration> period, Task task) {
  if (period) period = std::clamp(*period, kShortestPeriod, kLongestDelay);
  const std::scoped_lock lock(mutex_);
  const TimerId id = ++lastTimer_;
  if (closed_) return id;
  const Instant due = now_() + std::clamp(delay, Duration::zero(), kLongestDelay);
  timers_.emplace(id, Scheduled{due, period, std::make_shared<Task>(std::move(task))});
  deadlines_.emplace(due, id);
  return id;
}

void Loop::RemoveTimer(TimerId id) {
  // Declared before the lock, so that the task it takes over is destroyed after unlocking.
  decltype(timers_)::node_type removed;
  const std::scoped_lock lock(mutex_);
  removed = timers_.extract(id);
  if (removed) deadlines_.erase({removed.mapped().due, id});
}

bool Loop::HasTimer(TimerId id) const {
  const std::scoped_lock lock(mutex_);
  return timers_.contains(id);
}

std::optional<Instant> Loop::NextDeadline() const {
  const std::scoped_lock lock(mutex_);
  if (deadlines_.empty()) return std::nullopt;
  return deadlines_.begin()->first;
}

std::optional<Duration> Loop::TimeUntilWork() const {
  const std::scoped_lock lock(mutex_);
  if (HasWork()) return Duration::zero();
  if (closed_ || virtualClock_ || deadlines_.empty()) return std::nullopt;
  return std::max(deadlines_.begin()->first - now_(), Duration::zero());
}

// Expects the caller to hold mutex_.
bool Loop::HasWork() const {
  return !tasks_.empty() || (!deadlines_.empty() && deadlines_.begin()->first <= now_());
}

Task Loop::TakeTask() {
  const std::scoped_lock lock(mutex_);
  if (tasks_.empty()) return nullptr;
  Task task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

std::shared_ptr<Task> Loop::TakeTimer(TimerId id) {
  const std::scoped_lock lock(mutex_);
  const auto found = timers_.find(id);
  if (found == timers_.end()) return nullptr;

  Scheduled& timer = found->second;
  // This share keeps the task alive while it runs, even if it removes its own timer.
  std::shared_ptr<Task> task = timer.task;
  deadlines_.erase({timer.due, id});
  if (timer.period) {
    const Instant now = now_();
    timer.due += *timer.period;
    // A period of 100 ms, due at 1000 and taken at 1030, comes due next at 1100. Taken at 1250 it
    // has missed 1100, so it comes due at 1350 and the missed runs are not made up.
    if (timer.due <= now) timer.due = now + *timer.period;
    deadlines_.emplace(timer.due, id);
  } else {
    timers_.erase(found);
  }
  return task;
}

bool Loop::RunPending() {
  std::size_t waiting = 0;
  std::vector<TimerId> due;
  {
    const std::scoped_lock lock(mutex_);
    if (!HasWork()) return false;
    ++running_;
    // Tasks posted during the turn stay for the next one, so a task that posts itself again cannot
    // keep the turn from ending. A timer removed by earlier work of the turn is no longer found by
    // TakeTimer and is skipped.
    waiting = tasks_.size();
    const Instant now = now_();
    for (const auto& [deadline, id] : deadlines_) {
      if (deadline > now) break;
      due.push_back(id);
    }
  }

  const Instant started = std::chrono::steady_clock::now();
  const ScopeExit measure([started] {
    longestTurn = std::max(longestTurn, std::chrono::steady_clock::now() - started);
  });
  // Work that runs while other work waits for it, as a blocking call does, ends that turn first.
  RunEndOfTurn();
  std::vector<Task> atEnd;
  std::uint64_t ran = 0;
  {
    // Drains this turn's list before the enclosing one is put back. The scope closes before
    // running_ falls, so WaitUntilIdle keeps waiting while this work runs.
    const ScopeExit restore([enclosing = std::exchange(endOfTurn, &atEnd)] {
      RunEndOfTurn();
      endOfTurn = enclosing;
    });
    for (; waiting > 0; --waiting) {
      const Task task = TakeTask();
      ran += RunGuarded(&task);
    }
    for (const TimerId id : due) ran += RunGuarded(TakeTimer(id).get());
  }

  const std::scoped_lock lock(mutex_);
  completed_ += ran;
  --running_;
  workDone_.notify_all();
  return true;
}

void Loop::Wait(Duration limit) {
  // Left-over work must run before the thread blocks, or it would be held up for the whole wait.
  RunEndOfTurn();
  limit = std::min({limit, kLongestDelay, TimeUntilWork().value_or(limit)});
  std::unique_lock lock(mutex_);
  workArrived_.wait_for(lock, limit, [this] { return interrupted_ || HasWork(); });
  interrupted_ = false;
}

void Loop::Interrupt() {
  const std::scoped_lock lock(mutex_);
  interrupted_ = true;
  workArrived_.notify_one();
  if (wake_) wake_();
}

std::uint64_t Loop::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  workDone_.wait(lock, [this] { return closed_ || (running_ == 0 && !HasWork()); });
  return completed_;
}

void Loop::Close() {
  // These outlive the lock, so tasks are destroyed after unlocking and their destructors may use
  // the loop.
  std::deque<Task> tasks;
  std::map<TimerId, Scheduled> timers;
  Task wake;
  const std::scoped_lock lock(mutex_);
  closed_ = true;
  tasks.swap(tasks_);
  timers.swap(timers_);
  wake.swap(wake_);
  deadlines_.clear();
  workDone_.notify_all();
}

}  // namespace tovimar::detail
