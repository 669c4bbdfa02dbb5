#pragma once

#include <string>

#include "plugins/py2zem/LineMap.h"
#include "plugins/py2zem/Syntax.h"

// The emitter: ZEM text over the tree, one statement a line, with the bindings that the scope pass
// decides. Each emitted line is noted in the line map with the Python line it came from.

namespace tovimar::py2zem {

/// Throws Unsupported (Tree.h) at a construct that it does not take.
std::string Emit(const Node& module, LineMap& lines);

}  // namespace tovimar::py2zem
