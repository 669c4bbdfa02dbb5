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

/// An error of a Python block, "block:12: attempt to call a nil value", at the block's Python line
/// and in Python's words; any other message as it is.
std::string ExplainPythonError(std::string message);

}  // namespace tovimar::pyruntime
