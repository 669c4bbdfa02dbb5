/*
 * Turns calls about users into HTTP requests and waits for the answer or hands it to a callback.
 * The three user calls go through Get, which adds the version path, to HttpRequest, which
 * completes the address, authorizes the request and sends it. DefineApi stands apart and hands
 * request descriptions to the host's wrapper.
 */
#include "Mod/DivivurOravEroruvAra/App/Api/WevoraApi.h"

#include "engine/data/Url.h"
#include "engine/runtime/State.h"
#include "host/online/PlatformUrl.h"
#include "host/online/UserRecord.h"

namespace tovimar::ruz {
namespace WevoraApi {
namespace {

constexpr int kWorldProject = 1;
constexpr int kUserObject = 0;

std::optional<Answer> Get(const std::string& path, Record qs, Callback callback) {
  return HttpRequest({{.url = "/core/v0" + path}, std::move(qs)}, std::move(callback));
}

}  // namespace

std::string GetBaseUrl() {
  return GetEnvironment().Setting("multiplayer_api_url", host::PlatformUrl());
}

std::optional<std::string> GetToken() { return Use<host::UserRecord>().wevoratoken; }

std::optional<Answer> HttpRequest(Request request, Callback callback) {
  if (!request.url.starts_with("http://") && !request.url.starts_with("https://")) {
    // A relative "/core/v0/projects" gets the base address put in front; an address with a scheme
    // stays whole.
    request.url = GetBaseUrl() + request.url;
  }
  request.url = url::WithQuery(request.url, request.qs);
  // Comes after the address is complete, because it is given both that address and the base one.
  host::wevora::Authorize(request.headers, request.url, GetBaseUrl());

  // Copies the json flag, since the request itself has been moved away by the time an answer is
  // read.
  const auto read = [json = request.json](const net::HttpResponse& response) {
    return Answer{response.status, response.headers, json ? response.Data() : response.body};
  };
  if (!callback) return read(net::FetchAndWait(std::move(request)));
  net::Fetch(std::move(request), [read, callback = std::move(callback)](const auto& response) {
    callback(read(response));
  });
  return std::nullopt;
}

std::optional<Answer> GetUserDetail(const std::string& username, Callback callback) {
  // The id becomes one segment of the path, so it is encoded; a slash in it would otherwise split
  // the path.
  const std::string id = host::wevora::UserIdForm({{"username", username}});
  return Get("/users/" + url::Encode(id) + "/detail", {}, std::move(callback));
}

// Makes one request for 1000 entries a page and asks for no further page.
std::optional<Answer> GetUserProjects(const Value& userId, Callback callback) {
  return Get("/projects",
             {{"userId", userId},
              {"type", kWorldProject},
              {"x-per-page", 1000},
              {"x-order", "updatedAt-desc"}},
             std::move(callback));
}

std::optional<Answer> IsFollow(const Value& userId, Callback callback) {
  return Get("/favorites/exist", {{"objectId", userId}, {"objectType", kUserObject}},
             std::move(callback));
}

}  // namespace WevoraApi

void DefineApi(const std::string& fullname, host::HttpWrapper::Api api) {
  host::HttpWrapper& wrapper = Use<host::HttpWrapper>();
  if (!api.prepFunc) {
    // Captures the name by copy, because the hook is called after this function's argument may be
    // gone.
    api.prepFunc = [&wrapper, fullname](Record& parameters) {
      return wrapper.DefaultPrepFunc(parameters, fullname);
    };
  }
  if (!api.postFunc) {
    api.postFunc = [&wrapper, fullname](const Record& parameters, WevoraApi::Answer& answer) {
      wrapper.DefaultPostFunc(parameters, answer, fullname);
    };
  }
  wrapper.Create(fullname, std::move(api));
}

}  // namespace tovimar::ruz
