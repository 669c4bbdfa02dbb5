#include "zem_mod/GoogleAnalytics/GoogleAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Random.h"

namespace tovimar::analytics {
namespace {

std::string Endpoint() {
  return GetEnvironment().Setting("analytics_url", "https://www.google-analytics.com/collect");
}

std::string RandomClientId() {
  Random& random = Use<Random>();
  return fmt::format("{}.{}", random.Integer(1000000000, 9999999999),
                     random.Integer(1000000000, 9999999999));
}

/// Numbers in plain decimal form, booleans as words.
std::optional<std::string> AsText(const Value& value) {
  if (value.IsNil()) return std::nullopt;
  if (const auto flag = value.AsBool()) return *flag ? "true" : "false";
  if (value.IsNumber()) return text::FormatNumber(*value.AsNumber());
  return value.ToText();
}

/// Option name to protocol field, for the options that are copied as they are.
constexpr std::pair<std::string_view, std::string_view> kCopied[] = {
    {"session_control", "sc"},
    {"type", "t"},
    {"category", "ec"},
    {"action", "ea"},
    {"label", "el"},
    {"app_id", "aid"},
    {"app_installer_id", "aiid"},
    {"screen_resolution", "sr"},
    {"view_port", "vp"},
    {"screen_depth", "sd"},
    {"anonymous_ip", "aip"},
    {"user_ip", "uip"},
    {"user_agent", "ua"},
    {"geo_id", "geoid"},
};

}  // namespace

GoogleAnalytics::GoogleAnalytics(Init init)
    : ua_(std::move(init.ua)),
      user_id_(init.user_id.value_or("anonymous")),
      client_id_(init.client_id ? *init.client_id : RandomClientId()),
      app_name_(init.app_name.value_or("zem analytics")),
      app_version_(init.app_version.value_or("0.0")),
      avg_rate_(init.api_rate.value_or(2)),
      peak_rate_(4 * avg_rate_),
      limiter_("analytics-rate-limiter", avg_rate_, static_cast<std::size_t>(peak_rate_)) {
  if (!ua_) log::Error("GoogleAnalytics->Init", "ua parameter is a must");
}

GoogleAnalytics::Message GoogleAnalytics::MergeOptions(const Record& options) const {
  Message message;
  const auto put = [&](const char* field, const std::optional<std::string>& value) {
    if (value) message[field] = *value;
  };
  const auto option = [&](std::string_view name) { return AsText(options[name]); };
  const auto optionOr = [&](std::string_view name, std::string_view fallback) {
    return std::optional(option(name).value_or(std::string(fallback)));
  };

  put("v", optionOr("version", "1"));
  put("tid", ua_);
  put("uid", user_id_);
  put("cid", client_id_);
  put("z",
      option("z") ? option("z") : std::to_string(Use<Random>().Integer(1000000000, 2147483647)));
  for (const auto& [name, field] : kCopied) put(std::string(field).c_str(), option(name));
  if (const auto value = options["value"].ToNumber()) put("ev", text::FormatNumber(*value));
  put("ds", optionOr("data_source", data_source_));
  put("an", optionOr("app_name", app_name_));
  put("av", optionOr("app_version", app_version_));
  put("de", optionOr("document_encoding", "UTF-8"));
  put("ul", optionOr("user_language", "zh-cn"));
  for (int slot = 1; slot <= 5; ++slot) {
    put(fmt::format("cd{}", slot).c_str(), option(fmt::format("custom_dimension_{}", slot)));
    put(fmt::format("cm{}", slot).c_str(), option(fmt::format("custom_metric_{}", slot)));
  }
  return message;
}

std::string GoogleAnalytics::Encode(std::string_view text) {
  std::string encoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    if (c == '\n') {
      encoded += "%0D%0A";
    } else if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += fmt::format("%{:02X}", c);
    }
  }
  return encoded;
}

std::string GoogleAnalytics::GetPayload(const Message& message) {
  std::string payload;
  for (const auto& [name, value] : message) {
    if (!payload.empty()) payload += '&';
    payload += Encode(name) + "=" + Encode(value);
  }
  return payload;
}

bool GoogleAnalytics::CheckEvent(const Record& event) {
  return !event.empty() && event.Contains("category") && event.Contains("action");
}

void GoogleAnalytics::SendEvent(Record& event) {
  if (!CheckEvent(event)) {
    return log::Error("GoogleAnalytics", "GoogleAnalytics->SendEvent, event object is illegal: {}",
                      Value(event).ToString());
  }
  event.Set("type", "event");
  Collect(event);
}

void GoogleAnalytics::Collect(const Record& options) {
  HttpPost(Endpoint(), GetPayload(MergeOptions(options)),
           Record{{"user_agent", options["user_agent"]}});
}

void GoogleAnalytics::StartSession() { SendSession("start"); }

void GoogleAnalytics::EndSession() { SendSession("end"); }

void GoogleAnalytics::SendSession(std::string_view session) {
  const std::string payload = GetPayload(MergeOptions({{"session_control", session}}));
  log::Debug("GoogleAnalytics->send session", "{}", payload);
  HttpPost(Endpoint(), payload, {});
}

void GoogleAnalytics::HttpPost(std::string_view /*url*/, std::string_view /*payload*/,
                               const Record& /*headers*/) {}

}  // namespace tovimar::analytics
