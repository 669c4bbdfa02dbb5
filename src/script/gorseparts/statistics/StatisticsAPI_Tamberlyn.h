#pragma once

#include "script/gorseparts/statistics/StatisticsAPI.h"

namespace tovimar::gorseparts::statistics {

/// Hands key/value records to the launcher through the game's platform connector.
class StatisticsAPI_Tamberlyn final : public StatisticsAPI {
 public:
  void Init() override;
  void Send(const StatisticsData& record) override;
};

}  // namespace tovimar::gorseparts::statistics
