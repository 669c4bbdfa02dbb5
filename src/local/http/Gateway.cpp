#include "local/http/Gateway.h"

#include "engine/core/Log.h"
#include "engine/runtime/Timer.h"
#include "local/http/LongConnections.h"
#include "local/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

Reply CannedReply(const Fault& fault) {
  Reply reply = Failure(Reason::Internal, "服务器错误");
  reply.status = fault.status;
  if (fault.body) reply.body = *fault.body;
  return reply;
}

}  // namespace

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
  using enum Fault::Kind;
  const net::IncomingRequest& request = exchange.Request();
  const std::optional<Fault> fault = TakeFault(request);
  if (request.rawPath.starts_with("/socket.io")) {
    return fault ? exchange.Drop() : Use<LongConnections>().Accept(exchange);
  }

  const auto record = Remember(request);
  if (fault && fault->kind == Drop) return exchange.Drop();
  Reply reply = fault && fault->kind == Status ? CannedReply(*fault) : Answer(request);
  if (fault && fault->kind == LoseAnswer) return exchange.Drop();
  if (fault && fault->kind == ShortBody)
    return exchange.RespondCutShort(reply, reply.body.size() / 2);

  Task respond = [exchange, record, reply = std::move(reply)]() mutable {
    if (record) record->status = reply.status;
    exchange.Respond(std::move(reply));
  };
  if (fault && fault->kind == Hold) return held_.push_back(std::move(respond));
  if (fault && fault->kind == Delay) return Timer::After(fault->delay, std::move(respond)).Detach();
  respond();
}

std::optional<Fault> Gateway::TakeFault(const net::IncomingRequest& request) {
  for (Fault& fault : faults_) {
    if (fault.times == 0 || !fault.on.Accepts(request)) continue;
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    if (fault.times != Fault::kAlways) --fault.times;
    return fault;
  }
  return std::nullopt;
}

std::shared_ptr<RecordedRequest> Gateway::Remember(const net::IncomingRequest& request) {
  if (!Here().GetOptions().recordRequests) return nullptr;
  return requests_.emplace_back(std::make_shared<RecordedRequest>(RecordedRequest{request}));
}

void Gateway::ReleaseHeld() {
  for (const Task& respond : std::exchange(held_, {})) respond();
}

std::vector<RecordedRequest> Gateway::Requests(const RequestFilter& filter) const {
  std::vector<RecordedRequest> found;
  for (const auto& request : requests_) {
    if (filter.Accepts(*request)) found.push_back(*request);
  }
  return found;
}

}  // namespace tovimar::local
