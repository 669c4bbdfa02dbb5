#include "bench/server/Relay.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovimar::bench {
namespace {

constexpr std::size_t kLengthBytes = 4;

struct Connection {
  int descriptor;
  std::uint32_t world;
  std::string in;
  std::string out;
  bool awaitsWritable = false;
  bool isDirty = false;
  bool isClosed = false;
};

/// One epoll and the worlds whose connections it serves; only its own thread touches them.
class Lane {
 public:
  Lane() : poll_(epoll_create1(EPOLL_CLOEXEC)), wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    Watch(wake_, nullptr, EPOLLIN);
  }

  /// From the accepting thread.
  void Hand(int descriptor, std::uint32_t world) {
    {
      const std::scoped_lock lock(mutex_);
      handed_.emplace_back(descriptor, world);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
  }

  [[noreturn]] void Run() {
    std::vector<epoll_event> events(256);
    while (true) {
      const int count = epoll_wait(poll_, events.data(), static_cast<int>(events.size()), -1);
      for (int i = 0; i < count; ++i) {
        auto* connection = static_cast<Connection*>(events[i].data.ptr);
        if (!connection) {
          TakeHanded();
        } else {
          if (events[i].events & EPOLLOUT) Flush(*connection);
          if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Receive(*connection);
        }
      }
      // One write a peer for all that this round brought it.
      for (Connection* peer : dirty_) {
        peer->isDirty = false;
        if (!peer->awaitsWritable && !peer->isClosed) Flush(*peer);
      }
      dirty_.clear();
    }
  }

 private:
  void Watch(int descriptor, Connection* connection, std::uint32_t events,
             int operation = EPOLL_CTL_ADD) {
    epoll_event event{.events = events, .data = {.ptr = connection}};
    epoll_ctl(poll_, operation, descriptor, &event);
  }

  void TakeHanded() {
    std::uint64_t ignored = 0;
    [[maybe_unused]] const auto read = ::read(wake_, &ignored, sizeof ignored);
    std::vector<std::pair<int, std::uint32_t>> handed;
    {
      const std::scoped_lock lock(mutex_);
      handed.swap(handed_);
    }
    for (const auto& [descriptor, world] : handed) {
      auto& connection = worlds_[world].emplace_back(std::make_unique<Connection>());
      connection->descriptor = descriptor;
      connection->world = world;
      Watch(descriptor, connection.get(), EPOLLIN);
    }
  }

  void Receive(Connection& connection) {
    char buffer[64 << 10];
    while (true) {
      const ssize_t size = read(connection.descriptor, buffer, sizeof buffer);
      if (size == 0 || (size < 0 && errno != EAGAIN)) return Close(connection);
      if (size < 0) break;
      connection.in.append(buffer, static_cast<std::size_t>(size));
    }
    std::size_t used = 0;
    while (connection.in.size() - used >= kLengthBytes) {
      const auto* head = reinterpret_cast<const unsigned char*>(connection.in.data() + used);
      const std::size_t length = std::size_t{head[0]} << 24 | std::size_t{head[1]} << 16 |
                                 std::size_t{head[2]} << 8 | head[3];
      if (connection.in.size() - used < kLengthBytes + length) break;
      const std::string_view frame(connection.in.data() + used, kLengthBytes + length);
      for (const auto& peer : worlds_[connection.world]) {
        if (peer.get() == &connection || peer->isClosed) continue;
        peer->out += frame;
        if (!std::exchange(peer->isDirty, true)) dirty_.push_back(peer.get());
      }
      used += frame.size();
    }
    connection.in.erase(0, used);
  }

  void Close(Connection& connection) {
    epoll_ctl(poll_, EPOLL_CTL_DEL, connection.descriptor, nullptr);
    close(connection.descriptor);
    connection.isClosed = true;
    std::string().swap(connection.out);
  }

  void Flush(Connection& connection) {
    while (!connection.out.empty()) {
      const ssize_t size =
          send(connection.descriptor, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
      if (size <= 0) break;
      connection.out.erase(0, static_cast<std::size_t>(size));
    }
    const bool awaits = !connection.out.empty();
    if (awaits == connection.awaitsWritable) return;
    connection.awaitsWritable = awaits;
    Watch(connection.descriptor, &connection, awaits ? EPOLLIN | EPOLLOUT : EPOLLIN, EPOLL_CTL_MOD);
  }

  const int poll_;
  const int wake_;
  std::mutex mutex_;
  std::vector<std::pair<int, std::uint32_t>> handed_;
  std::unordered_map<std::uint32_t, std::vector<std::unique_ptr<Connection>>> worlds_;
  std::vector<Connection*> dirty_;
};

bool ReadWorld(int descriptor, std::uint32_t& world) {
  unsigned char bytes[kLengthBytes];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t size = read(descriptor, bytes + got, sizeof bytes - got);
    if (size <= 0) return false;
    got += static_cast<std::size_t>(size);
  }
  world = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
          std::uint32_t{bytes[2]} << 8 | bytes[3];
  return true;
}

}  // namespace

void RunBareRelay(int listening, int threads) {
  std::vector<std::unique_ptr<Lane>> lanes;
  for (int i = 0; i < threads; ++i) {
    Lane& lane = *lanes.emplace_back(std::make_unique<Lane>());
    std::thread([&lane] { lane.Run(); }).detach();
  }
  while (true) {
    const int descriptor = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor < 0) continue;
    const int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::uint32_t world = 0;
    if (!ReadWorld(descriptor, world)) {
      close(descriptor);
      continue;
    }
    fcntl(descriptor, F_SETFL, O_NONBLOCK);
    lanes[world % lanes.size()]->Hand(descriptor, world);
  }
}

}  // namespace tovimar::bench
