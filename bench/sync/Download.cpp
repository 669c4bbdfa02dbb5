/*
 * Downloads a 200 MiB archive over loopback and reports how much memory that adds and how long the
 * main loop was ever held up. `StreamingServer` serves the file from a thread of its own, while
 * the downloader runs on the current runtime's loop beside a timer that samples both figures.
 * Server and client share the process, so the server's one-megabyte piece counts towards the
 * memory too.
 */
#include <algorithm>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Mod/VudodUrove/service/FileDownloader/FileDownloader.h"
#include "bench/support/Report.h"
#include "bench/sync/Figures.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Timer.h"

namespace tovimar::bench {
namespace {

constexpr std::size_t kMegabyte = 1 << 20;
// A whole multiple of `kMegabyte`, so that the pieces `Serve` sends add up to exactly the
// announced Content-Length.
constexpr std::size_t kArchiveSize = 200 * kMegabyte;

/// Answers one request piece by piece; the engine's server would hold the whole body in memory.
class StreamingServer {
 public:
  StreamingServer() {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    // Port 0 lets the system choose a free one, which `getsockname` writes back into `address` for
    // the URL. Listening starts before the thread does, so a client that connects before `accept`
    // waits in the queue.
    Require(bind(listener_, generic, size) == 0 && listen(listener_, 1) == 0 &&
            getsockname(listener_, generic, &size) == 0);
    url = fmt::format("http://127.0.0.1:{}/archive.zip", ntohs(address.sin_port));
    thread_ = std::jthread([this] { Serve(); });
  }

  std::string url;

 private:
  void Serve() const {
    const int client = accept(listener_, nullptr, nullptr);
    const auto send = [client](std::string_view bytes) {
      Require(write(client, bytes.data(), bytes.size()) == std::ssize(bytes));
    };
    std::string piece(kMegabyte, 'x');
    // The request is read into the buffer that is sent next; its content does not matter, since
    // only the size of the download is checked.
    Require(read(client, piece.data(), piece.size()) > 0);
    send(fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n", kArchiveSize));
    for (std::size_t sent = 0; sent < kArchiveSize; sent += piece.size()) send(piece);
    close(client);
    close(listener_);
  }

  int listener_ = socket(AF_INET, SOCK_STREAM, 0);
  // Declared last, so it is destroyed, and thereby joined, before the members that `Serve` uses.
  std::jthread thread_;
};

}  // namespace

void MeasureDownload() {
  using Clock = std::chrono::steady_clock;
  const StreamingServer server;
  const std::size_t memoryBefore = ResidentBytes();
  std::size_t mostMemory = memoryBefore;
  std::chrono::duration<double, std::milli> longestStall{};
  auto lastTick = Clock::now();
  const auto tick = [&] {
    longestStall = std::max<decltype(longestStall)>(longestStall, Clock::now() - lastTick);
    mostMemory = std::max(mostMemory, ResidentBytes());
    // The clock is read again so that the time spent sampling memory does not count as a stall.
    lastTick = Clock::now();
  };
  const Timer ticking = Timer::Every(1ms, tick);

  bool done = false;
  vudod::FileDownloader().Init({.url = server.url, .localFile = vudod::kArchiveFile},
                               [&](const Result<std::string>& file) {
                                 Require(file && fs::Stat(*file)->size == kArchiveSize);
                                 done = true;
                               });
  Require(Runtime::Current().RunUntil([&] { return done; }, 120s));
  // Counts the stretch between the timer's last tick and the end of the download, which would
  // otherwise go unmeasured.
  tick();

  AtMost("memory added by a 200 MB download",
         static_cast<double>(mostMemory - memoryBefore) / kMegabyte, 32, "MB");
  AtMost("longest stall of the main loop meanwhile", longestStall.count(), 50, "ms");
}

}  // namespace tovimar::bench
