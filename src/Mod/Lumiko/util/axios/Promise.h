#pragma once

#include <functional>
#include <memory>
#include <variant>

#include "Mod/Lumiko/util/axios/core/Config.h"

namespace tovimar::lumiko::axios {

using Settlement = std::variant<Response, Rejection>;

/// The outcome of an asynchronous request, to come or come already. Handlers run at the moment it
/// settles, or at once when it has; a handler's exception rejects the derived promise with its
/// text. Copies share one outcome.
class Promise {
 public:
  using Resolve = std::function<void(Response)>;
  using Reject = std::function<void(Rejection)>;

  /// Runs `executor` at once; the first of its two calls settles the promise.
  explicit Promise(const std::function<void(Resolve, Reject)>& executor);
  static Promise Resolved(Response response);
  static Promise Rejected(Rejection rejection);

  /// A rejection handler's result fulfils the derived promise; a missing handler passes on.
  Promise Then(std::function<Response(const Response&)> onFulfilled,
               std::function<Response(const Rejection&)> onRejected = {}) const;
  Promise Catch(std::function<Response(const Rejection&)> onRejected) const;
  /// The one primitive: the derived promise settles with what `step` makes of this outcome.
  Promise Next(std::function<Settlement(const Settlement&)> step) const;
  /// Ends a chain.
  void Done(std::function<void(const Response&)> onFulfilled,
            std::function<void(const Rejection&)> onRejected = {}) const;

 private:
  struct Shared;

  Promise();
  void Settle(Settlement outcome) const;

  std::shared_ptr<Shared> shared_;
};

}  // namespace tovimar::lumiko::axios
