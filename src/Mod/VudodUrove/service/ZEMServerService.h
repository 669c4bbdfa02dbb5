#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Callback.h"

/// Makes sure that the host's local web server runs.
namespace tovimar::vudod::ZEMServerService {

/// The site's address; absent when the server did not start.
using Started = Callback<const std::optional<std::string>&>;

/// Answers before returning when the server runs already, and otherwise within five seconds.
/// Without a callback the outcome is logged.
void CheckDefaultServerStarted(Started done = {});
/// The setting `web_server_port`, or 8099.
std::uint16_t DefaultPort();
/// Starts it on the first port, from that one on, that no other
/// instance holds.
void StartDefaultServer();

}  // namespace tovimar::vudod::ZEMServerService
