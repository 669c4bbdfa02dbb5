#include "local/lumiko/Gateway.h"

#include "engine/core/Log.h"
#include "local/lumiko/Chat.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko {

Gateway::Gateway(ServiceOptions options) : options_(std::move(options)) {
  for (const auto add : routes::kAll) add(router_);
}

Result<std::uint16_t> Gateway::Listen() {
  auto server = net::HttpServer::Start(
      {.port = options_.port}, [this](const net::HttpExchange& exchange) { OnRequest(exchange); });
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
  faults_.Respond(
      exchange, fault, record, [&] { return Answer(request); },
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
