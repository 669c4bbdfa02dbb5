#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Promise.h"

namespace tovimar::net {
struct HttpRequest;
}

namespace tovimar::ruz::ui {

/// A JSON client whose requests are promises of `{status, header, code, data}`, rejected unless the
/// status is 2xx. A configuration, the client's or one request's, is a record or a script's table
/// with any of `url`, `method`, `data`, `baseURL`, `headers`, `transformRequest` and
/// `transformResponse`. A transform gets a table to change, or returns a replacement.
class Http final : public script::Collectable {
 public:
  /// A client that sends "content-type: application/json".
  static std::shared_ptr<Http> New();
  /// What scripts get as the class: a client without headers, which also answers `Http:new()`.
  static std::shared_ptr<Http> NewClass();

  /// Replaces the configuration's fields by those given.
  std::shared_ptr<Http> Init(const Value& config);
  const Value& GetConfig() const { return config_; }
  void SetConfig(const Value& config);
  void SetAuthorizationHeader(const Value& value);

  /// Changes each request as it leaves, where no script can see it any more.
  void SetLastStep(std::function<void(net::HttpRequest&)> step) { lastStep_ = std::move(step); }

  std::string GetMethod(const Value& config) const;
  std::string GetUrl(const Value& config) const;
  Record GetHeaders(const Value& config) const;
  Value HandleTransformRequest(const Value& config, const Value& request) const;
  Value HandleTransformResponse(const Value& config, const Value& response) const;

  PromisePtr Request(const Value& config);
  // These write method, address and data into a script's configuration.
  PromisePtr Get(const std::string& url, const Value& config = {});
  PromisePtr Post(const std::string& url, const Value& data, const Value& config = {});
  PromisePtr Put(const std::string& url, const Value& data, const Value& config = {});
  PromisePtr Delete(const std::string& url, const Value& config = {});

  void Trace(const Visitor& visit) override { visit(config_); }

 private:
  std::shared_ptr<Http> Self() { return std::static_pointer_cast<Http>(shared_from_this()); }
  /// The request's, else the client's.
  Value Setting(const Value& config, std::string_view name) const;
  Value Transform(const Value& config, std::string_view name, const Value& record) const;
  PromisePtr RequestWith(const Value& config, const Record& fields);
  void Send(const Value& config, const PromisePtr& promise);

  Value config_;
  std::function<void(net::HttpRequest&)> lastStep_;
};

}  // namespace tovimar::ruz::ui
