/*
 * Waits on inotify for a named entry to turn up in a folder. The watch starts in the constructor,
 * so it must exist before the action that makes the entry.
 */
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tovimar::test {

/// Tells of the entries that appear in a folder, as they appear.
class FolderWatch {
 public:
  FolderWatch(const std::filesystem::path& folder, std::uint32_t events)
      : descriptor_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (descriptor_ < 0 || inotify_add_watch(descriptor_, folder.c_str(), events) < 0) {
      throw std::runtime_error("cannot watch " + folder.string());
    }
  }
  // A copy would close the same descriptor twice.
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch() { close(descriptor_); }

  /// Whether an entry whose name holds that text appeared before the time ran out.
  bool WaitFor(std::string_view part, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    alignas(inotify_event) std::array<char, 4096> buffer;
    while (std::chrono::steady_clock::now() < end) {
      pollfd request{.fd = descriptor_, .events = POLLIN};
      // Waits a second at most, so the deadline is looked at again; an interrupted poll also just
      // goes round.
      if (poll(&request, 1, 1000) <= 0) continue;
      // One read may bring several events and uses them up, including those behind a match.
      const ssize_t count = read(descriptor_, buffer.data(), buffer.size());
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        if (event->len > 0 && std::string_view(event->name).find(part) != std::string_view::npos)
          return true;
        // len counts the name's padding, so this lands on the next event.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  int descriptor_;
};

}  // namespace tovimar::test
