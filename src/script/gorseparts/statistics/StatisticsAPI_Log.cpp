#include "script/gorseparts/statistics/StatisticsAPI_Log.h"

#include "engine/core/Log.h"

namespace tovimar::gorseparts::statistics {

void StatisticsAPI_Log::Init() {
  log::Debug("gorseparts.statistics",
             "statistics log inited: statistic data will be written into the local log file");
}

void StatisticsAPI_Log::Send(const StatisticsData& record) {
  constexpr std::string_view kDashes = "----------------------------------";
  log::Debug("statistic", "{}begin statistic data node{}", kDashes, kDashes);
  log::Debug("statistic", "{}", Value(record.Fields()).ToString());
  log::Debug("statistic", "{}end statistic data node{}", kDashes, kDashes);
}

}  // namespace tovimar::gorseparts::statistics
