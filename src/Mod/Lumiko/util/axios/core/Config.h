#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace tovimar::lumiko::axios {

/// One request's configuration, as the caller, the instance's defaults and the request
/// interceptors fill it. An unset member takes the default's; a set one replaces it whole.
struct RequestConfig {
  /// Any case; sent upper-cased, "GET" when neither this nor the defaults give one.
  std::optional<std::string> method;
  /// A path under `baseUrl`, or a whole address.
  std::string url;
  /// Percent-encoded onto the address, after "&" when it holds a query already.
  std::optional<Record> query;
  /// The body; none when nil.
  Value data;
  std::optional<Record> headers;
  /// Put in front of `url` as it is, no slash added or taken away.
  std::optional<std::string> baseUrl;
  /// Stands for `query` when that is unset.
  std::optional<Record> params;
  /// The body as it is sent; `data` moves here.
  Value form;
  /// A JSON body and a decoded answer; otherwise a form body and the answer as text.
  std::optional<bool> json;
  /// For the whole exchange; none leaves only the HTTP client's stall limit.
  std::optional<std::chrono::milliseconds> timeout;
  /// A request that no one's press started: its failure is not told to the user.
  bool quiet = false;
};

struct Response {
  /// 0 when no answer came.
  int status = 0;
  /// The answer's header fields.
  Record headers;
  /// The decoded answer: for the education service a record of `code`, `message` and `data`.
  Value data;
  /// This request's configuration as the interceptors left it.
  RequestConfig config;

  bool Succeeded() const { return status >= 200 && status < 300; }
  /// Succeeded, and the service's `code`, where the body has one, is 200 too: the service may
  /// refuse with a success status.
  bool Accepted() const {
    const Value& code = data["code"];
    return Succeeded() && (code.IsNil() || code.ToInteger() == 200);
  }
  /// Status 200 and the service's `code` 200, which the body must have.
  bool Confirmed() const { return status == 200 && data["code"].ToInteger() == 200; }
};

/// Why a promise was rejected: an answer outside 200 to 299, or an error of a step before it.
struct Rejection {
  Response response;
  /// Empty when `response` is the reason.
  std::string error;
};

}  // namespace tovimar::lumiko::axios
