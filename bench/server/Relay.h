#pragma once

#include <cstdint>

namespace tovimar::bench {

/// The floor that the server is measured against: frames passed on unread, written for the
/// benchmark with nothing but epoll. A client first sends its world's number, four bytes
/// big-endian; each frame that it sends then goes to the others of that world. The worlds are
/// spread over `threads` threads, each with all of a world's connections. Never returns.
[[noreturn]] void RunBareRelay(int listening, int threads);

}  // namespace tovimar::bench
