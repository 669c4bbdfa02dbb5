/*
 * Gives the calls of api::BaseApi one address base and one set of headers. Get, Post, Put and
 * Delete go through Send, which joins base and path, completes the headers, wraps the error
 * callback and returns the lower call's bool. PostFields repeats those steps itself, since its
 * body is a ready string and it takes no status list. The token is read from the Store at each
 * call, so a request carries the one stored when it is made.
 */
#include "Mod/Lumiko/api/Lumiko/BaseApi.h"

#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko::LumikoBaseApi {
namespace {

/// The path under the API base, the headers completed, the error callback as ErrorCollect makes
/// it.
template <typename Verb, typename Params>
bool Send(Verb verb, std::string_view method, const std::string& url, Params params, Record headers,
          ReplyCallback success, ReplyCallback error, std::vector<int> noTryStatus) {
  // Plain joining adds no slash, so `url` must bring its own, as in "/users/login". With no
  // default server the address is the bare path.
  const std::string full = GetApi() + url;
  return verb(full, std::move(params), GetHeaders(std::move(headers)), std::move(success),
              ErrorCollect(method, full, std::move(error)), std::move(noTryStatus));
}

}  // namespace

std::string GetApi() { return config::DefaultServer().value_or(""); }

Record GetHeaders(Record headers) {
  // Without a stored token the request still goes out, just without `Authorization`.
  const std::optional<std::string> token = Use<Store>().Get(keys::kUserToken).ToText();
  // Only an exact true holds the token back. An `Authorization` from the caller is kept even then.
  if (headers["notTokenRequest"] != Value(true) && token && !headers.Contains("Authorization")) {
    headers.Set("Authorization", "Bearer " + *token);
  }
  if (!headers.Contains("Accept")) headers.Set("Accept", "application/json");
  // The flag is a note to this function, so it must go after the check above and before sending.
  headers.Erase("notTokenRequest");
  return headers;
}

ReplyCallback ErrorCollect(std::string_view, std::string_view, ReplyCallback error) {
  // The wrapper can be called even when the caller gave no error callback.
  return [error = std::move(error)](const Reply& reply) {
    if (error) error(reply);
  };
}

bool Get(const std::string& url, Record params, Record headers, ReplyCallback success,
         ReplyCallback error, std::vector<int> noTryStatus) {
  return Send(api::BaseApi::Get, "GET", url, std::move(params), std::move(headers),
              std::move(success), std::move(error), std::move(noTryStatus));
}

bool Post(const std::string& url, Value params, Record headers, ReplyCallback success,
          ReplyCallback error, std::vector<int> noTryStatus) {
  return Send(api::BaseApi::Post, "Post", url, std::move(params), std::move(headers),
              std::move(success), std::move(error), std::move(noTryStatus));
}

bool Put(const std::string& url, Value params, Record headers, ReplyCallback success,
         ReplyCallback error, std::vector<int> noTryStatus) {
  return Send(api::BaseApi::Put, "Put", url, std::move(params), std::move(headers),
              std::move(success), std::move(error), std::move(noTryStatus));
}

bool Delete(const std::string& url, Value params, Record headers, ReplyCallback success,
            ReplyCallback error, std::vector<int> noTryStatus) {
  return Send(api::BaseApi::Delete, "Delete", url, std::move(params), std::move(headers),
              std::move(success), std::move(error), std::move(noTryStatus));
}

void PostFields(const std::string& url, Record headers, std::string content, ReplyCallback success,
                ReplyCallback error) {
  const std::string full = GetApi() + url;
  api::BaseApi::PostFields(full, GetHeaders(std::move(headers)), std::move(content),
                           std::move(success), ErrorCollect("Post", full, std::move(error)));
}

}  // namespace tovimar::lumiko::LumikoBaseApi
