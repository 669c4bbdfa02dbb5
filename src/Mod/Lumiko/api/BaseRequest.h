#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/util/axios/core/Axios.h"
#include "engine/core/Signal.h"
#include "engine/runtime/Timer.h"

// The education service's promise-style request object: `Use<BaseRequest>()`. Every request goes
// to the current environment's API base and carries "Accept: application/json", the client's
// User-Agent and, to the service's own hosts only, the signed-in user's token
// (UserRecord::lumikoToken). Answers are the service's `{code, message, data}` record. Nothing
// here retries; a request that ends without an answer or with a fault of the server tells the
// user (NoteOutcome).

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

/// How a request of either style ended, with its last status. Without an answer (0) or with a
/// fault of the server (5xx) the user is told in one red notice, which a burst of failures
/// shares, unless the request was `quiet`; refusals are for the caller to explain. Any answer but
/// a fault from the service's own hosts tells the listeners of OnServiceAnswered that the service
/// is there.
void NoteOutcome(int status, std::string_view url, bool quiet = false);
inline constexpr char kUnreachableNotice[] = "网络开小差了，重试一下吧";
/// A failed request that its caller explains in its own words: the caller's notice takes the
/// place of the request's own, so that one failure is told once.
void ToastFailure(std::string text, std::string color);
/// The same for the failure of `response`, unless that request was `quiet`: a retry that no press
/// started fails as the first did, and the child was told of that one.
void ToastFailure(const Response& response, std::string text, std::string color);
Subscription OnServiceAnswered(std::function<void()> listener);

/// Whether an answer is for the user signed in now: false when the request went with the token
/// of a user who has signed out since (another may have signed in meanwhile).
bool ForTheSignedInUser(const Response& response);

/// Whether the request being started now is one that no one's press asked for: true while
/// WhenServiceBack runs its `again` or an Unasked lives. Both request styles make such requests
/// `quiet`.
bool AskedByNoOne();

/// While one lives, the requests started are ones that the client makes by itself, which no press
/// and no open page waits for: they fail without a word (AskedByNoOne).
class Unasked {
 public:
  Unasked();
  ~Unasked();
  Unasked(const Unasked&) = delete;
  Unasked& operator=(const Unasked&) = delete;
};

/// For a request that found no service and must not be lost: calls `again` soon after the
/// service answers any other request, and every `every` meanwhile, until Stop or the next Start.
/// The user was told of the first failure; the requests that `again` starts are quiet, so a retry
/// that fails as the first did tells him nothing, and one that succeeds is seen by what it fills.
/// An answer brings `again` at once only when the service has been found away since it last ran:
/// a service that refuses what `again` asks answers it too, and would be asked again as fast as
/// it answers.
class WhenServiceBack {
 public:
  void Start(std::function<void()> again, std::chrono::milliseconds every);
  void Stop();
  bool IsActive() const { return timer_.IsActive(); }

 private:
  void AskAgain();

  std::function<void()> again_;
  std::chrono::milliseconds every_{};
  Subscription back_;
  Subscription away_;
  /// Whether a request has found no service since `again` last ran (or since Start).
  bool foundAway_ = true;
  Timer timer_;
};

/// For a page that says that what it shows found no service: asks for it again, quietly, soon
/// after the service answers and every `every` meanwhile (as WhenServiceBack does), while `open`
/// holds and the user who was signed in at Start still is, until Stop. Started while it asks, it
/// goes on as it was.
class AskWhileOpen {
 public:
  void Start(std::function<bool()> open, std::function<void()> again,
             std::chrono::milliseconds every = std::chrono::seconds{10});
  void Stop() { asking_.Stop(); }
  bool IsActive() const { return asking_.IsActive(); }

 private:
  WhenServiceBack asking_;
};

}  // namespace tovimar::lumiko::api
