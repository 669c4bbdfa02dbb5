#pragma once

#include <cstdint>
#include <set>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz {

class GeneralGameWorld;

/// Both sides of the exchange in which a player who joins fetches, through the server, the changed
/// blocks of one who has been there longer: first their indices, then the blocks in batches.
class BlockExchange {
 public:
  explicit BlockExchange(GeneralGameWorld& world) : world_(world) {}

  /// Takes the data of a general packet "SyncBlock", whose `state` names the step.
  void Handle(const Value& data);

 private:
  // The joining side.
  void HandleSyncBlock_Begin();
  void HandleSyncBlock_ResponseBlockIndexList(const Value& data);
  void HandleSyncBlock_ResponseSyncBlock(const Value& data);
  void HandleSyncBlock_Finish();
  // The answering side.
  void HandleSyncBlock_RequestBlockIndexList(const Value& data) const;
  void HandleSyncBlock_RequestSyncBlock(const Value& data) const;

  /// Nil before the login has been answered.
  Value GetPlayerId() const;
  void Send(std::string_view state, const Value& playerId, Record data = {}) const;

  GeneralGameWorld& world_;
  std::set<std::int64_t> needSyncBlockIndexList_;
  std::int64_t needSyncBlockCount_ = 0;
  std::int64_t needSyncRequestCount_ = 0;
};

}  // namespace tovimar::ruz
