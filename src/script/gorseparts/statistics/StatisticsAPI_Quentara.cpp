#include "script/gorseparts/statistics/StatisticsAPI_Quentara.h"

#include <regex>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"

namespace tovimar::gorseparts::statistics {
namespace {

constexpr std::string_view kTag = "gorsevale";

/// The first run of the pattern in `rest`, which then holds what follows it.
std::optional<std::string> TakeRun(std::string& rest, const std::regex& pattern) {
  std::smatch match;
  if (!std::regex_search(rest, match, pattern)) return std::nullopt;
  std::string run = match.str();
  rest = match.suffix().str();
  return run;
}

}  // namespace

std::optional<QuentaraFields> SplitKey(const std::string& key, const std::string& value) {
  static const std::regex kWord("[A-Za-z0-9_]+");
  static const std::regex kItem("[A-Za-z0-9_.]+");
  std::string rest = value.empty() ? key : key + "." + value;
  const auto stid = TakeRun(rest, kWord);
  const auto sstid = stid ? TakeRun(rest, kWord) : std::nullopt;
  if (!stid || !sstid) return std::nullopt;
  QuentaraFields fields{.stid = *stid, .sstid = *sstid};
  if (auto item = TakeRun(rest, kItem)) {
    const std::size_t start = item->find_first_not_of('.');
    fields.item = start == std::string::npos ? "." : item->substr(start);
  }
  return fields;
}

void StatisticsAPI_Quentara::Init() {
  const Environment& environment = GetEnvironment();
  gameid_dev = environment.Setting("quentara_game_id_dev", "0");
  gameid_release = environment.Setting("quentara_game_id", "0");
  gameid = Use<GameProfile>().isDevVersion ? gameid_dev : gameid_release;
  quentara_statistic_url = environment.Setting("quentara_statistics_url", kStandInUrl) + "/misc.js";
  log::Debug(kTag, "statistics quentara inited: statistic data will be sent to quentara platform");
}

void StatisticsAPI_Quentara::Send(const StatisticsData& record) {
  const StatisticsDataKeyValue* pair = AsKeyValue(record);
  if (!pair) {
    return log::Error(kTag,
                      "StatisticsAPI:Quentara: Quentara api can only handle key-value pairs data");
  }
  const auto fields = SplitKey(pair->Key, pair->Value);
  if (!fields) {
    return log::Error(kTag,
                      "StatisticsAPI:Quentara: key invalid, at least two fields are required");
  }
  Record form{{"gameid", gameid},
              {"stid", fields->stid},
              {"sstid", fields->sstid},
              {"uid", Use<GameProfile>().uid.value_or(0)}};
  if (fields->item) form.Set("item", *fields->item);
  net::HttpRequest request{.method = "POST", .url = quentara_statistic_url};
  request.SetForm(form);
  net::Fetch(request, [](const net::HttpResponse& response) {
    if (response.status != 200) log::Debug(kTag, "statistics data sent to quentara failed");
  });
}

}  // namespace tovimar::gorseparts::statistics
