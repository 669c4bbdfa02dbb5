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

bool TakesFiles(std::string_view method, std::string_view rawPath) {
  return (method != "GET" && rawPath.find("/files/") != std::string_view::npos) ||
         (method == "POST" && rawPath == "/") || rawPath == "/api/file/upload3DFile";
}

}  // namespace

Gateway::Gateway() {
  for (const auto add : routes::kAll) add(router_);
}

Result<std::uint16_t> Gateway::Listen(std::uint16_t port) {
  auto server =
      net::HttpServer::Start(BoundedPort(port, TakesFiles, tickets::SignatureCheck("user")),
                             [this](const net::HttpExchange& exchange) { OnRequest(exchange); });
  if (!server) return server.GetError();
  server_ = std::move(*server);
  return server_->Port();
}

Reply Gateway::Answer(const net::IncomingRequest& request) const {
  return router_.AnswerAtomically(request, "wevora-local");
}

void Gateway::OnRequest(const net::HttpExchange& exchange) {
  const net::IncomingRequest& request = exchange.Request();
  const std::optional<Fault> fault = faults_.Take(request);
  if (request.rawPath.starts_with("/socket.io")) {
    return fault ? exchange.Drop() : Use<LongConnections>().Accept(exchange);
  }
  auto record = Remember(request);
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
      Failure(Reason::Internal, "服务器错误"));
}

std::optional<PasswordChecks::Attempt> Gateway::SignInAttempt(
    const net::IncomingRequest& request) const {
  return PasswordSignIn(request, fmt::format("{}/users/login", kCoreApi), "username",
                        accounts::PasswordHashes);
}

std::shared_ptr<RecordedRequest> Gateway::Remember(const net::IncomingRequest& request) {
  if (!Here().GetOptions().recordRequests) return nullptr;
  return requests_.emplace_back(std::make_shared<RecordedRequest>(RecordedRequest{request}));
}

std::vector<RecordedRequest> Gateway::Requests(const RequestFilter& filter) const {
  std::vector<RecordedRequest> found;
  for (const auto& request : requests_) {
    if (filter.Accepts(*request)) found.push_back(*request);
  }
  return found;
}

}  // namespace tovimar::local
