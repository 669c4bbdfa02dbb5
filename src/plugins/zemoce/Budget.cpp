#include "plugins/zemoce/Budget.h"

#include <cstdio>

#include <unistd.h>

namespace tovimar::zemoce {
namespace {

/// How often the resident size is read while the library reports progress. The library asks many
/// thousand times a second; reading the size costs a few microseconds.
constexpr std::chrono::microseconds kReadEvery{500};

}  // namespace

std::size_t ResidentBytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(file, "%lu %lu", &size, &resident);
  std::fclose(file);
  if (read != 2) return 0;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void BudgetIndicator::Set(const Budget& budget) {
  const std::size_t now = budget.bytes == Budget{}.bytes ? 0 : ResidentBytes();
  const std::scoped_lock lock(mutex_);
  budget_ = budget;
  base_ = now;
  lastRead_ = {};
  exceeded_ = Overrun::None;
}

Overrun BudgetIndicator::Exceeded() const {
  const std::scoped_lock lock(mutex_);
  return exceeded_;
}

Standard_Boolean BudgetIndicator::UserBreak() {
  // The meshing asks from several threads at once.
  const std::scoped_lock lock(mutex_);
  if (exceeded_ != Overrun::None) return true;
  const Clock::time_point now = Clock::now();
  if (now >= budget_.deadline) {
    exceeded_ = Overrun::Time;
  } else if (budget_.bytes != Budget{}.bytes && now - lastRead_ >= kReadEvery) {
    lastRead_ = now;
    const std::size_t resident = ResidentBytes();
    if (resident > base_ && resident - base_ > budget_.bytes) exceeded_ = Overrun::Memory;
  }
  return exceeded_ != Overrun::None;
}

}  // namespace tovimar::zemoce
