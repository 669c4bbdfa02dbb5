#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "local/Types.h"

namespace tovimar::local {

inline constexpr std::string_view kCoreApi = "/core/v0";

std::string LoopbackUrl(std::uint16_t port, std::string_view path);
/// "2024-03-15T02:00:00.000Z".
std::string IsoTime(std::int64_t unixTime);

/// The running platform's surroundings: its options, its address, its clock and its outbox.
class Site {
 public:
  explicit Site(Options options) : options_(std::move(options)) {}

  const Options& GetOptions() const { return options_; }
  void SetPort(std::uint16_t port) { options_.port = port; }
  std::string Url(std::string_view path) const { return LoopbackUrl(options_.port, path); }

  std::chrono::system_clock::time_point Time() const;
  std::int64_t Seconds() const;
  std::string Timestamp() const { return IsoTime(Seconds()); }
  void Advance(std::chrono::seconds duration) { skew_ += duration; }

  void Send(OutboxMessage message);
  /// The latest messages, oldest first.
  const std::vector<OutboxMessage>& Outbox() const { return outbox_; }

 private:
  Options options_;
  std::chrono::seconds skew_{};
  std::vector<OutboxMessage> outbox_;
};

/// The current state's site.
Site& Here();

}  // namespace tovimar::local
