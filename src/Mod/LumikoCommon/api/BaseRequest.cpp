#include "Mod/LumikoCommon/api/BaseRequest.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/LumikoCommon/config/Config.h"
#include "engine/runtime/State.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko_common::api {
namespace {

RequestConfig AddHeaders(RequestConfig config) {
  Record& headers = *config.headers;
  const std::string token = Use<host::UserRecord>().lumikoToken.value_or("");
  if (!token.empty() && !headers.Contains("Authorization") &&
      lumiko::api::IsServiceAddress(config.url)) {
    headers.Set("Authorization", "Bearer " + token);
  }
  headers.Set("Accept", "application/json");
  headers.Set("User-Agent", lumiko::api::UserAgent());
  return config;
}

}  // namespace

BaseRequest::BaseRequest() : Axios({.baseUrl = config::DefaultLumikoServer().value_or("")}) {
  LogExchanges("LumikoCommon");
  GetInterceptors().request.Use(AddHeaders);
  GetInterceptors().response.Use([](Response response) { return response; },
                                 [](Rejection rejection) { return rejection; });
}

}  // namespace tovimar::lumiko_common::api
