#include "Mod/VudodUrove/service/HttpRequest.h"

#include <array>

#include "common/http/Retry.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Json.h"
#include "engine/data/Pattern.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Time.h"

namespace tovimar::vudod::HttpRequest {
namespace {

constexpr std::string_view kLogTag = "HttpRequest";
constexpr std::string_view kMask = "******";

std::string UrlWithQuery(const Request& request) {
  if (request.method != Method::Get) return request.url;
  std::vector<std::string> pieces;
  for (const auto& [name, value] : request.form) {
    if (value.IsString() || value.IsNumber() || value.IsBool()) {
      pieces.push_back(name + '=' + value.ToString());
    }
  }
  return pieces.empty() ? request.url : request.url + '?' + text::Join(pieces, "&");
}

net::HttpRequest Build(const Request& request) {
  net::HttpRequest built{.method = std::string(ToString(request.method)),
                         .url = UrlWithQuery(request),
                         .headers = net::ToHeaders(request.headers)};
  if (request.method == Method::Get) return built;
  request.json ? built.SetJson(request.form) : built.SetForm(request.form);
  return built;
}

std::string MaskUrl(std::string_view url) {
  static const Pattern kAccessToken("([?&]access_token=)[^&#]*");
  return kAccessToken.Replace(url, fmt::format("%1{}", kMask));
}

Record MaskValues(const Record& fields) {
  Record masked;
  for (const auto& field : fields) masked.Set(field.first, kMask);
  return masked;
}

void LogAnswer(const Request& request, int status, bool missed) {
  const Record params{{"method", ToString(request.method)},
                      {"url", MaskUrl(request.url)},
                      {"json", request.json},
                      {"headers", MaskValues(request.headers)},
                      {"form", MaskValues(request.form)}};
  log::Debug(kLogTag, "{}Status Code: {}, Method: {}, URL: {}, Params: {}",
             missed ? "Connection timeout, " : "", status, ToString(request.method),
             MaskUrl(UrlWithQuery(request)), json::Encode(params, {.indent = 2}));
}

void Try(const Request& request, ReplyCallback answer) {
  net::Fetch(Build(request), [request, answer = std::move(answer),
                              start = UnixTime()](const net::HttpResponse& response) {
    const bool missed = response.status == 0 || UnixTime() - start >= request.timeout.count();
    if (!request.noShowLog) LogAnswer(request, response.status, missed);
    if (missed) return answer({});
    const bool asBytes = !request.json || (request.rawAnswer && response.status == 200);
    answer({asBytes ? Value(response.body) : response.Data(), response.status});
  });
}

net::FormPart ToPart(const Field& field) {
  if (!field.filename) return {.name = field.name, .content = field.value};
  return {.name = "file",
          .content = field.value,
          .filename = field.filename,
          .headers = {{"Content-Type", "application/octet-stream"},
                      {"Content-Transfer-Encoding", "binary"}}};
}

/// The boundary is a constant, unless a value holds it.
void SetMultipartBody(net::HttpRequest& request, std::span<const net::FormPart> parts) {
  for (std::string digest = digest::Md5("");; digest = digest::Md5(digest)) {
    const std::string boundary = "WebKitFormBoundary" + digest;
    if (auto body = net::EncodeMultipart(parts, boundary)) {
      request.body = *std::move(body);
      request.headers["Content-Type"] = "multipart/form-data; boundary=" + boundary;
      request.headers["Content-Length"] = std::to_string(request.body.size());
      return;
    }
  }
}

}  // namespace

std::string_view ToString(Method method) {
  constexpr std::array<std::string_view, 4> kNames = {"GET", "POST", "PUT", "DELETE"};
  return kNames.at(static_cast<std::size_t>(method));
}

void GetUrl(Request request, ReplyCallback done) {
  std::vector<int> noTryStatus = request.noTryStatus;
  noTryStatus.push_back(0);
  common::SendWithRetries(
      [request = std::move(request)](ReplyCallback answer) { Try(request, std::move(answer)); },
      std::move(noTryStatus), std::move(done));
}

void PostFields(std::string url, std::span<const Field> fields, const Record& headers,
                ReplyCallback done, std::optional<std::chrono::seconds> timeout) {
  std::vector<net::FormPart> parts;
  for (const Field& field : fields) parts.push_back(ToPart(field));

  net::HttpRequest request{
      .method = "POST", .url = url, .headers = net::ToHeaders(headers), .timeout = timeout};
  request.headers["User-Agent"] = "tovimar";
  request.headers["Accept"] = "*/*";
  request.headers["Cache-Control"] = "no-cache";
  request.headers["Connection"] = "keep-alive";
  SetMultipartBody(request, parts);

  net::Fetch(std::move(request), [url = std::move(url),
                                  done = std::move(done)](const net::HttpResponse& response) {
    log::Debug(kLogTag, "Status Code: {}, Method: POST, URL: {}", response.status, MaskUrl(url));
    done({response.Data(), response.status});
  });
}

}  // namespace tovimar::vudod::HttpRequest
