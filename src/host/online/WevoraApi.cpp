#include "host/online/WevoraApi.h"

#include "engine/core/Text.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/State.h"
#include "host/online/PlatformUrl.h"
#include "host/online/UserRecord.h"

namespace tovimar::host::wevora {

void Operation::operator()(Record parameters, std::function<void(const Answer&)> done) const {
  std::string route(path);
  if (text::Contains(route, "{id}")) {
    route = text::ReplaceAll(route, "{id}", url::Encode(parameters.Erase("id").TextOr()));
  }

  net::HttpRequest request{.method = std::string(method),
                           .url = PlatformUrl() + "/core/v0" + route};
  if (method == "GET") {
    request.url = url::WithQuery(request.url, parameters);
  } else {
    request.SetJson(parameters);
  }
  if (const auto& token = Use<UserRecord>().wevoratoken) {
    request.headers["Authorization"] = "Bearer " + *token;
  }
  net::Fetch(std::move(request), [done = std::move(done)](const net::HttpResponse& response) {
    done({response.status, response.headers, response.Data()});
  });
}

void Authorize(net::Headers& headers, std::string_view address, std::string_view baseUrl) {
  const auto& token = Use<UserRecord>().wevoratoken;
  const auto target = url::Parse(address);
  const auto base = url::Parse(baseUrl);
  if (token && target && base && target->SameOrigin(*base)) {
    headers["Authorization"] = "Bearer " + *token;
  }
}

std::string UserIdForm(const Record& user) { return "wv" + base64::Encode(json::Encode(user)); }

}  // namespace tovimar::host::wevora
