/*
 * Relays TCP bytes between callers of a loopback port and a target port, on one background thread.
 * Each accepted caller gets its own connection to the target, and the two descriptors are stored
 * as a pair that the thread polls and copies between. The test's thread only sets atomic flags,
 * which the relay reads as it goes round, so a cut or a heal takes effect shortly after the call
 * and not within it.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovimar::test {

/// A link to a loopback port that the test can cut and heal, as a partition of the network would:
/// cut, it closes what it carries and every connection that it is offered; stalled, it passes
/// nothing and closes nothing, as when packets are dropped.
class Link {
 public:
  explicit Link(std::uint16_t target) : target_(target) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Address(0);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, SOMAXCONN) != 0) {
      throw std::runtime_error("the link cannot listen");
    }
    socklen_t size = sizeof address;
    // Bound to port 0, the socket was given a free port by the kernel; this reads back which one.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() {
    stop_ = true;
    // The map of pairs has no lock, so the thread must have ended before they are closed here.
    thread_.join();
    CloseAll();
    close(listener_);
  }

  std::string Port() const { return std::to_string(port_); }
  void Cut() { isCut_ = true; }
  void Stall() { isStalled_ = true; }
  void Heal() { isCut_ = isStalled_ = false; }

 private:
  static sockaddr_in Address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  void Run() {
    while (!stop_) {
      if (isCut_) CloseAll();
      std::vector<pollfd> watched{{listener_, POLLIN, 0}};
      if (isStalled_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      for (const auto& [from, to] : pairs_) watched.push_back({from, POLLIN, 0});
      // The timeout of 50 ms lets the loop notice a changed flag even when no traffic comes.
      if (poll(watched.data(), watched.size(), 50) <= 0) continue;
      if (watched[0].revents & POLLIN) Accept();
      for (std::size_t i = 1; i < watched.size(); ++i) {
        // Passing one descriptor may close its partner later in this list; that one is then no
        // longer in the map, and is skipped.
        if (watched[i].revents != 0) Pass(watched[i].fd);
      }
    }
  }

  void Accept() {
    const int caller = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0) return;
    const int callee = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Address(target_);
    if (isCut_ || connect(callee, reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
      close(caller);
      close(callee);
      return;
    }
    // Stored both ways, so either end finds its partner, and closing the keys alone closes each
    // descriptor once.
    pairs_[caller] = callee;
    pairs_[callee] = caller;
  }

  void Pass(int from) {
    const auto pair = pairs_.find(from);
    if (pair == pairs_.end()) return;
    const int to = pair->second;
    char bytes[65536];
    const ssize_t read = recv(from, bytes, sizeof bytes, 0);
    bool isOpen = read > 0;
    // A send may take only a part: of 1000 bytes read, 600 sent leave 400 for the next turn.
    for (ssize_t sent = 0; isOpen && sent < read;) {
      const ssize_t more = send(to, bytes + sent, read - sent, MSG_NOSIGNAL);
      isOpen = more > 0;
      sent += more;
    }
    if (isOpen) return;
    close(from);
    close(to);
    pairs_.erase(from);
    pairs_.erase(to);
  }

  void CloseAll() {
    for (const auto& [from, to] : pairs_) close(from);
    pairs_.clear();
  }

  const std::uint16_t target_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> isCut_ = false, isStalled_ = false, stop_ = false;
  std::map<int, int> pairs_;
  std::thread thread_;
};

}  // namespace tovimar::test
