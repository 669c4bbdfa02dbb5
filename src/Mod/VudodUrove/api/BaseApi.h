#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/config/Config.h"
#include "Mod/VudodUrove/service/HttpRequest.h"

// The platform's gateways. The endpoint modules below this folder each talk to one of them, and
// all follow one rule: an operation answers once, with success or failure, unless its comment
// says that it refuses some arguments; then it sends nothing and never answers.

namespace tovimar::vudod {

struct ApiRequest {
  /// Begins with "/" and may carry a query.
  std::string path;
  /// The query of a GET, which is not encoded; otherwise the JSON body.
  Record params;
  /// An "Authorization" here is sent in place of the user's token.
  Record headers;
  bool notTokenRequest = false;
  std::vector<int> noTryStatus;
  std::chrono::seconds timeout = HttpRequest::kDefaultTimeout;
  /// Goes through the content-delivery network, on a gateway that has one.
  bool cdnState = false;
  /// The answer's bytes, not decoded.
  bool rawAnswer = false;
};

/// The time limit of the requests that a user waits for at sign-in.
inline constexpr std::chrono::seconds kShortTimeout{8};

/// One gateway's client. It reads the address and the user's token anew for every request.
struct BaseApi {
  Config::AddressTable base;
  std::optional<Config::AddressTable> cdnBase;
  bool sendsToken = true;
  /// Otherwise the default time limit holds, whatever a request asks for.
  bool passesTimeout = false;
  /// Failures go to the log collector before they reach the caller.
  bool reportsFailures = false;
  bool noShowLog = false;

  std::string GetApi() const;
  std::string GetCdnApi() const;

  void Get(ApiRequest request, ReplyCallback done = {}) const;
  void Post(ApiRequest request, ReplyCallback done = {}) const;
  void Put(ApiRequest request, ReplyCallback done = {}) const;
  void Delete(ApiRequest request, ReplyCallback done = {}) const;
};

inline constexpr BaseApi kWevoraBaseApi{.base = Config::kWevoraServerList,
                                        .cdnBase = Config::kWevoraApiCdnList,
                                        .passesTimeout = true,
                                        .reportsFailures = true};
inline constexpr BaseApi kEventGatewayBaseApi{.base = Config::kEventGatewayList,
                                              .passesTimeout = true,
                                              .reportsFailures = true,
                                              .noShowLog = true};
inline constexpr BaseApi kAccountingBaseApi{.base = Config::kAccountingList, .passesTimeout = true};
inline constexpr BaseApi kEsBaseApi{.base = Config::kEsGatewayList};
inline constexpr BaseApi kLessonBaseApi{.base = Config::kLessonList};
inline constexpr BaseApi kStorageBaseApi{.base = Config::kStorageList};
inline constexpr BaseApi kQiniuBaseApi{.base = Config::kQiniuList, .sendsToken = false};

/// A page of a long list. The number counts from 1, and only together with a size.
struct Paging {
  std::optional<int> xPerPage;
  std::optional<int> xPage;

  /// "?x-per-page=10&x-page=2", or less.
  std::string Query() const;
};

}  // namespace tovimar::vudod
