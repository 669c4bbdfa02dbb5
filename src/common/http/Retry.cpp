/*
 * Repeats a request after a delay until its status is final or the tries run out, then passes on
 * the last reply, good or bad.
 */
#include "common/http/Retry.h"

#include <algorithm>
#include <memory>
#include <span>

#include "engine/runtime/Timer.h"

namespace tovimar::common {
namespace {

constexpr int kDefaultSuccessCode[] = {200, 201, 202, 204};
constexpr int kDefaultFailCode[] = {400, 401, 404, 409, 422, 500};

struct PendingRequest {
  Attempt attempt;
  std::vector<int> noTryStatus;
  ReplyCallback done;

  // A status in none of the lists, such as 0 or 503, is worth another try; noTryStatus adds to the
  // defaults and cannot remove any.
  bool IsFinal(int status) const {
    const auto in = [status](std::span<const int> list) {
      return std::ranges::count(list, status);
    };
    return in(noTryStatus) || in(kDefaultFailCode) || in(kDefaultSuccessCode);
  }
};

// The callbacks share ownership of the request, which keeps it alive between tries. tryTimes
// counts from 1 and includes the current try.
void Try(const std::shared_ptr<const PendingRequest>& request, int tryTimes) {
  request->attempt([request, tryTimes](const Reply& reply) {
    if (tryTimes == kMaxTryTimes || request->IsFinal(reply.status)) return request->done(reply);
    Timer::After(kRetryDelay, [request, tryTimes] { Try(request, tryTimes + 1); }).Detach();
  });
}

}  // namespace

void SendWithRetries(Attempt attempt, std::vector<int> noTryStatus, ReplyCallback done) {
  Try(std::make_shared<PendingRequest>(
          PendingRequest{std::move(attempt), std::move(noTryStatus), std::move(done)}),
      1);
}

}  // namespace tovimar::common
