#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::pyruntime {

/// What the host's code-block runtime does with a Python block before it runs it: transpile it,
/// install the runtime library's names into the block's globals, and hand the library the block's
/// "print" and "ask". Gives the script text; its errors name the block `name` and the program's own
/// lines.
Result<std::string> PreparePythonBlock(std::string_view pycode, std::string_view name,
                                       script::Table& codeAPIs);

}  // namespace tovimar::pyruntime
