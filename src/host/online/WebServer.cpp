#include "host/online/WebServer.h"

#include <unistd.h>

namespace tovimar::host {

std::int64_t WebServer::ProcessId() { return getpid(); }

Result<> WebServer::Start(std::uint16_t port) {
  if (server_) return Fail("the web server runs already");
  auto server = net::HttpServer::Start(
      {.port = port}, [this](const net::HttpExchange& exchange) { Serve(exchange); });
  if (!server) return server.GetError();
  server_ = *std::move(server);
  return {};
}

std::optional<std::string> WebServer::SiteUrl() const {
  return server_ ? std::optional(server_->Url("/")) : std::nullopt;
}

Subscription WebServer::AddPage(std::string path, net::HttpServer::Handler handler) {
  auto page = std::make_shared<net::HttpServer::Handler>(std::move(handler));
  pages_.insert_or_assign(std::move(path), page);
  return Subscription([page = std::move(page)]() mutable { page.reset(); });
}

void WebServer::Serve(const net::HttpExchange& exchange) const {
  const net::IncomingRequest& request = exchange.Request();
  if (request.rawPath + '?' + request.rawQuery == kPidTarget) {
    return exchange.Respond(net::HttpResponse::Json(200, Record{{"pid", ProcessId()}}));
  }
  const auto page = pages_.find(request.Path());
  if (const auto handler = page == pages_.end() ? nullptr : page->second.lock()) {
    return (*handler)(exchange);
  }
  exchange.Respond(net::HttpResponse::Text(404, "Not Found"));
}

}  // namespace tovimar::host
