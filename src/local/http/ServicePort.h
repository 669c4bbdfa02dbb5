#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "local/Types.h"
#include "local/http/Faults.h"
#include "local/http/Router.h"
#include "local/state/PasswordChecks.h"

namespace tovimar::local {

/// What every local service does with a request on its port: the request takes its fault, a long
/// connection goes to its own handler, the rest is recorded, a password sign-in is checked on the
/// workers first, and the routes answer it in a transaction of its own. Each service's gateway
/// holds one and says what differs.
class ServicePort {
 public:
  struct Setup {
    /// The service's name in the log of each transaction.
    std::string_view name;
    Router::FailureFormat failure = Failure;
    /// A request that opens a long connection, which `connect` takes instead of the routes.
    std::function<bool(const net::IncomingRequest&)> opensLongConnection;
    std::function<void(const net::HttpExchange&)> connect;
    /// The sign-in whose password is checked before its route runs, if the request is one.
    std::function<std::optional<PasswordChecks::Attempt>(const net::IncomingRequest&)> signIn;
    std::function<bool()> recordsRequests;
  };

  ServicePort(Setup setup, std::span<void (*const)(Router&)> routes);

  Result<std::uint16_t> Listen(const net::HttpServer::Options& options);
  Reply Answer(const net::IncomingRequest& request) const;

  Faults& GetFaults() { return faults_; }
  std::vector<RecordedRequest> Requests(const RequestFilter& filter) const;
  void ClearRequests() { requests_.clear(); }

 private:
  void OnRequest(const net::HttpExchange& exchange);
  void Finish(const net::HttpExchange& exchange, const std::optional<Fault>& fault,
              const std::shared_ptr<RecordedRequest>& record);

  Setup setup_;
  Router router_;
  std::unique_ptr<net::HttpServer> server_;
  Faults faults_;
  std::vector<std::shared_ptr<RecordedRequest>> requests_;
};

}  // namespace tovimar::local
