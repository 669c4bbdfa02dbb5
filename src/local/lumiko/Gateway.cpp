/*
 * Builds the service's port from the route table and the options, opens it for listening, and
 * keeps the messages sent out.
 */
#include "local/lumiko/Gateway.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "local/http/Limits.h"
#include "local/lumiko/Chat.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/PasswordChecks.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko {

namespace {

/// Only object storage takes files.
bool TakesFiles(std::string_view method, std::string_view rawPath) {
  return method == "PUT" && rawPath.starts_with("/cumulo/");
}

}  // namespace

// The callback for recording reads `options_` through `this`, so the gateway must stay at one
// address while the port lives; `options_` is declared before `port_` and so outlives it.
Gateway::Gateway(ServiceOptions options)
    : options_(std::move(options)),
      port_({.name = "lumiko-local",
             .failure = Refused,
             .opensLongConnection =
                 [](const net::IncomingRequest& request) {
                   return request.wantsWebSocket && request.rawPath == Chat::kPath;
                 },
             .connect = [](const net::HttpExchange& exchange) { Use<Chat>().Accept(exchange); },
             .signIn =
                 [](const net::IncomingRequest& request) {
                   return PasswordSignIn(
                       request, fmt::format("{}/users/authorizations", routes::kApi), "mobile",
                       [](const std::string& mobile) { return users::PasswordHashes(mobile); });
                 },
             .recordsRequests = [this] { return options_.recordRequests; }},
            routes::kAll) {}

Result<std::uint16_t> Gateway::Listen() {
  std::function<bool(std::string_view token)> isSigned;
  // The signature check is made once, inside a transaction, and is handed to the port only after
  // that transaction has ended.
  Db().Atomically([&] { isSigned = users::SignatureCheck(); });
  return port_.Listen(BoundedPort(options_.port, TakesFiles, std::move(isSigned)));
}

void Gateway::Send(OutboxMessage message) {
  // The callback must run before the move, which may leave `message` empty.
  if (options_.onOutbox) options_.onOutbox(message);
  outbox_.push_back(std::move(message));
}

}  // namespace tovimar::local::lumiko
