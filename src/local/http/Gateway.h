#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/runtime/State.h"
#include "local/Types.h"
#include "local/http/Faults.h"
#include "local/http/Router.h"
#include "local/state/PasswordChecks.h"

namespace tovimar::local {

/// The platform's one port: it records requests, applies faults and hands the rest to the routes.
class Gateway {
 public:
  Gateway();

  /// Gives the port.
  Result<std::uint16_t> Listen(std::uint16_t port);
  /// Runs the request's route in a transaction of its own.
  Reply Answer(const net::IncomingRequest& request) const;

  void AddFault(Fault fault) { faults_.Add(std::move(fault)); }
  void ClearFaults() { faults_.Clear(); }
  void ReleaseHeld() { faults_.ReleaseHeld(); }
  std::vector<RecordedRequest> Requests(const RequestFilter& filter) const;
  void ClearRequests() { requests_.clear(); }

 private:
  void OnRequest(const net::HttpExchange& exchange);
  /// A sign-in with a password, whose check goes to the workers before the route runs.
  std::optional<PasswordChecks::Attempt> SignInAttempt(const net::IncomingRequest& request) const;
  void Finish(const net::HttpExchange& exchange, const std::optional<Fault>& fault,
              const std::shared_ptr<RecordedRequest>& record);
  /// Null when requests are not recorded.
  std::shared_ptr<RecordedRequest> Remember(const net::IncomingRequest& request);

  Router router_;
  std::unique_ptr<net::HttpServer> server_;
  Faults faults_;
  std::vector<std::shared_ptr<RecordedRequest>> requests_;
};

}  // namespace tovimar::local
