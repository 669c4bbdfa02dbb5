#pragma once

#include <functional>

#include "Mod/Lumiko/util/axios/Promise.h"
#include "Mod/Lumiko/util/axios/core/Config.h"
#include "Mod/Lumiko/util/axios/core/InterceptorManager.h"

namespace tovimar::net {
struct HttpRequest;
}  // namespace tovimar::net

namespace tovimar::lumiko::axios {

/// Gives the request its body: JSON when `json` is set, else a text as it stands or the form of
/// a record's fields. Both of the education client's request styles send their bodies so.
void SetBody(net::HttpRequest& request, const Value& body, bool json);

using RequestFulfilled = std::function<RequestConfig(RequestConfig)>;
/// Request interceptors are never rejected; the slot is kept for the shape of the list.
using RequestRejected = std::function<RequestConfig(RequestConfig)>;
using ResponseFulfilled = std::function<Response(Response)>;
using ResponseRejected = std::function<Rejection(Rejection)>;

/// An HTTP client with defaults and interceptors of its own. A request keeps no state here: all
/// that it needs travels in its configuration, which its response carries back. Nothing here
/// retries or shows anything.
class Axios {
 public:
  explicit Axios(RequestConfig defaults = {}) : defaults_(std::move(defaults)) {}

  struct Interceptors {
    InterceptorManager<RequestFulfilled, RequestRejected> request;
    InterceptorManager<ResponseFulfilled, ResponseRejected> response;
  };

  const RequestConfig& Defaults() const { return defaults_; }
  /// Writes each request's method and address and each answer's status at info level under
  /// this tag; empty writes nothing there. Headers and bodies are never written.
  void LogExchanges(std::string tag) { exchangeTag_ = std::move(tag); }
  Interceptors& GetInterceptors() { return interceptors_; }

  /// The defaults with every member that `config` sets put in place of theirs.
  RequestConfig MergeConfig(const RequestConfig& config) const;

  /// Resolved for statuses 200 to 299, rejected with the response otherwise (0 included).
  Promise Request(RequestConfig config) const;
  /// Blocks the current state: no timer or other answer runs until this one is in. The response
  /// interceptors see every status.
  Response RequestAndWait(RequestConfig config) const;

  // The verbs write into a copy of `config`, never into the caller's.

  Promise Get(std::string url, std::optional<Record> query = {}, RequestConfig config = {}) const;
  Promise Delete(std::string url, std::optional<Record> query = {},
                 RequestConfig config = {}) const;
  Promise Head(std::string url, std::optional<Record> query = {}, RequestConfig config = {}) const;
  Promise Options(std::string url, std::optional<Record> query = {},
                  RequestConfig config = {}) const;
  /// Always JSON.
  Promise Post(std::string url, Value data = {}, RequestConfig config = {}) const;
  Promise Put(std::string url, Value data = {}, RequestConfig config = {}) const;
  Promise Patch(std::string url, Value data = {}, RequestConfig config = {}) const;

 private:
  RequestConfig Prepare(RequestConfig config) const;

  RequestConfig defaults_;
  Interceptors interceptors_;
  std::string exchangeTag_;
};

/// A new instance with those defaults and no interceptors.
inline Axios Create(RequestConfig instanceConfig = {}) { return Axios(std::move(instanceConfig)); }

}  // namespace tovimar::lumiko::axios
