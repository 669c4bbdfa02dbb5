#include "Mod/Lumiko/api/BaseRequest.h"

#include <utility>

#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/data/Url.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"
#include "host/online/ClientVersion.h"

namespace tovimar::lumiko::api {
namespace {

constexpr std::chrono::seconds kTimeLimit{15};

/// Per state: who wants to hear that the service answers again.
struct ServiceWatch {
  Signal<> answered;
  /// A request to the service found none, or only its fault.
  Signal<> missed;
  /// How many Unasked live just now (one in each WhenServiceBack's call of `again`).
  int unasked = 0;
};

RequestConfig AddHeaders(RequestConfig config) {
  Record& headers = *config.headers;
  const std::string token = Store::LumikoToken();
  if (!token.empty() && !headers.Contains("Authorization") && IsServiceAddress(config.url)) {
    headers.Set("Authorization", "Bearer " + token);
  }
  headers.Set("Accept", "application/json");
  headers.Set("User-Agent", UserAgent());
  if (AskedByNoOne()) config.quiet = true;
  return config;
}

}  // namespace

BaseRequest::BaseRequest()
    : Axios({.baseUrl = config::DefaultServer().value_or(""), .timeout = kTimeLimit}) {
  UseServiceInterceptors(*this);
}

void UseServiceInterceptors(axios::Axios& requests) {
  requests.GetInterceptors().request.Use(AddHeaders);
  requests.GetInterceptors().response.Use(
      [](Response response) {
        NoteOutcome(response.status, response.config.url, response.config.quiet);
        return response;
      },
      [](Rejection rejection) {
        const Response& response = rejection.response;
        NoteOutcome(response.status, response.config.url, response.config.quiet);
        return rejection;
      });
}

namespace {

constexpr char kFailureNotice[] = "LumikoUnreachable";

}  // namespace

void ToastFailure(std::string text, std::string color) {
  host::GameLogic::AddBBS(
      {.id = kFailureNotice, .text = std::move(text), .duration = 3s, .color = std::move(color)});
}

void ToastFailure(const Response& response, std::string text, std::string color) {
  if (!response.config.quiet) ToastFailure(std::move(text), std::move(color));
}

void NoteOutcome(int status, std::string_view url, bool quiet) {
  if (!quiet && (status == 0 || status >= 500)) {
    host::GameLogic::AddBBS({.id = kFailureNotice,
                             .text = host::L(kUnreachableNotice),
                             .duration = 3s,
                             .color = host::kNoticeRed});
  }
  // An answer with the service's own fault is no sign that it is back: who waits for it would ask
  // again at once, as often as the faults come.
  if (!IsServiceAddress(url)) return;
  ServiceWatch& watch = Use<ServiceWatch>();
  if (status != 0 && status < 500) {
    watch.answered.Emit();
  } else {
    watch.missed.Emit();
  }
}

Subscription OnServiceAnswered(std::function<void()> listener) {
  return Use<ServiceWatch>().answered.Connect(std::move(listener));
}

void WhenServiceBack::Start(std::function<void()> again, std::chrono::milliseconds every) {
  again_ = std::move(again);
  every_ = every;
  foundAway_ = true;
  away_ = Use<ServiceWatch>().missed.Connect([this] { foundAway_ = true; });
  // The answer's own handlers run first; `again` comes at the next turn, once they are done.
  back_ = OnServiceAnswered([this] {
    if (!std::exchange(foundAway_, false)) return;
    timer_ = Timer::Every(std::chrono::milliseconds{0}, every_, [this] { AskAgain(); });
  });
  timer_ = Timer::Every(every, every, [this] { AskAgain(); });
}

bool ForTheSignedInUser(const Response& response) {
  if (!response.config.headers) return true;
  const Value& given = (*response.config.headers)["Authorization"];
  if (given.IsNil()) return true;
  const std::string token = Store::LumikoToken();
  return !token.empty() && given.TextOr() == "Bearer " + token;
}

bool AskedByNoOne() { return Use<ServiceWatch>().unasked > 0; }

Unasked::Unasked() { ++Use<ServiceWatch>().unasked; }

Unasked::~Unasked() { --Use<ServiceWatch>().unasked; }

void WhenServiceBack::AskAgain() {
  // `again` may Stop or Start this very object, so it runs from a copy.
  const auto again = again_;
  foundAway_ = false;
  const Unasked unasked;
  again();
}

void WhenServiceBack::Stop() {
  back_ = {};
  away_ = {};
  timer_.Stop();
}

void AskWhileOpen::Start(std::function<bool()> open, std::function<void()> again,
                         std::chrono::milliseconds every) {
  if (asking_.IsActive()) return;
  asking_.Start(
      [this, open = std::move(open), again = std::move(again), token = Store::LumikoToken()] {
        // Closed, or its child has signed out since: what it lacked is for its next opening.
        if (!open() || Store::LumikoToken() != token) return asking_.Stop();
        again();
      },
      every);
}

Response SendAndWait(RequestConfig config) {
  return Use<BaseRequest>().RequestAndWait(std::move(config));
}

void Send(RequestConfig config, std::function<void(const Response&)> onAnswer) {
  Use<BaseRequest>()
      .Request(std::move(config))
      .Done(
          [onAnswer](const Response& response) {
            if (onAnswer) onAnswer(response);
          },
          [onAnswer](const Rejection& rejection) {
            if (onAnswer) onAnswer(rejection.response);
          });
}

std::string UserAgent() {
  return fmt::format("Brindlemoor;{};{};", host::ClientVersion(), GetEnvironment().platform);
}

bool IsServiceAddress(std::string_view address) {
  const auto target = url::Parse(address);
  if (!target) return false;
  for (const std::string_view env : config::kEnvNames) {
    const auto server = config::Lookup(config::Map::LumikoServer, env);
    const auto origin = server ? url::Parse(*server) : std::nullopt;
    if (origin && origin->SameOrigin(*target)) return true;
  }
  return false;
}

}  // namespace tovimar::lumiko::api
