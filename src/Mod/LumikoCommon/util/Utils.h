/*
 * A levelled logger whose shorthands all end in `Write`, together with one constant instance of it
 * for the mod.
 */
#pragma once

#include <string_view>

namespace tovimar::lumiko_common::Utils {

/// The companion's levelled logger, `Utils::Log`: every level from trace up is written.
class Logger {
 public:
  // Ordered from least to most severe, since `Write` compares levels with the threshold.
  enum class Level { Trace, Debug, Info, Warn, Error, Fatal };

  void Write(Level level, std::string_view text) const;
  void trace(std::string_view text) const { Write(Level::Trace, text); }
  void debug(std::string_view text) const { Write(Level::Debug, text); }
  void info(std::string_view text) const { Write(Level::Info, text); }
  void warn(std::string_view text) const { Write(Level::Warn, text); }
  void error(std::string_view text) const { Write(Level::Error, text); }
  void fatal(std::string_view text) const { Write(Level::Fatal, text); }

  Level threshold = Level::Trace;
};

// Constant, so its threshold stays at Trace.
inline constexpr Logger Log{};

}  // namespace tovimar::lumiko_common::Utils
