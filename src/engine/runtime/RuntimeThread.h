#pragma once

#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/runtime/Runtime.h"

namespace tovimar {

/// A Runtime whose main state runs on a thread of its own, for a server that a program or a test
/// keeps beside its own state. Destroying it ends the runtime and joins the thread.
class RuntimeThread {
 public:
  explicit RuntimeThread(Environment environment)
      : runtime_(std::move(environment)), thread_([this] {
          const State::Scope scope(runtime_.Main());
          runtime_.Run();
        }) {}
  RuntimeThread(const RuntimeThread&) = delete;
  RuntimeThread& operator=(const RuntimeThread&) = delete;
  ~RuntimeThread() {
    runtime_.RequestExit();
    thread_.join();
  }

  /// Runs `work` in the main state, waits for it, and gives its result or throws what it threw.
  template <typename F>
  auto Run(F work) {
    const auto task =
        std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(work));
    auto outcome = task->get_future();
    runtime_.Main().GetMailbox().Post([task] { (*task)(); });
    return outcome.get();
  }

  Runtime& Get() { return runtime_; }

 private:
  Runtime runtime_;
  std::thread thread_;
};

}  // namespace tovimar
