#include "local/http/Gateway.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "local/http/Call.h"
#include "local/http/LongConnections.h"
#include "local/routes/Routes.h"
#include "local/state/Accounts.h"
#include "local/state/Site.h"
#include "local/state/Store.h"
#include "local/state/Tickets.h"

namespace tovimar::local {
namespace {

/// For the routes that take no files; those that do keep the server's own limit.
constexpr std::size_t kMaxPlainBody = std::size_t{4} << 20;
/// What requests without a token hold together while they wait.
constexpr std::size_t kMaxAnonymousBytes = std::size_t{256} << 20;

std::size_t BodyLimit(std::string_view method, std::string_view rawPath) {
  const bool takesFiles = (method != "GET" && rawPath.find("/files/") != std::string_view::npos) ||
                          (method == "POST" && rawPath == "/") ||
                          rawPath == "/api/file/upload3DFile";
  return takesFiles ? std::numeric_limits<std::size_t>::max() : kMaxPlainBody;
}

}  // namespace

Gateway::Gateway() {
  for (const auto add : routes::kAll) add(router_);
}

Result<std::uint16_t> Gateway::Listen(std::uint16_t port) {
  // A header with a token that was never signed here must not buy a request out of that total.
  auto vouches = [isSigned = tickets::SignatureCheck("user")](std::string_view authorization) {
    return isSigned(BearerToken(authorization));
  };
  auto server =
      net::HttpServer::Start({.port = port,
                              .bodyLimit = BodyLimit,
                              .maxAnonymousBytes = kMaxAnonymousBytes,
                              .vouches = std::move(vouches)},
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
  if (request.method != "POST" || request.rawPath != fmt::format("{}/users/login", kCoreApi)) {
    return std::nullopt;
  }
  const auto body = json::Decode(request.body);
  if (!body || !(*body)["password"].IsString()) return std::nullopt;
  PasswordChecks::Attempt attempt{.account = (*body)["username"].TextOr(),
                                  .address = request.remoteIp,
                                  .password = *(*body)["password"].ToText()};
  try {
    Db().Atomically([&] { attempt.hashes = accounts::PasswordHashes(attempt.account); });
  } catch (const std::exception&) {
    return std::nullopt;  // The route meets the same failure and answers it.
  }
  return attempt;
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
