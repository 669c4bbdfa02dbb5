#pragma once

#include "engine/net/Wire.h"

namespace tovimar::fuzz {

/// Bounds for the messages that the wire targets read: small enough that the fuzzer reaches them.
inline constexpr net::MessageLimits kMessageLimits{
    .frameBytes = 1 << 16, .inflatedBytes = 1 << 16, .values = 10'000, .depth = 16};

}  // namespace tovimar::fuzz
