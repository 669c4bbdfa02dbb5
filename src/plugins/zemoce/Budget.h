#pragma once

// Inside the kernel plug-in only: the budget of a build as the library's progress indicator, whose
// break request stops the library's algorithms where they look at it.

#include <mutex>

#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>

#include "common/cad/Kernel.h"

namespace tovimar::zemoce {

class BudgetIndicator final : public Message_ProgressIndicator {
 public:
  /// Counts the memory from what the process holds now.
  void Set(const Budget& budget);
  Overrun Exceeded() const;
  /// True once the deadline has passed or the process holds more than the budget allows; it
  /// stays true until the next budget.
  Standard_Boolean UserBreak() override;
  void Show(const Message_ProgressScope& /*scope*/, const Standard_Boolean /*force*/) override {}

 private:
  using Clock = std::chrono::steady_clock;

  mutable std::mutex mutex_;
  Budget budget_;
  std::size_t base_ = 0;
  Clock::time_point lastRead_{};
  Overrun exceeded_ = Overrun::None;
};

/// The bytes of the process's pages in memory.
std::size_t ResidentBytes();

}  // namespace tovimar::zemoce
