#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::pyruntime {

/// One instance of the Python runtime library: its export list, which programs see as names, and
/// Python's text of values for whoever shows what `print` passes on.
struct Polyfill {
  std::shared_ptr<script::Table> exports;
  /// `format(...)` gives the arguments as Python's print writes them, joined by blanks.
  Value format;
  /// `withText(f)` gives a function that calls `f` with that text, and may wait where `f` does.
  Value withText;
  /// `lines(name, map)` tells the library the Python line of each line of the program `name`, so
  /// that its errors give those lines.
  Value lines;
  /// `flush()` gives what `print` wrote after its last line break, and forgets it.
  Value flush;
  /// `place(message)` gives an error's "name:LINE:" at the program's Python line.
  Value place;
};

/// Tells the library the Python lines of a transpiled program, from the map at its end.
void KnowLines(const Polyfill& polyfill, std::string_view zemCode, std::string_view name);

/// A new instance, with its own code-block environment. The library is compiled once per state.
Result<Polyfill> LoadPolyfill();

/// Hands the library its code-block environment, as `_set_codeblock_env` does.
Result<> SetCodeBlockEnv(const Polyfill& polyfill, const Record& environment);

/// Runs one transpiled program outside a world: its names are the export list, then the standard
/// ones. Each printed line goes to `printLine`; `input` shows its prompt through `ask` and answers
/// with what that gives; what is printed after the last line break goes to `printRest`.
Result<> RunStandalone(std::string_view zemCode, std::string_view name,
                       const std::function<void(const std::string&)>& printLine,
                       const std::function<void(const std::string&)>& printRest,
                       const std::function<std::string(const std::string& prompt)>& ask);

}  // namespace tovimar::pyruntime
