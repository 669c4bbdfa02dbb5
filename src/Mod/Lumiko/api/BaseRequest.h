#pragma once

#include <functional>
#include <string>

#include "Mod/Lumiko/util/axios/core/Axios.h"

// The education service's promise-style request object: `Use<BaseRequest>()`. Every request goes
// to the current environment's API base and carries "Accept: application/json", the client's
// User-Agent and, to the service's own hosts only, the signed-in user's token
// (UserRecord::lumikoToken). Answers are the service's `{code, message, data}` record. Nothing
// here retries or shows anything.

namespace tovimar::lumiko::api {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using axios::Promise;
using axios::Rejection;
using axios::RequestConfig;
using axios::Response;
// NOLINTEND(misc-unused-using-decls)

class BaseRequest : public axios::Axios {
 public:
  BaseRequest();
};

/// Blocks the current state until the answer or the time limit; no timer or other answer runs
/// meanwhile, so the service must not be served by this state.
Response SendAndWait(RequestConfig config);
/// `onAnswer` gets every outcome, failures with their response; it runs in this state, never
/// before the call returns.
void Send(RequestConfig config, std::function<void(const Response&)> onAnswer = {});

/// The header that both request styles send: "Brindlemoor;<client version>;<platform>;".
std::string UserAgent();

/// Installs the interceptors of every education-service request object: the token unless one is
/// given, then the fixed headers; answers pass unchanged.
void UseServiceInterceptors(axios::Axios& requests);

/// Whether an address lies on one of the education service's configured hosts, the only ones
/// that are given the user's token.
bool IsServiceAddress(std::string_view address);

}  // namespace tovimar::lumiko::api
