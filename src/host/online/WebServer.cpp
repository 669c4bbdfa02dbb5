#include "host/online/WebServer.h"

#include <fmt/format.h>
#include <unistd.h>

#include "engine/data/Xml.h"
#include "host/core/Filters.h"

namespace tovimar::host {
namespace {

Record MenuEntry(std::string_view id, std::string_view title, std::string_view url) {
  return {{"url", std::string(url)},
          {"menu_item_parent", ""},
          {"title", std::string(title)},
          {"id", std::string(id)}};
}

/// Shown texts are escaped: entries come from any mod.
std::string MenuPage(const List& entries) {
  std::string items;
  for (const Value& top : entries) {
    if (!top["menu_item_parent"].TextOr().empty()) continue;
    std::string children;
    for (const Value& entry : entries) {
      const std::string parent = entry["menu_item_parent"].TextOr();
      if (parent.empty() || parent != top["id"].TextOr()) continue;
      children +=
          fmt::format(R"(<li><a href="/{}">{}</a></li>)", xml::Escape(entry["url"].TextOr()),
                      xml::Escape(entry["title"].TextOr()));
    }
    items += fmt::format(R"(<li class="menu"><span>{}</span>{}</li>)",
                         xml::Escape(top["title"].TextOr()),
                         children.empty() ? "" : "<ul>" + children + "</ul>");
  }
  return fmt::format(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Tovimar</title>
<style>body{{font-family:sans-serif;margin:0;background:#f4f6fa;color:#1e293b}}
nav{{background:#1e293b;padding:0 24px}}nav>ul{{display:flex;gap:32px;margin:0;padding:0}}
li{{list-style:none}}.menu>span{{display:block;color:#fff;padding:14px 0;font-weight:600}}
.menu ul{{background:#fff;border-radius:6px;padding:6px 0;margin:0 0 12px;min-width:180px}}
.menu a{{display:block;padding:8px 16px;color:#2f6fed;text-decoration:none}}</style></head>
<body><nav><ul>{}</ul></nav></body></html>)",
                     items);
}

}  // namespace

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

List WebServer::NavigationMenu() {
  const List builtIn{MenuEntry("home", "Home", ""), MenuEntry("Tools", "Tools", "")};
  const Value answered = ApplyFilters("wp_nav_menu_objects", {builtIn});
  return answered.IsList() ? answered.Items() : builtIn;
}

void WebServer::Serve(const net::HttpExchange& exchange) const {
  const net::IncomingRequest& request = exchange.Request();
  if (request.rawPath + '?' + request.rawQuery == kPidTarget) {
    return exchange.Respond(net::HttpResponse::Json(200, Record{{"pid", ProcessId()}}));
  }
  if (request.Path() == "/" && !pages_.contains("/")) {
    return exchange.Respond(
        net::HttpResponse::Text(200, MenuPage(NavigationMenu()), "text/html; charset=utf-8"));
  }
  const auto page = pages_.find(request.Path());
  if (const auto handler = page == pages_.end() ? nullptr : page->second.lock()) {
    return (*handler)(exchange);
  }
  exchange.Respond(net::HttpResponse::Text(404, "Not Found"));
}

}  // namespace tovimar::host
