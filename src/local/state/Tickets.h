#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

/// Claims that the platform signs, hands out and trusts when they come back.
namespace tovimar::local::tickets {

std::string Issue(std::string_view purpose, Record claims, std::chrono::seconds life);
/// Nothing for a ticket that is forged, has expired or was issued for another purpose.
std::optional<Record> Read(std::string_view purpose, std::string_view ticket);

/// Whether a ticket was signed here for that purpose, whenever it expires. It holds the key and
/// touches no state, so that any thread may call it.
std::function<bool(std::string_view ticket)> SignatureCheck(std::string purpose);

/// What is stored in place of a token or a code.
std::string Fingerprint(std::string_view secret);

}  // namespace tovimar::local::tickets
