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

Gateway::Gateway(ServiceOptions options) : options_(std::move(options)) {
  for (const auto add : routes::kAll) add(router_);
}

namespace {

/// Only object storage takes files.
bool TakesFiles(std::string_view method, std::string_view rawPath) {
  return method == "PUT" && rawPath.starts_with("/cumulo/");
}

/// A sign-in with a password, whose check goes to the workers before the route runs.
std::optional<PasswordChecks::Attempt> SignInAttempt(const net::IncomingRequest& request) {
  return PasswordSignIn(request, fmt::format("{}/users/authorizations", routes::kApi), "mobile",
                        [](const std::string& mobile) { return users::PasswordHashes(mobile); });
}

}  // namespace

Result<std::uint16_t> Gateway::Listen() {
  std::function<bool(std::string_view token)> isSigned;
  Db().Atomically([&] { isSigned = users::SignatureCheck(); });
  auto server =
      net::HttpServer::Start(BoundedPort(options_.port, TakesFiles, std::move(isSigned)),
                             [this](const net::HttpExchange& exchange) { OnRequest(exchange); });
  if (!server) return server.GetError();
  server_ = std::move(*server);
  return server_->Port();
}

Reply Gateway::Answer(const net::IncomingRequest& request) const {
  return router_.AnswerAtomically(request, "lumiko-local");
}

void Gateway::OnRequest(const net::HttpExchange& exchange) {
  const net::IncomingRequest& request = exchange.Request();
  const std::optional<Fault> fault = faults_.Take(request);
  if (request.wantsWebSocket && request.rawPath == Chat::kPath) {
    return fault ? exchange.Drop() : Use<Chat>().Accept(exchange);
  }
  std::shared_ptr<RecordedRequest> record;
  if (options_.recordRequests) {
    record = requests_.emplace_back(std::make_shared<RecordedRequest>(RecordedRequest{request}));
  }
  if (auto attempt = SignInAttempt(request)) {
    return Use<PasswordChecks>().Check(
        std::move(*attempt), [this, exchange, fault, record] { Finish(exchange, fault, record); });
  }
  Finish(exchange, fault, record);
}

void Gateway::Finish(const net::HttpExchange& exchange, const std::optional<Fault>& fault,
                     const std::shared_ptr<RecordedRequest>& record) {
  faults_.Respond(
      exchange, fault, record, [&] { return Answer(exchange.Request()); },
      Refused(Reason::Internal, "服务器错误"));
}

void Gateway::Send(OutboxMessage message) {
  if (options_.onOutbox) options_.onOutbox(message);
  outbox_.push_back(std::move(message));
}

std::vector<RecordedRequest> Gateway::Requests(const RequestFilter& filter) const {
  std::vector<RecordedRequest> found;
  for (const auto& request : requests_) {
    if (filter.Accepts(*request)) found.push_back(*request);
  }
  return found;
}

}  // namespace tovimar::local::lumiko
