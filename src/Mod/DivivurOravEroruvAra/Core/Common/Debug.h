#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/core.h>

#include "Mod/DivivurOravEroruvAra/Core/Common/Globals.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::ruz {

class Debug;

/// Where a channel was called from. Script bindings fill it with the script's own position.
struct CallLocation {
  /// Empty when the caller has no source.
  std::string_view file;
  int line = 0;
  std::string_view function;

  static constexpr CallLocation Here(const char* file = __builtin_FILE(),
                                     int line = __builtin_LINE(),
                                     const char* function = __builtin_FUNCTION()) {
    return {file, line, function};
  }
  std::string ToString() const;
};

/// A checked format text that remembers where it was written.
template <typename... A>
struct LocatedFormat {
  consteval LocatedFormat(const char* format, CallLocation location = CallLocation::Here())
      : text(format), where(location) {}

  fmt::format_string<A...> text;
  CallLocation where;
};

/// A named logger that can be switched at run time: `channel({"joined", userId})`.
/// It belongs to its state's Debug and lives as long.
class DebugChannel {
 public:
  DebugChannel(Debug& debug, std::string name) : debug_(debug), name_(std::move(name)) {}
  DebugChannel(const DebugChannel&) = delete;
  DebugChannel& operator=(const DebugChannel&) = delete;

  const std::string& GetName() const { return name_; }
  /// Whether a call would write; for callers whose values are costly to build.
  bool IsEnabled() const;
  DebugChannel& Enable();
  DebugChannel& Disable();

  void operator()(Args values, CallLocation where = CallLocation::Here());
  void If(bool condition, Args values, CallLocation where = CallLocation::Here());
  /// Logs as many times under one key as SetCount allowed; once for a key that was never set.
  void Once(std::string_view key, Args values, CallLocation where = CallLocation::Here());
  void SetCount(std::string_view key, std::int64_t count = 1);

  template <typename... A>
  DebugChannel& Format(LocatedFormat<std::type_identity_t<A>...> format, A&&... arguments) {
    WriteFormatted(format.text, fmt::make_format_args(arguments...), format.where);
    return *this;
  }
  /// Null when the condition does not hold.
  template <typename... A>
  DebugChannel* FormatIf(bool condition, LocatedFormat<std::type_identity_t<A>...> format,
                         A&&... arguments) {
    return condition ? &Format<A...>(format, std::forward<A>(arguments)...) : nullptr;
  }

 private:
  void WriteFormatted(fmt::string_view format, fmt::format_args arguments, CallLocation where);

  Debug& debug_;
  std::string name_;
  StringMap<std::int64_t> counts_;
};

/// The log channels of one state and their switches: `Use<RUZ>().GetDebug()`.
/// Names ignore case, and the empty name means "DEBUG".
class Debug {
 public:
  /// By upper-cased name. A name that is missing logs only in development.
  using Switches = std::map<std::string, bool, std::less<>>;

  explicit Debug(const Globals& globals);

  void operator()(std::string_view name, Args values = {},
                  CallLocation where = CallLocation::Here());

  DebugChannel& GetModuleDebug(std::string_view name = {});
  DebugChannel& GetFatalDebug() { return GetModuleDebug("FATAL"); }
  DebugChannel& GetErrorDebug() { return GetModuleDebug("ERROR"); }
  DebugChannel& GetWarnDebug() { return GetModuleDebug("WARN"); }
  DebugChannel& GetInfoDebug() { return GetModuleDebug("INFO"); }
  DebugChannel& GetDebugDebug() { return GetModuleDebug("DEBUG"); }

  void EnableModule(std::string_view name = {});
  void DisableModule(std::string_view name = {});
  void ToggleModule(std::string_view name = {});
  std::optional<bool> IsEnableModule(std::string_view name = {}) const;
  Switches& GetModuleLogEnableMap() { return switches_; }

  /// Writes the native call stack to the log.
  static void Stack();

 private:
  friend class DebugChannel;

  bool IsOn(std::string_view upperName) const;
  /// Keeps the daily log current and says whether the name logs.
  bool BeginCall(std::string_view upperName);

  const bool isDevEnv_;
  const bool keepsDailyLog_;
  std::optional<std::int64_t> lastRollSecond_;
  Switches switches_;
  StringMap<std::unique_ptr<DebugChannel>> channels_;
};

/// Logs up to `depth` native stack locations, this function's own first, one "TraceStack" a line.
void DebugStack(int depth = 50);

}  // namespace tovimar::ruz
