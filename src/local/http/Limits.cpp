/*
 * Turns a service's two predicates into port options that limit what a request may make the server
 * hold in memory.
 */
#include "local/http/Limits.h"

#include <limits>

#include "local/http/Call.h"

namespace tovimar::local {

net::HttpServer::Options BoundedPort(
    std::uint16_t port,
    std::function<bool(std::string_view method, std::string_view rawPath)> takesFiles,
    std::function<bool(std::string_view token)> isSigned) {
  return {
      .port = port,
      .bodyLimit =
          [takesFiles = std::move(takesFiles)](std::string_view method, std::string_view rawPath) {
            // The largest size_t sets no cap of its own, while other routes get 4 MiB.
            return takesFiles(method, rawPath) ? std::numeric_limits<std::size_t>::max()
                                               : kMaxPlainBody;
          },
      .maxAnonymousBytes = kMaxAnonymousBytes,
      .vouches =
          [isSigned = std::move(isSigned)](std::string_view authorization) {
            // The predicate receives the bare token; a header of another scheme reaches it as
            // empty text.
            return isSigned(BearerToken(authorization));
          }};
}

}  // namespace tovimar::local
