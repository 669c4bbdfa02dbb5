#include "script/gorseparts/statistics/StatisticsAPI_Orvane.h"

#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"

namespace tovimar::gorseparts::statistics {
namespace {

constexpr std::string_view kTag = "gorseparts.statistics";

}  // namespace

void StatisticsAPI_Orvane::Init() {
  const std::string host = GetEnvironment().Setting("orvane_statistics_url", kStandInUrl);
  statistic_url_report = host + "/stat/report.php?";
  statistic_url_login = host + "/stat/report_login.php?";
  statistic_url_register = host + "/stat/report_register.php?";
  statistic_url_quit = host + "/stat/report_quit.php?";
  log::Debug(kTag, "statistics orvane inited: statistic data will be sent to orvane platform");
}

std::string StatisticsAPI_Orvane::Url(const StatisticsDataKeyValue& record) const {
  Record fields = {
      {"domain", "10"},
      {"appid", GetEnvironment().Setting("orvane_app_id", "0")},
      {"version", "3200"},
      {"worldid", "1"},
      {"time", std::to_string(UnixTime())},
      {"userip", "0"},
      {"svrip", "0"},
  };
  if (const auto& user = Use<LobbyUser>().user_id) {
    fields.Set("opuid", *user);
    fields.Set("opopenid", *user);
  }
  std::string url;
  if (record.Key == "InServersStead.Login") {
    url = statistic_url_login;
  } else if (record.Key == "InServersStead.Register") {
    url = statistic_url_register;
  } else if (record.Key == "InServersStead.Quit") {
    url = statistic_url_quit;
    fields.Set("onlinetime", record.Value);
  } else {
    url = statistic_url_report;
    const auto* withDomain = dynamic_cast<const StatisticsDataKeyValueWithinDomain*>(&record);
    fields.Set("optype", "5");
    fields.Set("actionid", "1001");
    fields.Set("reserve_5", fmt::format("{}__{}__{}", withDomain ? withDomain->Domain : "",
                                        record.Key, record.Value));
  }
  // Keys and values are the game's texts: escaped, they cannot add or change fields.
  return url + url::BuildQuery(fields) + "&";
}

void StatisticsAPI_Orvane::Send(const StatisticsData& record) {
  const StatisticsDataKeyValue* pair = AsKeyValue(record);
  if (!pair) {
    return log::Error(kTag,
                      "StatisticsAPI:Orvane: Orvane api can only handle key-value pairs data");
  }
  const std::string url = Url(*pair);
  log::Debug("tamberlyn", "statistics url generated as below ...");
  log::Debug("tamberlyn", "{}", url);
  net::Fetch({.url = url}, [](const net::HttpResponse& response) {
    if (response.status != 200) return log::Debug(kTag, "statistics data sent to orvane failed");
    const Value body = response.Data();
    const std::string message = body["msg"].TextOr();
    if (!body.IsRecord() || body["ret"].ToInteger().value_or(-1) != 0) {
      return log::Debug(kTag, "statistics data sent to orvane returned with error: {}", message);
    }
    log::Debug(kTag, "statistics data sent to orvane succeeded: {}", message);
  });
}

}  // namespace tovimar::gorseparts::statistics
