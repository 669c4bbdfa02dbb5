#include "Mod/ZazOvuLibrary/utils/Budget.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Mod/ZazOvuLibrary/utils/Failure.h"

namespace tovimar::cad {
namespace {

constexpr const char* kTooLarge = "the model needs more memory than a build may use";
constexpr const char* kTooLong = "the model takes longer to build than a build may";
/// The clock is read once for this many charges.
constexpr unsigned kChargesPerClock = 1024;

struct Meter {
  std::size_t alive = 0;
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  BuildBudget::Clock::time_point deadline = BuildBudget::Clock::time_point::max();
  unsigned charges = 0;
  const char* exceeded = nullptr;
  /// Budgets alive on this thread.
  int builds = 0;
};

thread_local Meter meter;

[[noreturn]] void Fail(const char* reason) {
  meter.exceeded = reason;
  throw ModelError(reason);
}

/// Also an allocation that fails inside a script call, which the interpreter reports by the
/// exception's bare name, fails the build with its own message.
void OnOutOfMemory() {
  if (meter.builds > 0 && !meter.exceeded) meter.exceeded = BuildBudget::kOutOfMemory;
  throw std::bad_alloc();
}

}  // namespace

BuildBudget::BuildBudget(std::size_t bytes, std::chrono::milliseconds time)
    : previousLimit_(meter.limit),
      previousDeadline_(meter.deadline),
      previousExceeded_(meter.exceeded) {
  meter.limit = meter.alive + bytes < meter.alive ? std::numeric_limits<std::size_t>::max()
                                                  : meter.alive + bytes;
  const Clock::time_point now = Clock::now();
  meter.deadline = time.count() <= 0 || time > Clock::time_point::max() - now
                       ? Clock::time_point::max()
                       : now + time;
  meter.exceeded = nullptr;
  ++meter.builds;
  // Outside a build the handler does what operator new does without one.
  static const std::new_handler kInstalled = std::set_new_handler(OnOutOfMemory);
  static_cast<void>(kInstalled);
}

BuildBudget::~BuildBudget() {
  --meter.builds;
  meter.limit = previousLimit_;
  meter.deadline = previousDeadline_;
  meter.exceeded = previousExceeded_;
}

void BuildBudget::Charge(std::size_t bytes) {
  if (bytes > meter.limit - std::min(meter.alive, meter.limit)) Fail(kTooLarge);
  meter.alive += bytes;
  if (++meter.charges % kChargesPerClock == 0) Check();
}

void BuildBudget::Refund(std::size_t bytes) noexcept {
  meter.alive -= std::min(bytes, meter.alive);
}

void BuildBudget::Check() {
  if (meter.exceeded) throw ModelError(meter.exceeded);
  if (meter.deadline != Clock::time_point::max() && Clock::now() > meter.deadline) Fail(kTooLong);
}

const char* BuildBudget::Exceeded() { return meter.exceeded; }

bool BuildBudget::RanOutOfMemory() { return meter.exceeded == kOutOfMemory; }

}  // namespace tovimar::cad
