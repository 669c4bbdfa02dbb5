#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "local/http/Faults.h"
#include "local/http/Router.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Service.h"

namespace tovimar::local::lumiko {

/// What the service keeps while it runs, in its own state: `Use<Gateway>()`. It records requests,
/// applies faults and hands the rest to the routes, each in a transaction of its own.
class Gateway {
 public:
  explicit Gateway(ServiceOptions options);

  Result<std::uint16_t> Listen();
  Reply Answer(const net::IncomingRequest& request) const;

  const ServiceOptions& GetOptions() const { return options_; }
  /// Prints, or hands to the tests, what a real service would send by text message.
  void Send(OutboxMessage message);
  const std::vector<OutboxMessage>& Outbox() const { return outbox_; }

  Faults& GetFaults() { return faults_; }
  std::vector<RecordedRequest> Requests(const RequestFilter& filter) const;
  void ClearRequests() { requests_.clear(); }

 private:
  void OnRequest(const net::HttpExchange& exchange);
  void Finish(const net::HttpExchange& exchange, const std::optional<Fault>& fault,
              const std::shared_ptr<RecordedRequest>& record);

  ServiceOptions options_;
  Router router_{Refused};
  std::unique_ptr<net::HttpServer> server_;
  Faults faults_;
  std::vector<std::shared_ptr<RecordedRequest>> requests_;
  std::vector<OutboxMessage> outbox_;
};

}  // namespace tovimar::local::lumiko
