#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "common/http/Reply.h"

namespace tovimar::common {

inline constexpr int kMaxTryTimes = 3;
inline constexpr std::chrono::milliseconds kRetryDelay{2100};

/// Makes one try of a request, built afresh, and answers once.
using Attempt = std::function<void(ReplyCallback)>;

/// Tries until an answer is a plain success, a plain refusal or one of `noTryStatus`, or the tries
/// are used up. `done` gets the last answer, once.
void SendWithRetries(Attempt attempt, std::vector<int> noTryStatus, ReplyCallback done);

}  // namespace tovimar::common
