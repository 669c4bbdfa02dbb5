#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/core/Text.h"
#include "engine/net/HttpServer.h"

namespace tovimar::host {

/// The application's own web site, on loopback, through which a browser hands something back.
class WebServer {
 public:
  /// Answers with the `pid` of the process behind a port.
  static constexpr std::string_view kPidTarget = "/ajax/console?action=getpid";
  static std::int64_t ProcessId();

  /// Fails when the port is taken or the server runs already.
  Result<> Start(std::uint16_t port);
  /// "http://127.0.0.1:8099/"; absent until it runs.
  std::optional<std::string> SiteUrl() const;
  /// Serves one path, in place of any earlier handler.
  Subscription AddPage(std::string path, net::HttpServer::Handler handler);

  /// The entries of the site's navigation menu, each a record of `url`, `menu_item_parent`,
  /// `title` and `id`, after the filter "wp_nav_menu_objects". The site's first page shows them,
  /// each under the entry whose `id` its parent names.
  static List NavigationMenu();

 private:
  void Serve(const net::HttpExchange& exchange) const;

  StringMap<std::weak_ptr<net::HttpServer::Handler>> pages_;
  std::unique_ptr<net::HttpServer> server_;
};

}  // namespace tovimar::host
