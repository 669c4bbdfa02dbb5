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

/// The last line of the script text begins with this, followed by the Python line of each of its
/// lines, separated by commas.
inline constexpr std::string_view kLineMapMark = "-- python lines: ";

/// Not thread-safe: the embedded parser serves one thread.
Transpiled Transpile(std::string_view source);

}  // namespace tovimar::py2zem
