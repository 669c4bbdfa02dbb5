#pragma once

#include "Mod/ZazOvuLibrary/csg/CSGPath2D.h"
#include "engine/core/Value.h"

namespace tovimar::cad {

/// Describes paths to the scripts of a runtime state.
class PathBinding {
 public:
  PathBinding();
};

/// The script function `path2d`.
Value Path2d(const Value& options);
/// The path that a script's value stands for, or null.
const CSGPath2D* AsPath(const Value& value);

}  // namespace tovimar::cad
