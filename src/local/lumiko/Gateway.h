#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "local/http/ServicePort.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Service.h"

namespace tovimar::local::lumiko {

/// What the service keeps while it runs, in its own state: `Use<Gateway>()`. It records requests,
/// applies faults and hands the rest to the routes, each in a transaction of its own.
class Gateway {
 public:
  explicit Gateway(ServiceOptions options);

  Result<std::uint16_t> Listen();
  Reply Answer(const net::IncomingRequest& request) const { return port_.Answer(request); }

  const ServiceOptions& GetOptions() const { return options_; }
  /// Prints, or hands to the tests, what a real service would send by text message.
  void Send(OutboxMessage message);
  const std::vector<OutboxMessage>& Outbox() const { return outbox_; }

  Faults& GetFaults() { return port_.GetFaults(); }
  std::vector<RecordedRequest> Requests(const RequestFilter& filter) const {
    return port_.Requests(filter);
  }
  void ClearRequests() { port_.ClearRequests(); }

 private:
  ServiceOptions options_;
  ServicePort port_;
  std::vector<OutboxMessage> outbox_;
};

}  // namespace tovimar::local::lumiko
