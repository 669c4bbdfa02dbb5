#pragma once

#include <optional>
#include <string>

#include "engine/net/HttpClient.h"
#include "host/online/HttpWrapper.h"

namespace tovimar::ruz {

/// Requests to the platform's core API in the signed-in user's name. With a callback a request runs
/// in the background and gives nothing; without one it blocks and gives the answer.
namespace WevoraApi {

using Answer = host::wevora::Answer;
using Callback = std::function<void(const Answer&)>;

struct Request : net::HttpRequest {
  Record qs;
  /// False leaves the answer as text.
  bool json = true;
};

/// The setting `multiplayer_api_url`; by default the platform's address.
std::string GetBaseUrl();
std::optional<std::string> GetToken();

/// A relative `url` is taken from the base address, the only one that gets the token.
std::optional<Answer> HttpRequest(Request request, Callback callback = {});

std::optional<Answer> GetUserDetail(const std::string& username, Callback callback = {});
/// Their worlds, the latest first.
std::optional<Answer> GetUserProjects(const Value& userId, Callback callback = {});
std::optional<Answer> IsFollow(const Value& userId, Callback callback = {});

}  // namespace WevoraApi

/// Registers a request with the host's HttpWrapper; a missing hook becomes the wrapper's own.
void DefineApi(const std::string& fullname, host::HttpWrapper::Api api);

}  // namespace tovimar::ruz
