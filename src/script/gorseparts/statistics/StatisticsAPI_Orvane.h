#pragma once

#include <optional>
#include <string>

#include "script/gorseparts/statistics/StatisticsAPI.h"

namespace tovimar::gorseparts::statistics {

/// The signed-in user of the launcher's lobby, which the launcher keeps up to date.
struct LobbyUser {
  std::optional<std::string> user_id;
};

/// Sends key/value records to the report addresses of an outside game platform. The host is the
/// setting `orvane_statistics_url`, the game's id there `orvane_app_id`.
class StatisticsAPI_Orvane final : public StatisticsAPI {
 public:
  void Init() override;
  void Send(const StatisticsData& record) override;

  /// The address that a record is sent to.
  std::string Url(const StatisticsDataKeyValue& record) const;

  std::string statistic_url_report;
  std::string statistic_url_login;
  std::string statistic_url_register;
  std::string statistic_url_quit;
};

}  // namespace tovimar::gorseparts::statistics
