/*
 * Sends HTTP requests built from layered settings. Both ways of sending pass through Prepare,
 * which merges the defaults, finishes the address, fills in what is missing and runs the request
 * interceptors; the result is then turned into an engine request. The answer becomes a Response
 * that carries its configuration, and the response interceptors run over it, directly when
 * blocking or as links of a promise chain otherwise. The verb methods only fill in a configuration
 * and hand it to Request.
 */
#include "Mod/Lumiko/util/axios/core/Axios.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"

namespace tovimar::lumiko::axios {
namespace {

constexpr char kTag[] = "axios";

// An absent optional leaves the earlier value alone, so one that is present but holds an empty
// record still replaces it.
template <typename T>
void Take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}

// Echo is on unless the setting is exactly "false"; an unset one counts as on.
bool ShowEcho() { return GetEnvironment().Setting("show_echo", "") != "false"; }

// Reads method and headers without a check, so it must come after Prepare has filled them.
void EchoRequest(const RequestConfig& config) {
  if (!ShowEcho()) return;
  std::string headers;
  for (const auto& [name, value] : *config.headers) {
    // Compared in lower case because header names ignore case, so "Authorization" is masked as
    // well.
    const bool secret = text::ToLower(name) == "authorization";
    headers += fmt::format(" {}: {};", name, secret ? "******" : value.ToString());
  }
  log::Debug(kTag, "{} {}{}", *config.method, config.url, headers);
}

void EchoAnswer(const Response& response) {
  if (ShowEcho()) log::Debug(kTag, "{} {}", response.status, response.config.url);
}

net::HttpRequest ToHttp(const RequestConfig& config) {
  net::HttpRequest request{.method = *config.method,
                           .url = config.url,
                           .headers = net::ToHeaders(*config.headers),
                           .timeout = config.timeout};
  // A nil form sends no body. The json flag must be set by now.
  if (!config.form.IsNil()) SetBody(request, config.form, *config.json);
  return request;
}

Response ToResponse(const net::HttpResponse& answer, RequestConfig config) {
  Record headers;
  for (const auto& [name, value] : answer.headers) headers.Set(name, value);
  // With json off, the body text is passed on untouched.
  Value data = *config.json ? answer.Data() : Value(answer.body);
  return {.status = answer.status,
          .headers = std::move(headers),
          .data = std::move(data),
          .config = std::move(config)};
}

// A null method leaves the choice to the configuration, then to the defaults, then to the GET that
// Prepare falls back on.
Promise WithVerb(const Axios& axios, RequestConfig config, std::string url, const char* method) {
  config.url = std::move(url);
  if (method) config.method = method;
  return axios.Request(std::move(config));
}

}  // namespace

void SetBody(net::HttpRequest& request, const Value& body, bool json) {
  // Tested first, so with json set even a text body goes through SetJson instead of being sent as
  // it stands.
  if (json) {
    request.SetJson(body);
  } else if (const std::string* raw = body.AsString()) {
    request.body = *raw;
  } else {
    request.SetForm(body.Fields());
  }
}

// Members are replaced whole, not combined: default headers with A and request headers with B
// leave only B.
RequestConfig Axios::MergeConfig(const RequestConfig& config) const {
  RequestConfig merged = defaults_;
  Take(merged.method, config.method);
  if (!config.url.empty()) merged.url = config.url;
  Take(merged.query, config.query);
  if (!config.data.IsNil()) merged.data = config.data;
  Take(merged.headers, config.headers);
  Take(merged.baseUrl, config.baseUrl);
  Take(merged.params, config.params);
  if (!config.form.IsNil()) merged.form = config.form;
  Take(merged.json, config.json);
  Take(merged.timeout, config.timeout);
  // Either side can turn quiet on, so a request cannot undo a quiet default.
  merged.quiet = merged.quiet || config.quiet;
  return merged;
}

RequestConfig Axios::Prepare(RequestConfig given) const {
  RequestConfig config = MergeConfig(given);
  // Plain joining with no slash added: "/api" and "/list" give "/api/list".
  if (config.baseUrl) config.url = *config.baseUrl + config.url;
  config.method = text::ToUpper(config.method.value_or("GET"));
  // Query wins over params, and both are cleared once the address holds the fields. Params given
  // beside a query are therefore dropped.
  if (auto& fields = config.query ? config.query : config.params) {
    config.url = url::WithQuery(config.url, *fields);
    config.query.reset();
    config.params.reset();
  }
  // Data takes the place of a form that was also given, so later steps look at form alone.
  if (!config.data.IsNil()) config.form = std::exchange(config.data, {});
  if (!config.json) config.json = true;
  if (!config.headers) config.headers.emplace();
  // Interceptors see the full address and the filled-in members. They must leave method, headers
  // and json set, because the code after them reads these without a check.
  interceptors_.request.ForEach([&](const auto& entry) {
    if (entry.fulfilled) config = entry.fulfilled(std::move(config));
  });
  EchoRequest(config);
  if (!exchangeTag_.empty()) {
    log::Info(exchangeTag_, "### request config ### {} {}", *config.method, config.url);
  }
  return config;
}

Response Axios::RequestAndWait(RequestConfig given) const {
  RequestConfig config = Prepare(std::move(given));
  // The request is built before the configuration is moved into the response.
  const net::HttpResponse answer = net::FetchAndWait(ToHttp(config));
  Response response = ToResponse(answer, std::move(config));
  EchoAnswer(response);
  if (!exchangeTag_.empty()) {
    log::Info(exchangeTag_, "### sync request response ### {}", response.status);
  }
  // The rejected slots are not used here: a 404 passes through the fulfilled ones, so these must
  // check the status themselves.
  interceptors_.response.ForEach([&](const auto& entry) {
    if (entry.fulfilled) response = entry.fulfilled(std::move(response));
  });
  return response;
}

Promise Axios::Request(RequestConfig given) const {
  // The executor runs inside the constructor, so capturing by reference is sound. A standard
  // exception from Prepare, such as one thrown by an interceptor, becomes a rejection.
  Promise promise([&](const Promise::Resolve& resolve, const Promise::Reject& reject) {
    RequestConfig config = Prepare(std::move(given));
    net::HttpRequest request = ToHttp(config);
    // Configuration and tag travel with the callback, so the answer does not need this object to
    // exist still.
    net::Fetch(std::move(request), [config = std::move(config), resolve, reject,
                                    tag = exchangeTag_](const net::HttpResponse& answer) {
      Response response = ToResponse(answer, config);
      EchoAnswer(response);
      if (!tag.empty()) log::Info(tag, "### async request response ### {}", response.status);
      // 204 resolves; 404 rejects but keeps the response for the handlers.
      if (response.Succeeded()) return resolve(std::move(response));
      reject(Rejection{.response = std::move(response)});
    });
  });
  interceptors_.response.ForEach([&](const auto& entry) {
    // Each interceptor wraps the promise made so far and is copied into its link, so interceptors
    // added later do not touch this request. A rejected handler returns another Rejection and so
    // cannot turn failure into success.
    promise = promise.Next([entry](const Settlement& outcome) -> Settlement {
      if (const Response* response = std::get_if<Response>(&outcome)) {
        return entry.fulfilled ? entry.fulfilled(*response) : *response;
      }
      const Rejection& rejection = std::get<Rejection>(outcome);
      return entry.rejected ? entry.rejected(rejection) : rejection;
    });
  });
  return promise;
}

Promise Axios::Get(std::string url, std::optional<Record> query, RequestConfig config) const {
  // Overwrites the configuration's own query even when the argument is left out; the merge then
  // falls back on the defaults' query.
  config.query = std::move(query);
  return WithVerb(*this, std::move(config), std::move(url), nullptr);
}

Promise Axios::Delete(std::string url, std::optional<Record> query, RequestConfig config) const {
  config.query = std::move(query);
  return WithVerb(*this, std::move(config), std::move(url), "DELETE");
}

Promise Axios::Head(std::string url, std::optional<Record> query, RequestConfig config) const {
  config.query = std::move(query);
  return WithVerb(*this, std::move(config), std::move(url), "HEAD");
}

Promise Axios::Options(std::string url, std::optional<Record> query, RequestConfig config) const {
  config.query = std::move(query);
  return WithVerb(*this, std::move(config), std::move(url), "OPTIONS");
}

Promise Axios::Post(std::string url, Value data, RequestConfig config) const {
  config.data = std::move(data);
  // Overrides a json flag that the caller turned off.
  config.json = true;
  return WithVerb(*this, std::move(config), std::move(url), "POST");
}

// Unlike Post, this and Patch leave json to the configuration, then the defaults, then true, so
// they can send forms.
Promise Axios::Put(std::string url, Value data, RequestConfig config) const {
  config.data = std::move(data);
  return WithVerb(*this, std::move(config), std::move(url), "PUT");
}

Promise Axios::Patch(std::string url, Value data, RequestConfig config) const {
  // Nil data counts as not given, so data or a form from the defaults is still sent.
  config.data = std::move(data);
  return WithVerb(*this, std::move(config), std::move(url), "PATCH");
}

}  // namespace tovimar::lumiko::axios
