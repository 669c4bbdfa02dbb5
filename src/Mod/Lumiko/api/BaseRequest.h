#pragma once

#include <functional>
#include <string>

#include "engine/core/Value.h"

// The education service's request object. Every request goes to the current environment's API
// base, carries the signed-in user's token, "Accept: application/json" and the client's
// User-Agent, and is answered with the service's `{code, message, data}` record. Nothing here
// retries or shows anything.

namespace tovimar::lumiko::api {

struct RequestConfig {
  /// Upper-cased before it is sent.
  std::string method = "GET";
  /// A path under the API base.
  std::string url;
  /// Percent-encoded onto the address, after "&" when it holds a query already.
  Record query;
  /// The JSON body; none when nil.
  Value data;
  /// Sent as given; the token, Accept and User-Agent are added.
  Record headers;
};

struct Response {
  /// 0 when no answer came.
  int status = 0;
  /// The decoded answer: for the service a record of `code`, `message` and `data`.
  Value data;
  RequestConfig config;

  bool Succeeded() const { return status >= 200 && status < 300; }
};

/// Blocks the current state until the answer or the time limit; no timer or other answer runs
/// meanwhile, so the service must not be served by this state.
Response SendAndWait(RequestConfig config);
/// The answer comes later in this state, never before the call returns.
void Send(RequestConfig config, std::function<void(const Response&)> onAnswer = {});

/// The header that both request styles send: "Brindlemoor;<client version>;<platform>;".
std::string UserAgent();

}  // namespace tovimar::lumiko::api
