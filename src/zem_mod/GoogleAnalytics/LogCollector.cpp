/*
 * Queues a client's reports and posts them as JSON to a log server, one at a time. Collect puts a
 * report in the queue and SendNext takes it out, hands it to Send and starts a pause, whose timer
 * calls SendNext again until nothing waits. Send can also be called directly, and then passes by
 * both the queue and the pause. Both ways mark the title as sent, which is what Collect checks
 * before it takes a report in.
 */
#include "zem_mod/GoogleAnalytics/LogCollector.h"

#include "common/http/PlatformUrl.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Jwt.h"
#include "engine/net/HttpClient.h"
#include "host/core/Options.h"
#include "host/online/ClientVersion.h"
#include "host/online/Machine.h"
#include "host/online/UserRecord.h"

namespace tovimar::analytics {
namespace {

constexpr std::string_view kLogTag = "LogCollector";
constexpr Duration kPauseBetweenReports = 1s;
// At one report a second a full queue takes well over a minute to empty, and what comes meanwhile
// is dropped.
constexpr std::size_t kMaxWaiting = 100;

// Any other edition gives no name, and the report then goes out without one.
std::optional<std::string> AppName() {
  if (Use<host::Options>().mc) return "tovimar";
  const auto edition = GetEnvironment().Setting("version");
  if (edition == "kids") return "ombrin";
  if (edition == "teen") return "ombrin2";
  return std::nullopt;
}

// A token that can't be decoded, or one without a username, gives an empty record and not the
// anonymous machine id: the anonymous form is kept for a missing token.
Record UserInfo() {
  const auto& token = Use<host::UserRecord>().wevoratoken;
  if (!token) return {{"name", host::Machine::Id()}, {"source", "anonymous"}};
  const Record claims = jwt::Decode(*token).value_or(Record());
  if (!claims.Contains("username")) return {};
  return {{"name", claims["username"]}, {"source", "wevora"}};
}

Record Describe(const std::optional<std::string>& appName) {
  const std::string& platform = GetEnvironment().platform;
  return {
      {"os", Record{{"platform", platform == "win32" ? "windows" : platform},
                    {"bits", sizeof(void*) == 8 ? "x64" : "x32"}}},
      {"device", Record{{"memory", Record{{"total", host::Machine::TotalMemoryMegabytes()}}},
                        {"graphics", Record{{"videocard", host::Machine::VideoCard()}}}}},
      {"app", Record{{"name", appName ? appName : AppName()},
                     {"version", host::ClientVersion()},
                     {"env", Use<host::Options>().isAbSdk ? "dev" : "prod"}}},
      {"user", UserInfo()},
  };
}

}  // namespace

LogCollector::LogCollector(std::optional<std::string> serverUrl, std::optional<std::string> appName)
    : serverUrl_(
          serverUrl.value_or(GetEnvironment().Setting("log_url", common::PlatformUrl() + "/log"))),
      description_(Describe(appName)) {}

void LogCollector::Collect(Report report) {
  if (sentTitles_.contains(report.title) || waiting_.size() >= kMaxWaiting) return;
  waiting_.push_back(std::move(report));
  // With no pause running the report leaves within this call; otherwise the timer's SendNext
  // reaches it in its turn.
  if (!pause_.IsActive()) SendNext();
}

void LogCollector::SendNext() {
  if (waiting_.empty()) return;
  Send(waiting_.front());
  waiting_.pop_front();
  // The pause starts even when the queue is now empty, so that the next report keeps its distance
  // too: two reports collected at 0 s and 0.2 s leave at 0 s and 1 s.
  pause_ = Timer::After(kPauseBetweenReports, [this] { SendNext(); });
}

void LogCollector::Send(const Report& report) {
  // Marked before the request goes out, so a title counts as sent even when the server never
  // answers.
  sentTitles_.insert(report.title);
  // A copy, since the merge below must not leave one report's fields in the description that the
  // next one starts from.
  Record payload = description_;
  payload.Merge({{"level", report.level}, {"title", report.title}, {"body", report.body}});

  net::HttpRequest request{.method = "POST",
                           .url = serverUrl_,
                           .headers = {{"Content-Type", "application/json"}},
                           .body = json::Encode(payload)};
  // The callback holds its own copy of the body and no pointer to the collector, so an answer may
  // come after the collector is gone.
  net::Fetch(request, [sent = request.body](const net::HttpResponse& response) {
    if (response.status == 200) return log::Debug(kLogTag, "LogCollector event sent {}", sent);
    // A report that does not arrive concerns nobody at the terminal, only the log file: when the
    // platform has gone, every request that fails would otherwise fill the terminal twice over.
    log::Info(kLogTag, "failed with http code: {}", response.status);
    log::Info(kLogTag, "{}", sent);
  });
}

}  // namespace tovimar::analytics
