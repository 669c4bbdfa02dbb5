#include "Mod/Lumiko/api/BaseRequest.h"

#include <algorithm>

#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"
#include "host/online/ClientVersion.h"

namespace tovimar::lumiko::api {
namespace {

constexpr std::chrono::seconds kTimeLimit{15};

/// What the request interceptor does: the token unless one is given, then the fixed headers.
void AddHeaders(RequestConfig& config) {
  const std::string token = Store::LumikoToken();
  if (!token.empty() && !config.headers.Contains("Authorization")) {
    config.headers.Set("Authorization", "Bearer " + token);
  }
  config.headers.Set("Accept", "application/json");
  config.headers.Set("User-Agent", UserAgent());
}

net::HttpRequest Prepare(RequestConfig& config) {
  std::ranges::transform(config.method, config.method.begin(),
                         [](unsigned char c) { return std::toupper(c); });
  AddHeaders(config);
  net::HttpRequest request{
      .method = config.method,
      .url = url::WithQuery(config::DefaultServer().value_or("") + config.url, config.query),
      .timeout = kTimeLimit};
  for (const auto& [name, value] : config.headers) request.headers[name] = value.TextOr();
  if (!config.data.IsNil()) request.SetJson(config.data);
  log::Debug("BaseRequest", "{} {}", request.method, request.url);
  return request;
}

Response Answered(const net::HttpResponse& answer, RequestConfig config) {
  log::Debug("BaseRequest", "{} {}", answer.status, config.url);
  return {.status = answer.status, .data = answer.Data(), .config = std::move(config)};
}

}  // namespace

Response SendAndWait(RequestConfig config) {
  const net::HttpResponse answer = net::FetchAndWait(Prepare(config));
  return Answered(answer, std::move(config));
}

void Send(RequestConfig config, std::function<void(const Response&)> onAnswer) {
  net::HttpRequest request = Prepare(config);
  net::Fetch(std::move(request), [config = std::move(config),
                                  onAnswer = std::move(onAnswer)](const net::HttpResponse& answer) {
    const Response response = Answered(answer, config);
    if (onAnswer) onAnswer(response);
  });
}

std::string UserAgent() {
  return fmt::format("Brindlemoor;{};{};", host::ClientVersion(), GetEnvironment().platform);
}

}  // namespace tovimar::lumiko::api
