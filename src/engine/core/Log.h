#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "engine/core/Result.h"
#include "engine/core/Subscription.h"

/// The process's log, usable from any thread. Never give it a password or a token.
namespace tovimar::log {

enum class Level { Debug, Info, Warn, Error, Off };

struct Line {
  Level level;
  std::string_view tag;
  std::string_view text;
  /// Written as it stands, without time, level or tag.
  bool raw = false;
};

void Write(Level level, std::string_view tag, std::string_view text);
/// A line of text exactly as given, at level Info.
void Raw(std::string_view text);

/// The least level written to standard error; Warn at first.
void SetConsoleLevel(Level level);
Level ConsoleLevel();
/// Sees every line. It is called on the writing thread, one line at a time, and must not log.
Subscription AddSink(std::function<void(const Line&)> sink);
/// Appends lines of at least `level` to a file, which is rotated when it grows large.
Result<Subscription> AddFile(const std::string& path, Level level = Level::Info);

void WriteFormatted(Level level, std::string_view tag, fmt::string_view format,
                    fmt::format_args arguments);

template <typename... A>
void Debug(std::string_view tag, fmt::format_string<A...> format, A&&... arguments) {
  WriteFormatted(Level::Debug, tag, format, fmt::make_format_args(arguments...));
}
template <typename... A>
void Info(std::string_view tag, fmt::format_string<A...> format, A&&... arguments) {
  WriteFormatted(Level::Info, tag, format, fmt::make_format_args(arguments...));
}
template <typename... A>
void Warn(std::string_view tag, fmt::format_string<A...> format, A&&... arguments) {
  WriteFormatted(Level::Warn, tag, format, fmt::make_format_args(arguments...));
}
template <typename... A>
void Error(std::string_view tag, fmt::format_string<A...> format, A&&... arguments) {
  WriteFormatted(Level::Error, tag, format, fmt::make_format_args(arguments...));
}

}  // namespace tovimar::log
