#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/detail/Transfer.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::net::detail {

/// Runs a runtime's HTTP requests side by side, over shared connections. Thread-safe.
class HttpThread {
 public:
  explicit HttpThread(Runtime& runtime);
  /// Requests under way are dropped: the states that would hear of them have ended.
  ~HttpThread();

  /// Gives the number to cancel it by.
  std::uint64_t Start(std::unique_ptr<Transfer> transfer);
  void Cancel(std::uint64_t id);

 private:
  /// Without a transfer, it cancels.
  struct Order {
    std::uint64_t id;
    std::unique_ptr<Transfer> transfer;
  };
  struct Running {
    std::uint64_t id;
    std::unique_ptr<Transfer> transfer;
  };

  void Run(const std::stop_token& stop);
  void Obey(Order order);
  std::unique_ptr<Transfer> Remove(CURL* handle);

  CURLM* multi_;
  std::map<CURL*, Running> running_;

  std::mutex mutex_;
  std::vector<Order> orders_;
  std::uint64_t lastId_ = 0;

  std::jthread thread_;
};

}  // namespace tovimar::net::detail
