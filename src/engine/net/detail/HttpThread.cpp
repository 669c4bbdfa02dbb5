/*
 * Runs libcurl transfers side by side on one thread through a multi handle. Start and Cancel only
 * queue an order under the mutex and wake the poll; Run takes the orders in batches, has Obey
 * carry them out, and hands ended transfers their result. The map of running transfers belongs to
 * that thread until the destructor has joined it.
 */
#include "engine/net/detail/HttpThread.h"

#include <algorithm>

namespace tovimar::net::detail {
namespace {

constexpr int kLongestPollMilliseconds = 60'000;

CURLM* NewMultiHandle() {
  [[maybe_unused]] static const CURLcode kInitialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  return curl_multi_init();
}

}  // namespace

HttpThread::HttpThread(Runtime&)
    : multi_(NewMultiHandle()), thread_([this](const std::stop_token& stop) { Run(stop); }) {}

HttpThread::~HttpThread() {
  thread_.request_stop();
  // Without this the thread could sleep out its poll before it sees the stop. A wakeup sent
  // between polls ends the next one at once.
  curl_multi_wakeup(multi_);
  thread_.join();
  while (!running_.empty()) Remove(running_.begin()->first);
  curl_multi_cleanup(multi_);
}

std::uint64_t HttpThread::Start(std::unique_ptr<Transfer> transfer) {
  const std::scoped_lock lock(mutex_);
  // Numbers are given under the lock, so a Cancel always queues behind the Start it refers to.
  orders_.push_back({++lastId_, std::move(transfer)});
  curl_multi_wakeup(multi_);
  return lastId_;
}

void HttpThread::Cancel(std::uint64_t id) {
  const std::scoped_lock lock(mutex_);
  orders_.push_back({id, nullptr});
  curl_multi_wakeup(multi_);
}

void HttpThread::Run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    std::vector<Order> orders;
    {
      const std::scoped_lock lock(mutex_);
      // Swapped out so that no caller waits on the lock while orders are carried out.
      orders.swap(orders_);
    }
    for (Order& order : orders) Obey(std::move(order));

    int count = 0;
    curl_multi_perform(multi_, &count);
    while (const CURLMsg* ended = curl_multi_info_read(multi_, &count)) {
      // Copied first, because removing the handle invalidates the message.
      const CURLcode code = ended->data.result;
      Remove(ended->easy_handle)->Finish(code);
    }
    curl_multi_poll(multi_, nullptr, 0, kLongestPollMilliseconds, nullptr);
  }
}

void HttpThread::Obey(Order order) {
  if (!order.transfer) {
    const auto found = std::ranges::find_if(
        running_, [&](const auto& entry) { return entry.second.id == order.id; });
    // A transfer that has already ended is not found, and cancelling it does nothing.
    if (found != running_.end()) Remove(found->first)->Abort(HttpCall::kCancelled);
    return;
  }
  const auto handle = order.transfer->Prepare();
  if (!handle) return order.transfer->Abort(handle.Message());
  if (const CURLMcode code = curl_multi_add_handle(multi_, *handle); code != CURLM_OK) {
    return order.transfer->Abort(curl_multi_strerror(code));
  }
  running_.emplace(*handle, Running{order.id, std::move(order.transfer)});
}

std::unique_ptr<Transfer> HttpThread::Remove(CURL* handle) {
  curl_multi_remove_handle(multi_, handle);
  return std::move(running_.extract(handle).mapped().transfer);
}

}  // namespace tovimar::net::detail
