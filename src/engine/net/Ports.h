#pragma once

#include <cstdint>

namespace tovimar::net {

/// Whether a server could listen on the port of 127.0.0.1 now.
bool IsLocalPortFree(std::uint16_t port);

}  // namespace tovimar::net
