#pragma once

#include <future>
#include <memory>
#include <thread>
#include <type_traits>

#include "engine/runtime/Runtime.h"

namespace tovimar::local {

/// A runtime and a thread of its own for a local service. Other threads hand it work and wait for
/// the result; the service's modules live and die on its thread.
class ServiceThread {
 public:
  explicit ServiceThread(Environment environment);
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;
  /// Asks the runtime to end and waits for its thread.
  ~ServiceThread();

  /// Runs `work` on the service's thread and gives its result; what it throws is thrown here.
  template <typename F>
  auto Run(F work) {
    const auto task =
        std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(work));
    auto outcome = task->get_future();
    runtime_.Main().GetMailbox().Post([task] { (*task)(); });
    return outcome.get();
  }

 private:
  Runtime runtime_;
  std::thread thread_;
};

}  // namespace tovimar::local
