/*
 * Puts the public interface over a Machine, whose budget holds the limits, the monitor and the
 * memory count used here. The destructor closes the Machine explicitly, so it ends then even if
 * something else still shares it.
 */
#include "engine/script/Interpreter.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/runtime/Environment.h"
#include "engine/script/detail/Machine.h"

namespace tovimar::script {

namespace {

/// For scripts that say nothing of their own, such as a page's.
constexpr std::string_view kDefaultSeconds = "10";

std::chrono::milliseconds TimeSetting() {
  const std::string text = GetEnvironment().Setting("script_time_limit", kDefaultSeconds);
  // Text that is no number counts as 0, as does a negative one, and zero means no limit; "2.5"
  // gives 2500 milliseconds.
  const double seconds = text::ParseNumber(text).value_or(0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::max(seconds, 0.0) * 1000));
}

}  // namespace

Interpreter::Interpreter() : machine_(std::make_shared<detail::Machine>()) {
  machine_->budget.limits.time = TimeSetting();
}
Interpreter::~Interpreter() { machine_->Close(); }

Limits Interpreter::GetLimits() const { return machine_->budget.limits; }
void Interpreter::SetLimits(Limits limits) { machine_->budget.limits = limits; }
std::chrono::milliseconds& Interpreter::Time() { return machine_->budget.limits.time; }

std::function<void()> Interpreter::GetStopper() const {
  // Captures the alarm and not this, so the stopper does not depend on the interpreter's life.
  return [alarm = machine_->budget.GetAlarm()] { alarm->Stop(); };
}

void Interpreter::SetMonitor(std::function<void()> monitor) {
  machine_->budget.SetMonitor(std::move(monitor));
}

std::size_t Interpreter::MemoryBytes() const { return machine_->budget.Bytes(); }

void Interpreter::Collect() {
  // The destructors that one round runs may let go of more.
  const auto count = [this] { return machine_->HeldCount() + machine_->collectables.size(); };
  std::size_t before = 0;
  do {
    before = count();
    // Another round needs a strictly smaller count, so the loop ends with the first round that
    // frees nothing.
    machine_->CollectCycles();
  } while (count() < before);
}

}  // namespace tovimar::script
