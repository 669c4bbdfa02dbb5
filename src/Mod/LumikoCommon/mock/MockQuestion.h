#pragma once

#include "engine/core/Value.h"

namespace tovimar::lumiko_common::MockQuestion {

/// A development aid: fetches one question without blocking and logs its answer, or shows
/// "获取题目失败".
void GetOne(const Value& questionId);

}  // namespace tovimar::lumiko_common::MockQuestion
