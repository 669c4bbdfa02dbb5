#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/net/HttpServer.h"

namespace tovimar::local {

/// For the routes that take no files; those that do keep the server's own limit.
inline constexpr std::size_t kMaxPlainBody = std::size_t{4} << 20;
/// What requests without a token hold together while they wait.
inline constexpr std::size_t kMaxAnonymousBytes = std::size_t{256} << 20;

/// The options of a local service's port: bodies of routes that take no files are capped, and
/// requests whose token was never signed here count as anonymous, so that a made-up header does
/// not buy them out of the anonymous total. Both functions run on the network thread.
net::HttpServer::Options BoundedPort(
    std::uint16_t port,
    std::function<bool(std::string_view method, std::string_view rawPath)> takesFiles,
    std::function<bool(std::string_view token)> isSigned);

}  // namespace tovimar::local
