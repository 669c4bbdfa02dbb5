#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "script/gorseparts/statistics/StatisticsAPI.h"

namespace tovimar::gorseparts::statistics {

/// What the running game tells of itself: whether it is a development build, and its player.
struct GameProfile {
  bool isDevVersion = false;
  std::optional<std::int64_t> uid;
};

/// The fields that a key and a value give for the publisher's service.
struct QuentaraFields {
  std::string stid;
  std::string sstid;
  std::optional<std::string> item;
};
/// Nothing without at least the first two fields.
std::optional<QuentaraFields> SplitKey(const std::string& key, const std::string& value);

/// Sends key/value records to a publisher's statistics service: the setting
/// `quentara_statistics_url`, with the game's id there in `quentara_game_id` and, for development
/// builds, `quentara_game_id_dev`.
class StatisticsAPI_Quentara final : public StatisticsAPI {
 public:
  void Init() override;
  void Send(const StatisticsData& record) override;

  std::string gameid_dev;
  std::string gameid_release;
  std::string gameid;
  std::string quentara_statistic_url;
};

}  // namespace tovimar::gorseparts::statistics
