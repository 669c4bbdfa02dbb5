/*
 * Carries the outcome of a request to the handlers that wait for it. Copies point at one shared
 * record, which settles once and then runs its waiting handlers in the order they were added.
 * Then, Catch and Done are all built on Next, which makes a new promise and settles it with the
 * step's result.
 */
#include "Mod/Lumiko/util/axios/Promise.h"

#include <exception>
#include <optional>
#include <vector>

#include "engine/runtime/State.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko::axios {

// While the outcome is empty the promise is pending and handlers collect in the waiting list.
struct Promise::Shared {
  std::optional<Settlement> outcome;
  std::vector<std::function<void(const Settlement&)>> waiting;
};

Promise::Promise() : shared_(std::make_shared<Shared>()) {}

Promise::Promise(const std::function<void(Resolve, Reject)>& executor) : Promise() {
  // The two callbacks hold this copy, so the shared record lives until a late answer arrives, even
  // if the caller has dropped its promise.
  const Promise self = *this;
  try {
    executor([self](Response response) { self.Settle(std::move(response)); },
             [self](Rejection rejection) { self.Settle(std::move(rejection)); });
  } catch (const std::exception& error) {
    // Has no effect if the executor settled the promise before it threw.
    Settle(Rejection{.error = error.what()});
  }
}

Promise Promise::Resolved(Response response) {
  Promise promise;
  promise.Settle(std::move(response));
  return promise;
}

Promise Promise::Rejected(Rejection rejection) {
  Promise promise;
  promise.Settle(std::move(rejection));
  return promise;
}

void Promise::Settle(Settlement outcome) const {
  // The first outcome stands; later ones are ignored.
  if (shared_->outcome) return;
  shared_->outcome = std::move(outcome);
  // A handler may drop the last other copy of this promise.
  const std::shared_ptr<Shared> keep = shared_;
  // The list is emptied before the handlers run. A handler that awaits this promise again finds
  // the outcome set and runs at once, so the list being walked does not change.
  const auto waiting = std::exchange(keep->waiting, {});
  for (const auto& handler : waiting) handler(*keep->outcome);
}

Promise Promise::Next(std::function<Settlement(const Settlement&)> step) const {
  Promise derived;
  // What the outcome opens stands where the pages stood that were opened when it was awaited.
  auto run = [derived, step = std::move(step),
              lift = Use<host::PageManager>().Lift()](const Settlement& outcome) {
    // Holds for the step and for the handlers that settling the derived promise runs in turn.
    const host::PageManager::Handling raised(lift);
    Settlement next;
    try {
      next = step(outcome);
    } catch (const std::exception& error) {
      next = Rejection{.error = error.what()};
    }
    derived.Settle(std::move(next));
  };
  if (shared_->outcome) {
    run(*shared_->outcome);
  } else {
    shared_->waiting.push_back(std::move(run));
  }
  return derived;
}

Promise Promise::Then(std::function<Response(const Response&)> onFulfilled,
                      std::function<Response(const Rejection&)> onRejected) const {
  return Next([onFulfilled = std::move(onFulfilled),
               onRejected = std::move(onRejected)](const Settlement& outcome) -> Settlement {
    if (const Response* response = std::get_if<Response>(&outcome)) {
      return onFulfilled ? onFulfilled(*response) : *response;
    }
    const Rejection& rejection = std::get<Rejection>(outcome);
    // The result is a Response, so the chain continues as fulfilled after a handled rejection.
    if (onRejected) return onRejected(rejection);
    return rejection;
  });
}

Promise Promise::Catch(std::function<Response(const Rejection&)> onRejected) const {
  return Then({}, std::move(onRejected));
}

void Promise::Done(std::function<void(const Response&)> onFulfilled,
                   std::function<void(const Rejection&)> onRejected) const {
  Next([onFulfilled = std::move(onFulfilled),
        onRejected = std::move(onRejected)](const Settlement& outcome) -> Settlement {
    if (const Response* response = std::get_if<Response>(&outcome)) {
      if (onFulfilled) onFulfilled(*response);
    } else if (onRejected) {
      onRejected(std::get<Rejection>(outcome));
    }
    // The derived promise is dropped here. Next turns a standard exception from a handler into its
    // rejection, so it does not reach the code that settled this promise.
    return outcome;
  });
}

}  // namespace tovimar::lumiko::axios
