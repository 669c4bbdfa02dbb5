#include "Mod/Lumiko/api/Lumiko/BaseApi.h"

#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko::LumikoBaseApi {

std::string GetApi() { return config::DefaultServer().value_or(""); }

Record GetHeaders(Record headers) {
  const std::optional<std::string> token = Use<Store>().Get(keys::kUserToken).ToText();
  if (headers["notTokenRequest"] != Value(true) && token && !headers.Contains("Authorization")) {
    headers.Set("Authorization", "Bearer " + *token);
  }
  if (!headers.Contains("Accept")) headers.Set("Accept", "application/json");
  headers.Erase("notTokenRequest");
  return headers;
}

ReplyCallback ErrorCollect(std::string_view, std::string_view, ReplyCallback error) {
  return [error = std::move(error)](const Reply& reply) {
    if (error) error(reply);
  };
}

bool Get(const std::string& url, Record params, Record headers, ReplyCallback success,
         ReplyCallback error, std::vector<int> noTryStatus) {
  const std::string full = GetApi() + url;
  return api::BaseApi::Get(full, std::move(params), GetHeaders(std::move(headers)),
                           std::move(success), ErrorCollect("GET", full, std::move(error)),
                           std::move(noTryStatus));
}

bool Post(const std::string& url, Value params, Record headers, ReplyCallback success,
          ReplyCallback error, std::vector<int> noTryStatus) {
  const std::string full = GetApi() + url;
  return api::BaseApi::Post(full, std::move(params), GetHeaders(std::move(headers)),
                            std::move(success), ErrorCollect("Post", full, std::move(error)),
                            std::move(noTryStatus));
}

bool Put(const std::string& url, Value params, Record headers, ReplyCallback success,
         ReplyCallback error, std::vector<int> noTryStatus) {
  const std::string full = GetApi() + url;
  return api::BaseApi::Put(full, std::move(params), GetHeaders(std::move(headers)),
                           std::move(success), ErrorCollect("Put", full, std::move(error)),
                           std::move(noTryStatus));
}

bool Delete(const std::string& url, Value params, Record headers, ReplyCallback success,
            ReplyCallback error, std::vector<int> noTryStatus) {
  const std::string full = GetApi() + url;
  return api::BaseApi::Delete(full, std::move(params), GetHeaders(std::move(headers)),
                              std::move(success), ErrorCollect("Delete", full, std::move(error)),
                              std::move(noTryStatus));
}

void PostFields(const std::string& url, Record headers, std::string content, ReplyCallback success,
                ReplyCallback error) {
  const std::string full = GetApi() + url;
  api::BaseApi::PostFields(full, GetHeaders(std::move(headers)), std::move(content),
                           std::move(success), ErrorCollect("Post", full, std::move(error)));
}

}  // namespace tovimar::lumiko::LumikoBaseApi
