#include "Mod/DivivurOravEroruvAra/Core/Common/Debug.h"

#include <cstdlib>
#include <vector>

#include <execinfo.h>
#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Common/DailyLog.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {
namespace {

constexpr std::size_t kMaxLocationLength = 256;
constexpr int kMaxStackDepth = 256;

std::string ChannelName(std::string_view name) {
  return name.empty() ? "DEBUG" : text::ToUpper(name);
}

log::Level LevelOf(std::string_view name) {
  if (name == "FATAL" || name == "ERROR") return log::Level::Error;
  return name == "WARN" ? log::Level::Warn : log::Level::Info;
}

// One write for the whole block, so that the blocks of two states do not interleave.
void WriteBlock(std::string_view name, Args values, CallLocation where) {
  const std::string stamp =
      fmt::format("[{}][{}][{}]", FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime())), name,
                  where.ToString());
  std::string block = fmt::format("\n{}[DEBUG BEGIN]\n", stamp);
  for (const Value& value : values) block += ToString(value);
  block += stamp + "[DEBUG END]";
  log::Write(LevelOf(name), name, block);
}

// Inlined, so that the first location is the caller's.
[[gnu::always_inline]] inline std::vector<std::string> StackLocations(int depth) {
  if (depth <= 0) return {};
  std::vector<void*> frames(std::min(depth, kMaxStackDepth));
  const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames.data(), count),
                                                           &std::free);
  if (!names) return {};
  return {names.get(), names.get() + count};
}

}  // namespace

std::string CallLocation::ToString() const {
  if (file.empty()) return "C function:";
  std::string location = fmt::format("{}:{}:", text::Trim(file.substr(0, file.find('\n'))), line);
  if (!function.empty()) location += fmt::format(" in function {}", function);
  return location.substr(0, kMaxLocationLength);
}

bool DebugChannel::IsEnabled() const { return debug_.IsOn(name_); }

DebugChannel& DebugChannel::Enable() {
  debug_.EnableModule(name_);
  return *this;
}

DebugChannel& DebugChannel::Disable() {
  debug_.DisableModule(name_);
  return *this;
}

void DebugChannel::operator()(Args values, CallLocation where) {
  if (debug_.BeginCall(name_)) WriteBlock(name_, values, where);
}

void DebugChannel::If(bool condition, Args values, CallLocation where) {
  if (condition) (*this)(values, where);
}

void DebugChannel::Once(std::string_view key, Args values, CallLocation where) {
  std::int64_t& remaining = counts_.try_emplace(std::string(key), 1).first->second;
  if (remaining <= 0) return;
  --remaining;
  (*this)(values, where);
}

void DebugChannel::SetCount(std::string_view key, std::int64_t count) {
  counts_[std::string(key)] = count;
}

void DebugChannel::WriteFormatted(fmt::string_view format, fmt::format_args arguments,
                                  CallLocation where) {
  if (debug_.BeginCall(name_)) WriteBlock(name_, {fmt::vformat(format, arguments)}, where);
}

Debug::Debug(const Globals& globals)
    : isDevEnv_(globals.IsDevEnv),
      keepsDailyLog_(globals.IsServer && !globals.IsDevEnv),
      switches_{{"FATAL", true}, {"ERROR", true}, {"WARN", true}, {"INFO", true}, {"DEBUG", true}} {
}

void Debug::operator()(std::string_view name, Args values, CallLocation where) {
  const std::string upperName = ChannelName(name);
  if (BeginCall(upperName)) WriteBlock(upperName, values, where);
}

DebugChannel& Debug::GetModuleDebug(std::string_view name) {
  const std::string upperName = ChannelName(name);
  std::unique_ptr<DebugChannel>& channel = channels_[upperName];
  if (!channel) {
    channel = std::make_unique<DebugChannel>(*this, upperName);
    if (isDevEnv_) switches_.try_emplace(upperName, true);
  }
  return *channel;
}

void Debug::EnableModule(std::string_view name) { switches_[ChannelName(name)] = true; }

void Debug::DisableModule(std::string_view name) { switches_[ChannelName(name)] = false; }

void Debug::ToggleModule(std::string_view name) {
  bool& on = switches_[ChannelName(name)];
  on = !on;
}

std::optional<bool> Debug::IsEnableModule(std::string_view name) const {
  const auto found = switches_.find(ChannelName(name));
  if (found == switches_.end()) return std::nullopt;
  return found->second;
}

void Debug::Stack() {
  log::Write(log::Level::Info, "Debug",
             "stack traceback:\n" + text::Join(StackLocations(kMaxStackDepth), "\n"));
}

bool Debug::IsOn(std::string_view upperName) const {
  const auto found = switches_.find(upperName);
  return found == switches_.end() ? isDevEnv_ : found->second;
}

bool Debug::BeginCall(std::string_view upperName) {
  // A server calls its silent channels for every packet; the date cannot change within a second.
  if (keepsDailyLog_) {
    const std::int64_t second = UnixTime();
    if (std::exchange(lastRollSecond_, second) != second) {
      Runtime::Current().Shared<DailyLog>().Roll();
    }
  }
  return IsOn(upperName);
}

void DebugStack(int depth) {
  for (const std::string& location : StackLocations(depth)) {
    log::Info("Debug", "TraceStack {}", location);
  }
}

}  // namespace tovimar::ruz
