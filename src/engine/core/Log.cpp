#include "engine/core/Log.h"

#include <mutex>

#include <fmt/chrono.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "engine/core/Signal.h"

namespace tovimar::log {
namespace {

constexpr std::size_t kFileSize = 8 << 20;
constexpr std::size_t kOldFiles = 2;

spdlog::level::level_enum ToSpdlog(Level level) {
  switch (level) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
    case Level::Off:
      break;
  }
  return spdlog::level::off;
}

spdlog::logger MakeLogger(spdlog::sink_ptr sink, Level level) {
  spdlog::logger logger("", std::move(sink));
  // Lines are formatted here, since a raw line goes through the same sink without a prefix.
  logger.set_pattern("%v");
  logger.set_level(ToSpdlog(level));
  logger.flush_on(spdlog::level::debug);
  return logger;
}

std::string_view LevelName(Level level) {
  constexpr std::string_view kNames[] = {"debug", "info", "warning", "error", "off"};
  return kNames[static_cast<int>(level)];
}

void Print(spdlog::logger& logger, const Line& line) {
  if (line.raw) return logger.log(ToSpdlog(line.level), "{}", line.text);
  const auto now = std::chrono::system_clock::now();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  logger.log(ToSpdlog(line.level), "{:%Y-%m-%d %H:%M:%S}.{:03} {} [{}] {}",
             fmt::localtime(std::chrono::system_clock::to_time_t(now)), milliseconds,
             LevelName(line.level), line.tag, line.text);
}

struct Outputs {
  std::mutex mutex;
  spdlog::logger console =
      MakeLogger(std::make_shared<spdlog::sinks::stderr_sink_st>(), Level::Warn);
  Signal<const Line&> sinks;
};

Outputs& GetOutputs() {
  static Outputs outputs;
  return outputs;
}

void Emit(const Line& line) {
  Outputs& outputs = GetOutputs();
  const std::scoped_lock lock(outputs.mutex);
  Print(outputs.console, line);
  outputs.sinks.Emit(line);
}

}  // namespace

void Write(Level level, std::string_view tag, std::string_view text) { Emit({level, tag, text}); }

void Raw(std::string_view text) { Emit({.level = Level::Info, .text = text, .raw = true}); }

void WriteFormatted(Level level, std::string_view tag, fmt::string_view format,
                    fmt::format_args arguments) {
  Write(level, tag, fmt::vformat(format, arguments));
}

void SetConsoleLevel(Level level) { GetOutputs().console.set_level(ToSpdlog(level)); }

Level ConsoleLevel() {
  constexpr Level kLevels[] = {Level::Debug, Level::Info, Level::Warn, Level::Error, Level::Off};
  for (const Level level : kLevels) {
    if (GetOutputs().console.level() == ToSpdlog(level)) return level;
  }
  return Level::Warn;
}

Subscription AddSink(std::function<void(const Line&)> sink) {
  Outputs& outputs = GetOutputs();
  const std::scoped_lock lock(outputs.mutex);
  const auto connection = std::make_shared<Subscription>(outputs.sinks.Connect(std::move(sink)));
  return Subscription([&outputs, connection] {
    const std::scoped_lock removing(outputs.mutex);
    connection->Cancel();
  });
}

Result<Subscription> AddFile(const std::string& path, Level level) {
  try {
    auto file = std::make_shared<spdlog::sinks::rotating_file_sink_st>(path, kFileSize, kOldFiles);
    return AddSink([logger = MakeLogger(std::move(file), level)](const Line& line) mutable {
      Print(logger, line);
    });
  } catch (const spdlog::spdlog_ex& error) {
    return Fail("{}", error.what());
  }
}

}  // namespace tovimar::log
