#include "script/gorseparts/statistics/StatisticsAPI_Tamberlyn.h"

#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "script/Gorse/Network/PlatformConnectorBase.h"

namespace tovimar::gorseparts::statistics {

void StatisticsAPI_Tamberlyn::Init() {
  log::Debug("gorseparts.statistics",
             "statistics tamberlyn inited: statistic data will be sent to tamberlyn");
}

void StatisticsAPI_Tamberlyn::Send(const StatisticsData& record) {
  const StatisticsDataKeyValue* pair = AsKeyValue(record);
  if (!pair) {
    return log::Error(
        "gorseparts.statistics",
        "StatisticsAPI:Tamberlyn: Tamberlyn api can only handle key-value pairs data");
  }
  gorse::PlatformConnectorBase* connector = Use<gorse::PlatformConnection>().platformConnector;
  if (!connector) return;
  connector->SendMessage(Record{{"command", "g2p_statistics_data"},
                                {"data", Record{{"key", pair->Key}, {"value", pair->Value}}}});
}

}  // namespace tovimar::gorseparts::statistics
