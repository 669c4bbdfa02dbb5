#include "Mod/Lumiko/api/BaseApi.h"

#include "Mod/Lumiko/config/Config.h"

namespace tovimar::lumiko::api::BaseApi {

namespace HttpRequest = service::HttpRequest;

std::string GetEnv() { return config::GetEnv(); }

bool Get(std::string url, Record params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus) {
  return HttpRequest::Get(std::move(url), std::move(params), std::move(headers), std::move(success),
                          std::move(error), std::move(noTryStatus));
}

bool Post(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
          std::vector<int> noTryStatus) {
  return HttpRequest::Post(std::move(url), std::move(params), std::move(headers),
                           std::move(success), std::move(error), std::move(noTryStatus));
}

bool Put(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus) {
  return HttpRequest::Put(std::move(url), std::move(params), std::move(headers), std::move(success),
                          std::move(error), std::move(noTryStatus));
}

bool Delete(std::string url, Value params, Record headers, ReplyCallback success,
            ReplyCallback error, std::vector<int> noTryStatus) {
  return HttpRequest::Delete(std::move(url), std::move(params), std::move(headers),
                             std::move(success), std::move(error), std::move(noTryStatus));
}

void PostFields(std::string url, Record headers, std::string content, ReplyCallback success,
                ReplyCallback error) {
  HttpRequest::PostFields(std::move(url), std::move(headers), std::move(content),
                          std::move(success), std::move(error));
}

}  // namespace tovimar::lumiko::api::BaseApi
