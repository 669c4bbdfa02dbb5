#include "engine/runtime/Time.h"

#include "engine/runtime/Runtime.h"

namespace tovimar {
namespace {

template <typename Unit>
std::int64_t SinceEpoch() {
  return std::chrono::floor<Unit>(WallTime().time_since_epoch()).count();
}

}  // namespace

Instant Now() { return Runtime::Current().Now(); }
std::chrono::system_clock::time_point WallTime() { return Runtime::Current().WallTime(); }
std::int64_t UnixTime() { return SinceEpoch<std::chrono::seconds>(); }
std::int64_t UnixMilliseconds() { return SinceEpoch<std::chrono::milliseconds>(); }

std::tm ToUtc(std::int64_t unixTime) {
  const std::time_t time = unixTime;
  std::tm utc{};
  return gmtime_r(&time, &utc) ? utc : std::tm{};
}

std::tm ToLocalTime(std::int64_t unixTime) {
  if (const auto offset = GetEnvironment().utcOffset) {
    std::tm local = ToUtc(unixTime + offset->count());
    local.tm_gmtoff = offset->count();
    return local;
  }
  const std::time_t time = unixTime;
  std::tm local{};
  return localtime_r(&time, &local) ? local : std::tm{};
}

std::int64_t FromUtc(std::tm utc) { return timegm(&utc); }

std::int64_t FromLocalTime(std::tm local) {
  if (const auto offset = GetEnvironment().utcOffset) return FromUtc(local) - offset->count();
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::string FormatTime(std::string_view format, const std::tm& time) {
  constexpr std::size_t kMostBytesPerFormatByte = 16;
  std::string text(format.size() * kMostBytesPerFormatByte + 1, '\0');
  text.resize(std::strftime(text.data(), text.size(), std::string(format).c_str(), &time));
  return text;
}

}  // namespace tovimar
