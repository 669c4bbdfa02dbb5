#include "local/http/Gateway.h"

#include "engine/core/Log.h"
#include "local/http/LongConnections.h"
#include "local/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local {
Gateway::Gateway() {
  for (const auto add : routes::kAll) add(router_);
}

Result<std::uint16_t> Gateway::Listen(std::uint16_t port) {
  auto server = net::HttpServer::Start(
      {.port = port}, [this](const net::HttpExchange& exchange) { OnRequest(exchange); });
  if (!server) return server.GetError();
  server_ = std::move(*server);
  return server_->Port();
}

Reply Gateway::Answer(const net::IncomingRequest& request) const {
  try {
    Reply reply;
    Db().Atomically([&] { reply = router_.Answer(request); });
    return reply;
  } catch (const std::exception& error) {
    log::Error("wevora-local", "{} {}: {}", request.method, request.rawPath, error.what());
    return Failure(Reason::Internal, "服务器错误");
  }
}

void Gateway::OnRequest(const net::HttpExchange& exchange) {
  const net::IncomingRequest& request = exchange.Request();
  const std::optional<Fault> fault = faults_.Take(request);
  if (request.rawPath.starts_with("/socket.io")) {
    return fault ? exchange.Drop() : Use<LongConnections>().Accept(exchange);
  }
  faults_.Respond(
      exchange, fault, Remember(request), [&] { return Answer(request); },
      Failure(Reason::Internal, "服务器错误"));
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
