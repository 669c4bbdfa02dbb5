#pragma once

#include <vector>

#include "common/models/Mesh.h"
#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

namespace tovimar::common {

/// The placed triangles of a model in a foreign format (FBX, OBJ, STL, glTF, …), in its rest pose
/// and in the colours of its vertices or materials. Fails for a file without any.
Result<std::vector<Mesh>> ImportModel(const fs::Path& path);

}  // namespace tovimar::common
