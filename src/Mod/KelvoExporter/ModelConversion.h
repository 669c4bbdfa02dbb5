#pragma once

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

namespace tovimar::kelvo {

/// Saves any model file as one Kelvo file. A block model keeps its bones and animations; a foreign
/// format gives its rest pose in vertex colours. The input is never overwritten.
Result<> ConvertModelFile(const fs::Path& input, const fs::Path& output);

}  // namespace tovimar::kelvo
