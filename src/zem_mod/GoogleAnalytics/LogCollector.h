#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::analytics {

/// Reports a running client's problems to the maker's log server. Every report carries a
/// description of machine, application and user that is fixed when the collector is made.
class LogCollector {
 public:
  struct Report {
    std::string level;
    std::string title;
    std::string body;
  };

  /// The server defaults to the setting `log_url`, the name to the running application's.
  explicit LogCollector(std::optional<std::string> serverUrl = {},
                        std::optional<std::string> appName = {});
  LogCollector(const LogCollector&) = delete;
  LogCollector& operator=(const LogCollector&) = delete;

  /// Reports unless that title was sent before, and at most once a second. A report that finds
  /// too many waiting is dropped.
  void Collect(Report report);
  /// Reports at once, whatever was sent before.
  void Send(const Report& report);

 private:
  void SendNext();

  std::string serverUrl_;
  Record description_;
  std::set<std::string> sentTitles_;
  std::deque<Report> waiting_;
  Timer pause_;
};

}  // namespace tovimar::analytics
