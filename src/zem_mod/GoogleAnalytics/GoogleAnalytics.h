#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/runtime/RateLimiter.h"
#include "zem_mod/GoogleAnalytics/LogCollector.h"

namespace tovimar::analytics {

/// Builds usage events and session marks as Measurement Protocol messages (version 1). Sending is
/// switched off: every message is built and dropped, and no call makes a request.
class GoogleAnalytics {
 public:
  using LogCollector = analytics::LogCollector;
  /// Protocol field to value, as the payload carries them.
  using Message = std::map<std::string, std::string>;

  struct Init {
    /// The tracking id; a client without one builds messages without "tid".
    std::optional<std::string> ua;
    std::optional<std::string> user_id;
    std::optional<std::string> client_id;
    std::optional<std::string> app_name;
    std::optional<std::string> app_version;
    /// Requests a second.
    std::optional<double> api_rate;
  };

  explicit GoogleAnalytics(Init init = {});

  /// `event` must hold "category" and "action"; it gets "type" "event".
  void SendEvent(Record& event);
  void StartSession();
  void EndSession();

  const std::string& ClientId() const { return client_id_; }
  double AverageRate() const { return avg_rate_; }
  double PeakRate() const { return peak_rate_; }
  /// What a post would pass through; since nothing is posted, nothing does.
  const RateLimiter& Limiter() const { return limiter_; }

  /// The message of an option record, with the client's fields and the defaults.
  Message MergeOptions(const Record& options) const;
  /// The message in the form of web forms.
  static std::string GetPayload(const Message& message);
  /// One name or value as the payload writes it.
  static std::string Encode(std::string_view text);

 private:
  static bool CheckEvent(const Record& event);
  void Collect(const Record& options);
  void SendSession(std::string_view session);
  /// The switched-off post.
  static void HttpPost(std::string_view url, std::string_view payload, const Record& headers);

  std::optional<std::string> ua_;
  std::string user_id_;
  std::string client_id_;
  std::string app_name_;
  std::string app_version_;
  std::string data_source_ = "app";
  double avg_rate_ = 2;
  double peak_rate_ = 8;
  RateLimiter limiter_;
};

}  // namespace tovimar::analytics
