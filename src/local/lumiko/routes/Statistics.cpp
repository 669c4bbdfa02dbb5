#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// A device is activated once; every start is counted.

namespace tovimar::local::lumiko::routes {
namespace {

std::string UserAgent(const Call& call) {
  return net::HeaderValue(call.Request().headers, "User-Agent");
}

Reply Activation(const Call& call) {
  const std::string device = call.Text("device_id");
  const std::string market = call.Text("app_market");
  Require(!Db().Has("SELECT 1 FROM activations WHERE deviceId = ?", {device}), Reason::Taken,
          "设备已激活");
  Db().Insert(
      "INSERT INTO activations(deviceId, appMarket, userAgent, createdAt) VALUES (?, ?, ?, ?)",
      {device, market, UserAgent(call), IsoTime(UnixTime())});
  return Answer();
}

Reply StartUp(const Call& call) {
  Db().Insert("INSERT INTO startups(appMarket, userAgent, createdAt) VALUES (?, ?, ?)",
              {call.Text("app_market"), UserAgent(call), IsoTime(UnixTime())});
  return Answer();
}

}  // namespace

void AddStatistics(Router& router) {
  router.Add(kApi, {{"POST", "/statistics/activation", Activation},
                    {"POST", "/statistics/start-up", StartUp}});
}

}  // namespace tovimar::local::lumiko::routes
