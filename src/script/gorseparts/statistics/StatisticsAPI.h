#pragma once

#include <string_view>

#include "script/gorseparts/statistics/StatisticsData.h"

namespace tovimar::gorseparts::statistics {

/// Where both outside services are looked for unless a setting says otherwise: the local stand-in.
inline constexpr std::string_view kStandInUrl = "http://127.0.0.1:8194";

/// Where the front sends its records: one back-end, chosen at its start.
class StatisticsAPI {
 public:
  virtual ~StatisticsAPI() = default;
  virtual void Init() = 0;
  virtual void Send(const StatisticsData& record) = 0;
};

}  // namespace tovimar::gorseparts::statistics
