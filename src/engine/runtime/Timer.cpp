#include "engine/runtime/Timer.h"

#include <utility>

#include "engine/runtime/Loop.h"

namespace tovimar {

Timer Timer::After(Duration delay, Task task) {
  return Start(delay, std::nullopt, std::move(task));
}
Timer Timer::Every(Duration period, Task task) { return Start(period, period, std::move(task)); }
Timer Timer::Every(Duration firstDelay, Duration period, Task task) {
  return Start(firstDelay, period, std::move(task));
}

Timer Timer::Start(Duration delay, std::optional<Duration> period, Task task) {
  const auto& loop = State::Current().loop_;
  Timer timer;
  timer.loop_ = loop;
  timer.id_ = loop->AddTimer(delay, period, std::move(task));
  return timer;
}

Timer& Timer::operator=(Timer&& other) noexcept {
  Timer previous(std::move(other));
  loop_.swap(previous.loop_);
  std::swap(id_, previous.id_);
  return *this;
}

void Timer::Stop() {
  if (const auto loop = std::exchange(loop_, {}).lock()) loop->RemoveTimer(id_);
}

bool Timer::IsActive() const {
  const auto loop = loop_.lock();
  return loop && loop->HasTimer(id_);
}

}  // namespace tovimar
