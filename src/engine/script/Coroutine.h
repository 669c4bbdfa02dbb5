#pragma once

#include <memory>
#include <optional>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/script/detail/Reference.h"

namespace tovimar::script {

/// A script function that can wait. A bound function suspends it by returning Yield (Binding.h),
/// having arranged for a later Resume, whose arguments become that function's results:
///
///   Wrap([this](double seconds) {
///     timer_ = Timer::After(ToDuration(seconds), [this] { Report(coroutine_->Resume()); });
///     return Yield{};
///   });
///
/// Dropping a suspended coroutine ends it.
class Coroutine final : public std::enable_shared_from_this<Coroutine> {
 public:
  enum class Status { Suspended, Running, Finished };

  static std::shared_ptr<Coroutine> New(const Value& function);
  /// The coroutine that a Yield would suspend now; null where a script cannot wait, as in a
  /// callback that C++ called directly.
  static std::shared_ptr<Coroutine> Current();

  explicit Coroutine(detail::Reference thread) : thread_(std::move(thread)) {}

  /// Runs until it yields, returns or fails, and gives what it yielded or returned, tables as
  /// handles. It is an error to resume one that is not suspended.
  Result<List> Resume(Args arguments = {});
  /// Ends it for good. One that is running unwinds as soon as control is back in its script,
  /// and its Resume succeeds with no results.
  void Stop();
  Status GetStatus() const { return status_; }

 private:
  friend class detail::Machine;

  std::optional<detail::Reference> thread_;
  Status status_ = Status::Suspended;
  bool stopping_ = false;
};

}  // namespace tovimar::script
