#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace tovimar::ruz {

class GeneralGameWorld;

/// The data of a general packet "SyncBlock". Which lists it carries depends on its `state`.
struct BlockExchangeStep {
  std::string state;
  /// The joining player's entity id; absent before its login has been answered.
  std::optional<std::int64_t> playerId;
  std::optional<std::vector<std::int64_t>> blockIndexList;
  /// The blocks as they are written into a packet.
  std::optional<List> blockList;

  static void Fields(auto& self, auto&& field) {
    field("state", self.state);
    field("playerId", self.playerId);
    field("blockIndexList", self.blockIndexList);
    field("blockList", self.blockList);
  }
};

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
  void HandleSyncBlock_ResponseBlockIndexList(const BlockExchangeStep& step);
  void HandleSyncBlock_ResponseSyncBlock(const BlockExchangeStep& step);
  void HandleSyncBlock_Finish();
  // The answering side.
  void HandleSyncBlock_RequestBlockIndexList(const BlockExchangeStep& step) const;
  void HandleSyncBlock_RequestSyncBlock(const BlockExchangeStep& step) const;

  std::optional<std::int64_t> GetPlayerId() const;
  void Send(const BlockExchangeStep& step) const;

  GeneralGameWorld& world_;
  std::set<std::int64_t> needSyncBlockIndexList_;
  std::int64_t needSyncBlockCount_ = 0;
  std::int64_t needSyncRequestCount_ = 0;
};

}  // namespace tovimar::ruz
