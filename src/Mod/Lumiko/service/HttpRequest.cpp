/*
 * Sends HTTP requests for the education service and hands the replies to callbacks. Get, Post, Put
 * and Delete go through Verb to GetUrl, which repeats Try by way of the shared retry helper and
 * notes the outcome before the caller hears of it. PostFields takes a shorter way, with a ready
 * body and a single attempt.
 */
#include "Mod/Lumiko/service/HttpRequest.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/util/axios/core/Axios.h"
#include "common/http/Retry.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"

namespace tovimar::lumiko::service::HttpRequest {
namespace {

constexpr char kTag[] = "HttpRequest";

void LogAnswer(int status, std::string_view method, std::string_view url) {
  log::Debug(kTag, "Status Code: {}, Method: {}, URL: {}", status, method, url);
}

/// A caller that names the body's type sends it as it is.
bool UsesJson(const Request& request) {
  // Both spellings are tested because the names in the record are compared exactly. The result
  // also decides in Try whether the reply is given as parsed data or as plain text.
  return request.json && !request.headers.Contains("Content-Type") &&
         !request.headers.Contains("content-type");
}

// A GET carries its form in the query and has no body; for the other methods the form becomes the
// body and the URL stays as it is.
net::HttpRequest Build(const Request& request) {
  const bool json = UsesJson(request);
  net::HttpRequest built{
      .method = request.method,
      .url = request.method == "GET" ? WithQuery(request.url, request.form) : request.url,
      .headers = net::ToHeaders(request.headers)};
  // Set after the caller's headers, so it replaces a User-Agent given under this name.
  built.headers["User-Agent"] = api::UserAgent();
  if (request.method == "GET") return built;
  axios::SetBody(built, request.form.IsNil() ? Value(Record()) : request.form, json);
  return built;
}

void Try(const Request& request, const ReplyCallback& answer) {
  // The request is built anew for each attempt. The callback copies the method and URL, as the
  // reference to request need not last until the response.
  net::Fetch(Build(request), [answer, json = UsesJson(request), method = request.method,
                              url = request.url](const net::HttpResponse& response) {
    LogAnswer(response.status, method, url);
    answer({json ? response.Data() : Value(response.body), response.status});
  });
}

ReplyCallback Split(ReplyCallback success, ReplyCallback error) {
  return [success = std::move(success), error = std::move(error)](const Reply& reply) {
    // Only 200 counts as success; 201 or 204 goes to the error handler. Either handler may be
    // empty, and the reply is then dropped.
    const ReplyCallback& handler = reply.status == 200 ? success : error;
    if (handler) handler(reply);
  };
}

// False means that the URL was empty, and neither handler is called. True says only that the
// request was handed on, not that it succeeded.
bool Verb(std::string method, std::string url, Value params, Record headers, ReplyCallback success,
          ReplyCallback error, std::vector<int> noTryStatus) {
  if (url.empty()) return false;
  GetUrl({.method = std::move(method),
          .url = std::move(url),
          .headers = std::move(headers),
          .form = params.IsNil() ? Value(Record()) : std::move(params)},
         Split(std::move(success), std::move(error)), std::move(noTryStatus));
  return true;
}

}  // namespace

// Only strings and numbers are kept; booleans, nil and nested records are left out. With "/a?x=1"
// and the fields page = 2 and all = true the result is "/a?x=1&page=2". If nothing is kept, the
// URL comes back without a trailing joint.
std::string WithQuery(std::string_view url, const Value& form) {
  std::vector<std::string> pairs;
  for (const auto& [name, value] : form.Fields()) {
    if (!value.IsString() && !value.IsNumber()) continue;
    pairs.push_back(url::Encode(name) + '=' + url::Encode(value.ToString()));
  }
  if (pairs.empty()) return std::string(url);
  const char joint = text::Contains(url, "?") ? '&' : '?';
  return fmt::format("{}{}{}", url, joint, text::Join(pairs, "&"));
}

void GetUrl(Request request, ReplyCallback callback, std::vector<int> noTryStatus) {
  // Copied first, because the request is moved into the sending callback while the URL is still
  // needed for the outcome.
  std::string url = request.url;
  common::SendWithRetries(
      [request = std::move(request)](ReplyCallback answer) { Try(request, answer); },
      std::move(noTryStatus),
      [url = std::move(url), callback = std::move(callback),
       quiet = api::AskedByNoOne()](const Reply& reply) {
        api::NoteOutcome(reply.status, url, quiet);
        if (callback) callback(reply);
      });
}

bool Get(std::string url, Record params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus) {
  return Verb("GET", std::move(url), std::move(params), std::move(headers), std::move(success),
              std::move(error), std::move(noTryStatus));
}

bool Post(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
          std::vector<int> noTryStatus) {
  return Verb("POST", std::move(url), std::move(params), std::move(headers), std::move(success),
              std::move(error), std::move(noTryStatus));
}

bool Put(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus) {
  return Verb("PUT", std::move(url), std::move(params), std::move(headers), std::move(success),
              std::move(error), std::move(noTryStatus));
}

// The parameters travel in the body here too, not in the query.
bool Delete(std::string url, Value params, Record headers, ReplyCallback success,
            ReplyCallback error, std::vector<int> noTryStatus) {
  return Verb("DELETE", std::move(url), std::move(params), std::move(headers), std::move(success),
              std::move(error), std::move(noTryStatus));
}

// Sends content exactly as given, so the caller's headers have to name its type. Unlike the verbs
// above it does not retry or set the User-Agent, and the handlers get the response's Data whatever
// the type.
void PostFields(std::string url, Record headers, std::string content, ReplyCallback success,
                ReplyCallback error) {
  net::HttpRequest request{
      .method = "POST", .url = url, .headers = net::ToHeaders(headers), .body = std::move(content)};
  net::Fetch(std::move(request), [url, done = Split(std::move(success), std::move(error)),
                                  quiet = api::AskedByNoOne()](const net::HttpResponse& response) {
    LogAnswer(response.status, "POST", url);
    api::NoteOutcome(response.status, url, quiet);
    done({response.Data(), response.status});
  });
}

}  // namespace tovimar::lumiko::service::HttpRequest
