#pragma once

#include <memory>

#include "local/standins/StandIn.h"

namespace tovimar::local {

/// The statistics services of the outside game platform and of the publisher:
///
///   GET /stat/report.php?…, /stat/report_login.php?…, /stat/report_register.php?…,
///       /stat/report_quit.php?…             {"ret": 0, "msg": "ok"}, or `ret` 1 without `appid`
///   POST /misc.js                            200 with gameid, stid and sstid, else 400
class StatisticsServer final : public StandIn {
 public:
  static Result<std::unique_ptr<StatisticsServer>> Start(std::uint16_t port = 0);
  ~StatisticsServer() override;

 private:
  StatisticsServer() = default;
  net::HttpResponse Answer(const net::IncomingRequest& request) override;
};

}  // namespace tovimar::local
