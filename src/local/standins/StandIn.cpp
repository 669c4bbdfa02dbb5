#include "local/standins/StandIn.h"

#include <future>

namespace tovimar::local {

StandIn::StandIn()
    : runtime_(Environment{.dataFolder = std::filesystem::temp_directory_path()}), thread_([this] {
        const State::Scope scope(runtime_.Main());
        runtime_.Run();
      }) {}

StandIn::~StandIn() {
  Stop();
  runtime_.RequestExit();
  thread_.join();
}

void StandIn::Stop() {
  std::promise<void> stopped;
  const bool posted = runtime_.Main().GetMailbox().Post([this, &stopped] {
    server_.reset();
    stopped.set_value();
  });
  if (posted) stopped.get_future().wait();
}

Result<> StandIn::Listen(std::uint16_t port) {
  std::promise<Result<std::uint16_t>> started;
  runtime_.Main().GetMailbox().Post([this, port, &started] {
    auto server = net::HttpServer::Start({.port = port}, [this](const net::HttpExchange& exchange) {
      const net::IncomingRequest& request = exchange.Request();
      {
        const std::scoped_lock lock(mutex_);
        requests_.push_back({request.method, request.Path(), request.rawQuery, request.body});
      }
      exchange.Respond(Answer(request));
    });
    if (!server) return started.set_value(server.GetError());
    server_ = std::move(*server);
    started.set_value(server_->Port());
  });
  const auto listening = started.get_future().get();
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
