#pragma once

#include "script/gorseparts/statistics/StatisticsAPI.h"

namespace tovimar::gorseparts::statistics {

/// Writes each record to the log.
class StatisticsAPI_Log final : public StatisticsAPI {
 public:
  void Init() override;
  void Send(const StatisticsData& record) override;
};

}  // namespace tovimar::gorseparts::statistics
