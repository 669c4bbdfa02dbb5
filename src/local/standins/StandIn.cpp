/*
 * Runs the HTTP server behind a StandIn on the object's own thread, records each request and
 * passes it to the derived class's Answer.
 */
#include "local/standins/StandIn.h"

namespace tovimar::local {

StandIn::StandIn() = default;

StandIn::~StandIn() { Stop(); }

void StandIn::Stop() {
  // The server is destroyed on the thread that created it. A second call finds a null pointer and
  // does nothing, so derived and base destructors may both call Stop.
  thread_.Run([this] { server_.reset(); });
}

Result<> StandIn::Listen(std::uint16_t port) {
  const auto listening = thread_.Run([this, port]() -> Result<std::uint16_t> {
    auto server = net::HttpServer::Start({.port = port}, [this](const net::HttpExchange& exchange) {
      const net::IncomingRequest& request = exchange.Request();
      {
        // The lock ends before Answer is called, because an Answer may take the same non-recursive
        // mutex, as UpdateServer's does, and would otherwise deadlock.
        const std::scoped_lock lock(mutex_);
        requests_.push_back({request.method, request.Path(), request.rawQuery, request.body});
      }
      exchange.Respond(Answer(request));
    });
    if (!server) return server.GetError();
    server_ = std::move(*server);
    // The port really taken, which differs from the argument when that is 0.
    return server_->Port();
  });
  if (!listening) return listening.GetError();
  port_ = *listening;
  return {};
}

std::string StandIn::Url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

std::vector<StandIn::Request> StandIn::Requests() const {
  const std::scoped_lock lock(mutex_);
  return requests_;
}

}  // namespace tovimar::local
