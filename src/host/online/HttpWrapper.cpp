/*
 * Sends calls by name: an API's settings and the caller's parameters are joined, a prepare step
 * may answer at once, and otherwise the response passes through a finishing step to the caller.
 * The two default steps form a cache of successful answers.
 */
#include "host/online/HttpWrapper.h"

#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/State.h"
#include "host/online/PlatformUrl.h"
#include "host/online/UserRecord.h"

namespace tovimar::host {
namespace {

// The user is part of the key, so one user's answers are not given to another. Sorted keys make
// the order of parameters irrelevant.
std::string CacheKey(const Record& parameters, std::string_view fullname) {
  return json::Encode(List{fullname, Use<UserRecord>().wevoraUsername, parameters},
                      {.sortKeys = true});
}

}  // namespace

bool HttpWrapper::Call(std::string_view fullname, const Record& parameters,
                       std::function<void(const Answer&)> done) {
  const auto found = apis_.find(fullname);
  if (found == apis_.end()) return false;
  const Api api = found->second;
  Record fields = api.configs;
  fields.Merge(parameters);
  if (const auto ready = api.prepFunc ? api.prepFunc(fields) : std::nullopt) {
    // Here done runs before Call returns, and no request is sent.
    done(*ready);
    return true;
  }

  net::HttpRequest request{.method = api.method, .url = api.url};
  if (api.method == "GET") {
    request.url = url::WithQuery(api.url, fields);
  } else {
    request.SetJson(fields);
  }
  if (api.tokenRequired) wevora::Authorize(request.headers, request.url, PlatformUrl());
  net::Fetch(std::move(request), [api, fields, done](const net::HttpResponse& response) {
    Answer answer{response.status, response.headers, response.Data()};
    if (api.postFunc) api.postFunc(fields, answer);
    done(answer);
  });
  return true;
}

std::optional<wevora::Answer> HttpWrapper::DefaultPrepFunc(Record& parameters,
                                                           std::string_view fullname) const {
  // Removed even when false, so it is neither sent nor part of the key, and DefaultPostFunc
  // arrives at the same key from the same fields.
  if (!parameters.Erase("cached").IsTruthy()) return std::nullopt;
  const auto found = cache_.find(CacheKey(parameters, fullname));
  return found == cache_.end() ? std::nullopt : std::optional(found->second);
}

void HttpWrapper::DefaultPostFunc(const Record& parameters, const Answer& answer,
                                  std::string_view fullname) {
  // Stored whether or not the caller asked for caching, so a later call with "cached" can use it.
  if (answer.IsSuccess()) cache_[CacheKey(parameters, fullname)] = answer;
}

}  // namespace tovimar::host
