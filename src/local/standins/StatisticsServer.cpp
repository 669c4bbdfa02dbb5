/*
 * Answers statistics reports with fixed replies that depend only on the path, the method and which
 * fields are present.
 */
#include "local/standins/StatisticsServer.h"

#include "engine/data/Url.h"

namespace tovimar::local {

Result<std::unique_ptr<StatisticsServer>> StatisticsServer::Start(std::uint16_t port) {
  // The constructor is private, so std::make_unique cannot be used.
  std::unique_ptr<StatisticsServer> server(new StatisticsServer());
  if (auto listening = server->Listen(port); !listening) return listening.GetError();
  return server;
}

// Stops the server while Answer can still be called; after this destructor the override is gone.
StatisticsServer::~StatisticsServer() { Stop(); }

net::HttpResponse StatisticsServer::Answer(const net::IncomingRequest& request) {
  const std::string path = request.Path();
  if (path.starts_with("/stat/report") && path.ends_with(".php")) {
    const Record query = request.Query();
    // Only presence is checked, whatever the value. A missing `appid` is reported in `ret`, while
    // the HTTP status stays 200.
    if (!query.Contains("appid")) {
      return net::HttpResponse::Json(200, Record{{"ret", 1}, {"msg", "appid missing"}});
    }
    return net::HttpResponse::Json(200, Record{{"ret", 0}, {"msg", "ok"}});
  }
  // Another method on this path falls through to the 404.
  if (path == "/misc.js" && request.method == "POST") {
    const Record form = url::ParseQuery(request.body);
    const bool complete =
        form.Contains("gameid") && form.Contains("stid") && form.Contains("sstid");
    return net::HttpResponse::Text(complete ? 200 : 400, complete ? "ok" : "fields missing");
  }
  return net::HttpResponse::Text(404, "not found");
}

}  // namespace tovimar::local
