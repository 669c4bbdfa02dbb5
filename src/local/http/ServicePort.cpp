/*
 * Takes a request from the HTTP server to the service's routes and back. OnRequest settles the
 * fault, the long connection, the record and the password check in that order, then Finish runs
 * the routes through Answer and hands the reply to the faults. A sign-in reaches Finish later,
 * from the callback of its password check. The callbacks hold `this`, so the port must stay in
 * place while its server runs.
 */
#include "local/http/ServicePort.h"

namespace tovimar::local {

ServicePort::ServicePort(Setup setup, std::span<void (*const)(Router&)> routes)
    : setup_(std::move(setup)), router_(setup_.failure) {
  for (const auto add : routes) add(router_);
}

Result<std::uint16_t> ServicePort::Listen(const net::HttpServer::Options& options) {
  auto server = net::HttpServer::Start(
      options, [this](const net::HttpExchange& exchange) { OnRequest(exchange); });
  if (!server) return server.GetError();
  server_ = std::move(*server);
  return server_->Port();
}

Reply ServicePort::Answer(const net::IncomingRequest& request) const {
  return router_.AnswerAtomically(request, setup_.name);
}

void ServicePort::OnRequest(const net::HttpExchange& exchange) {
  const net::IncomingRequest& request = exchange.Request();
  // Taken before the kind of request is known, so a long connection uses up a fault too, and any
  // fault drops it.
  const std::optional<Fault> fault = faults_.Take(request);
  if (setup_.opensLongConnection(request))
    return fault ? exchange.Drop() : setup_.connect(exchange);
  std::shared_ptr<RecordedRequest> record;
  if (setup_.recordsRequests()) {
    // Shared with the pending password check, so ClearRequests may empty the list meanwhile
    // without ending the record that Finish still needs.
    record = requests_.emplace_back(std::make_shared<RecordedRequest>(RecordedRequest{request}));
  }
  if (auto attempt = setup_.signIn(request)) {
    return Use<PasswordChecks>().Check(
        std::move(*attempt), [this, exchange, fault, record] { Finish(exchange, fault, record); });
  }
  Finish(exchange, fault, record);
}

void ServicePort::Finish(const net::HttpExchange& exchange, const std::optional<Fault>& fault,
                         const std::shared_ptr<RecordedRequest>& record) {
  faults_.Respond(
      exchange, fault, record, [&] { return Answer(exchange.Request()); },
      setup_.failure(Reason::Internal, "服务器错误"));
}

std::vector<RecordedRequest> ServicePort::Requests(const RequestFilter& filter) const {
  std::vector<RecordedRequest> found;
  for (const auto& request : requests_) {
    if (filter.Accepts(*request)) found.push_back(*request);
  }
  return found;
}

}  // namespace tovimar::local
