/*
 * Configures the platform's single port: which requests open a long connection, how a password
 * sign-in is recognised, whether requests are recorded, and which routes answer. The handling
 * itself is left to ServicePort, and Listen adds the limits on bodies and anonymous requests.
 */
#include "local/http/Gateway.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "local/http/Call.h"
#include "local/http/Limits.h"
#include "local/http/LongConnections.h"
#include "local/routes/Routes.h"
#include "local/state/Accounts.h"
#include "local/state/Site.h"
#include "local/state/Store.h"
#include "local/state/Tickets.h"

namespace tovimar::local {
namespace {

// Tells which requests escape the cap on plain bodies. A PUT to "/x/files/y" does, a GET there
// does not. A new route that takes files must fit here, or its bodies stop at kMaxPlainBody. It
// runs on the network thread, so it uses nothing but its arguments.
bool TakesFiles(std::string_view method, std::string_view rawPath) {
  return (method != "GET" && rawPath.find("/files/") != std::string_view::npos) ||
         (method == "POST" && rawPath == "/") || rawPath == "/api/file/upload3DFile";
}

}  // namespace

Gateway::Gateway()
    : port_({.name = "wevora-local",
             .opensLongConnection =
                 [](const net::IncomingRequest& request) {
                   return request.rawPath.starts_with("/socket.io");
                 },
             .connect =
                 [](const net::HttpExchange& exchange) { Use<LongConnections>().Accept(exchange); },
             .signIn =
                 [](const net::IncomingRequest& request) {
                   return PasswordSignIn(request, fmt::format("{}/users/login", kCoreApi),
                                         "username", accounts::PasswordHashes);
                 },
             .recordsRequests = [] { return Here().GetOptions().recordRequests; }},
            routes::kAll) {}

Result<std::uint16_t> Gateway::Listen(std::uint16_t port) {
  return port_.Listen(BoundedPort(port, TakesFiles, tickets::SignatureCheck("user")));
}

}  // namespace tovimar::local
