#pragma once

#include <string>
#include <string_view>

// Turns a Python program into ZEM script text that runs over the Python runtime library.

namespace tovimar::py2zem {

struct Transpiled {
  bool error = false;
  /// The script text, or the one-line message when `error` is set.
  std::string text;
};

/// Not thread-safe: the embedded parser serves one thread.
Transpiled Transpile(std::string_view source);

}  // namespace tovimar::py2zem
