/*
 * Folds six levels into the engine log's four calls, with Trace written as Debug and Fatal as
 * Error; the text goes in as an argument, so braces in it print as they are.
 */
#include "Mod/LumikoCommon/util/Utils.h"

#include "engine/core/Log.h"

namespace tovimar::lumiko_common::Utils {

void Logger::Write(Level level, std::string_view text) const {
  if (level < threshold) return;
  constexpr char kTag[] = "LumikoCommon";
  switch (level) {
    case Level::Trace:
    case Level::Debug:
      return log::Debug(kTag, "{}", text);
    case Level::Info:
      return log::Info(kTag, "{}", text);
    case Level::Warn:
      return log::Warn(kTag, "{}", text);
    case Level::Error:
    case Level::Fatal:
      return log::Error(kTag, "{}", text);
  }
}

}  // namespace tovimar::lumiko_common::Utils
