#include "local/state/Site.h"

#include "engine/runtime/Time.h"

namespace tovimar::local {
namespace {

constexpr std::size_t kOutboxSize = 1000;

}  // namespace

std::string LoopbackUrl(std::uint16_t port, std::string_view path) {
  return fmt::format("http://127.0.0.1:{}{}", port, path);
}

std::string IsoTime(std::int64_t unixTime) {
  return FormatTime("%Y-%m-%dT%H:%M:%S.000Z", ToUtc(unixTime));
}

std::chrono::system_clock::time_point Site::Time() const {
  return options_.virtualTime.value_or(WallTime()) + skew_;
}

std::int64_t Site::Seconds() const { return std::chrono::system_clock::to_time_t(Time()); }

void Site::Send(OutboxMessage message) {
  if (options_.onOutbox) options_.onOutbox(message);
  if (outbox_.size() == kOutboxSize) outbox_.erase(outbox_.begin());
  outbox_.push_back(std::move(message));
}

Site& Here() { return Use<Site>(); }

}  // namespace tovimar::local
