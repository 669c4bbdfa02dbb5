#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/runtime/State.h"
#include "local/Types.h"
#include "local/http/ServicePort.h"

namespace tovimar::local {

/// The platform's one port: it records requests, applies faults and hands the rest to the routes.
class Gateway {
 public:
  Gateway();

  /// Gives the port.
  Result<std::uint16_t> Listen(std::uint16_t port);
  /// Runs the request's route in a transaction of its own.
  Reply Answer(const net::IncomingRequest& request) const { return port_.Answer(request); }

  void AddFault(Fault fault) { port_.GetFaults().Add(std::move(fault)); }
  void ClearFaults() { port_.GetFaults().Clear(); }
  void ReleaseHeld(std::size_t count = Faults::kAllHeld) { port_.GetFaults().ReleaseHeld(count); }
  std::vector<RecordedRequest> Requests(const RequestFilter& filter) const {
    return port_.Requests(filter);
  }
  void ClearRequests() { port_.ClearRequests(); }

 private:
  ServicePort port_;
};

}  // namespace tovimar::local
