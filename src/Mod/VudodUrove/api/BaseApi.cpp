#include "Mod/VudodUrove/api/BaseApi.h"

#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Json.h"
#include "zem_mod/GoogleAnalytics/LogCollector.h"

namespace tovimar::vudod {
namespace {

using HttpRequest::Method;

/// The one collector of the run.
struct FailureLog {
  analytics::LogCollector collector;
};

ReplyCallback ErrorCollect(Method method, std::string fullUrl, std::string_view path,
                           ReplyCallback done) {
  // The collector describes the run as it is at the first request, not at the first failure.
  Use<FailureLog>();
  return [title = fmt::format("API: {} {}", HttpRequest::ToString(method), path),
          fullUrl = std::move(fullUrl), done = std::move(done)](const Reply& reply) {
    if (!reply.Ok()) {
      Use<FailureLog>().collector.Collect(
          {.level = "vudodurove_api_error",
           .title = title,
           .body = fmt::format("httpstatus: {}, url: {}, content: {}", reply.status, fullUrl,
                               json::Encode(reply.data, {.indent = 2}))});
    }
    done(reply);
  };
}

Record GetHeaders(const BaseApi& gateway, const ApiRequest& request) {
  Record headers = request.headers;
  if (!gateway.sendsToken || request.notTokenRequest || headers.Contains("Authorization")) {
    return headers;
  }
  if (const auto token = Use<Store>().Get(keys::kToken)) {
    headers.Set("Authorization", "Bearer " + *token);
  }
  return headers;
}

void Send(const BaseApi& gateway, Method method, ApiRequest request, ReplyCallback done) {
  std::string url = (request.cdnState ? gateway.GetCdnApi() : gateway.GetApi()) + request.path;
  if (gateway.reportsFailures) done = ErrorCollect(method, url, request.path, std::move(done));
  HttpRequest::GetUrl(
      {.method = method,
       .url = std::move(url),
       .form = std::move(request.params),
       .headers = GetHeaders(gateway, request),
       .rawAnswer = request.rawAnswer,
       .noTryStatus = std::move(request.noTryStatus),
       .timeout = gateway.passesTimeout ? request.timeout : HttpRequest::kDefaultTimeout,
       .noShowLog = gateway.noShowLog},
      std::move(done));
}

}  // namespace

std::string BaseApi::GetApi() const { return Config::GetValue(base); }

std::string BaseApi::GetCdnApi() const { return Config::GetValue(cdnBase.value_or(base)); }

void BaseApi::Get(ApiRequest request, ReplyCallback done) const {
  Send(*this, Method::Get, std::move(request), std::move(done));
}

void BaseApi::Post(ApiRequest request, ReplyCallback done) const {
  Send(*this, Method::Post, std::move(request), std::move(done));
}

void BaseApi::Put(ApiRequest request, ReplyCallback done) const {
  Send(*this, Method::Put, std::move(request), std::move(done));
}

void BaseApi::Delete(ApiRequest request, ReplyCallback done) const {
  Send(*this, Method::Delete, std::move(request), std::move(done));
}

std::string Paging::Query() const {
  if (!xPerPage) return {};
  std::string query = fmt::format("?x-per-page={}", *xPerPage);
  return xPage ? fmt::format("{}&x-page={}", query, *xPage) : query;
}

}  // namespace tovimar::vudod
