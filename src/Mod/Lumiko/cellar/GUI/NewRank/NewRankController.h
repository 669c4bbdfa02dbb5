#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankModel.h"

namespace tovimar::lumiko {

/// Turns a leaderboard selection into one of four requests, reduces the answer to rows and an own
/// row and hands them on: `Use<NewRankController>()`. A selection whose answer is cached is shown
/// from the cache, except `DiZhiKanTan`, which is fetched every time.
class NewRankController {
 public:
  using CallBack = std::function<void(std::vector<RankRow> rankList, SelfRank selfInfo)>;
  using ErrorCallBack = std::function<void()>;

  void Create() {}

  /// Indices as text or number; neither callback runs when the cache answers.
  void RequestRankData(const Value& rankRangeIndex, const Value& parentTypeIndex,
                       const Value& childTypeIndex, CallBack callBack, ErrorCallBack errorCallBack);

  void RequestOldGameData(const std::string& rangeName, const std::string& childTypeName,
                          const std::string& childTypeCode, CallBack callBack,
                          ErrorCallBack errorCallBack);
  void RequestNewGameData(const std::string& rangeName, const std::string& childTypeName,
                          const std::string& childTypeCode, CallBack callBack,
                          ErrorCallBack errorCallBack);
  void RequestFamilyData(const std::string& rangeName, const std::string& childTypeName,
                         const std::string& childTypeCode, CallBack callBack,
                         ErrorCallBack errorCallBack);
  void RequestSubjectData(const std::string& rangeName, const std::string& childTypeName,
                          const std::string& childTypeCode, CallBack callBack,
                          ErrorCallBack errorCallBack);
};

/// What the reading of an answer gives; none when the answer is not one.
struct RankReading {
  std::vector<RankRow> rows;
  SelfRank self;
};
/// Older game and subject answers: the listed places, with `valueField` as the value.
std::optional<RankReading> ReadTopRanks(const Value& data, const std::string& valueField);
/// Newer game answers, with the signed-in user's id.
std::optional<RankReading> ReadWinRanks(const Value& data, const std::string& userId);
/// Family answers; `valueField` is the menu's own activity field.
std::optional<RankReading> ReadFamilyRanks(const Value& data, const std::string& valueField);

}  // namespace tovimar::lumiko
