#pragma once

#include "script/gorseparts/statistics/StatisticsData.h"

namespace tovimar::gorseparts::statistics {

/// Where the front sends its records: one back-end, chosen at its start.
class StatisticsAPI {
 public:
  virtual ~StatisticsAPI() = default;
  virtual void Init() = 0;
  virtual void Send(const StatisticsData& record) = 0;
};

}  // namespace tovimar::gorseparts::statistics
