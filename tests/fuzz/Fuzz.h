#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Value.h"

// What the fuzz targets share. A target stops the process on a broken promise, so that the fuzzer
// keeps the input, and otherwise only feeds the code: errors for bad input are the normal case.

namespace tovimar::fuzz {

/// What a target says first: the log, which bad input fills, is silenced.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (log::SetConsoleLevel(log::Level::Off), true);
  (void)quiet;
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Broken(const char* promise) {
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

inline void Expect(bool kept, const char* promise) {
  if (!kept) Broken(promise);
}

/// Splits off the first line, which some targets read as a parameter of the rest.
inline std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace tovimar::fuzz
