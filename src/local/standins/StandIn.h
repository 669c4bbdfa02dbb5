#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpServer.h"
#include "engine/runtime/RuntimeThread.h"

namespace tovimar::local {

/// A small HTTP server on 127.0.0.1 that stands in for an outside service, with a runtime and a
/// thread of its own. It keeps every request that it answered; all of it may be called from any
/// thread.
class StandIn {
 public:
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  virtual ~StandIn();

  std::uint16_t Port() const { return port_; }
  /// "http://127.0.0.1:port" followed by `path`.
  std::string Url(std::string_view path = {}) const;

  struct Request {
    std::string method;
    std::string path;
    std::string query;
    std::string body;
  };
  std::vector<Request> Requests() const;
  /// Closes the port; a derived stand-in calls it first in its destructor.
  void Stop();

 protected:
  StandIn();
  /// Call it at the end of the derived constructor; 0 takes a free port.
  Result<> Listen(std::uint16_t port);
  /// Runs on the stand-in's thread.
  virtual net::HttpResponse Answer(const net::IncomingRequest& request) = 0;

  mutable std::mutex mutex_;

 private:
  RuntimeThread thread_{{.dataFolder = std::filesystem::temp_directory_path()}};
  std::unique_ptr<net::HttpServer> server_;
  std::uint16_t port_ = 0;
  std::vector<Request> requests_;
};

}  // namespace tovimar::local
