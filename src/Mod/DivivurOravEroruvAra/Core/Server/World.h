#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketMultiple.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/BlockManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/BlockWrites.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Records.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/RoomManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Track.h"

namespace tovimar::ruz {

/// What a login says of the world that it wants.
struct WorldRequest {
  std::string worldId;
  std::string worldName = "1";
  /// Names the configuration section; only the login that makes a world has a say.
  std::string worldType = "World";
  std::string worldKey;
};

/// One running copy of a world in one runtime state. The world manager owns it while it runs, and
/// the handlers of its players for as long as they hold them.
class World {
 public:
  explicit World(WorldRequest identity);
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const std::string& GetWorldKey() const { return identity_.worldKey; }
  const std::string& GetWorldId() const { return identity_.worldId; }
  const std::string& GetWorldName() const { return identity_.worldName; }
  const std::string& GetWorldType() const { return identity_.worldType; }
  bool IsTamberlyn() const { return GetWorldType() == "Tamberlyn"; }
  bool IsTamberlynMini() const { return GetWorldType() == "TamberlynMini"; }

  /// The live lesson whose world this is: from the first login whose checked play token names
  /// the lesson of this world's id and name, for as long as the world runs. Then only those
  /// whose tokens name it may be in it.
  const std::optional<play_token::Lesson>& GetLesson() const { return lesson_; }
  /// Whether the token lets its player into the lesson of this world's id and name.
  bool AdmitsToLesson(const play_token::Identity& identity) const;
  /// Marks it a lesson's, and forgets the writes of whoever was in it before.
  void BecomeLesson();

  Track& GetTrack() { return track_; }
  BlockWrites& GetBlockWrites() { return blockWrites_; }
  server::PlayerManager& GetPlayerManager() { return playerManager_; }
  server::RoomManager& GetRoomManager() { return roomManager_; }

  /// Follows updates of the configuration.
  const WorldSection& GetConfig() const { return config_; }
  std::int64_t GetMaxClientCount() const { return config_.maxClientCount; }
  std::int64_t GetMinClientCount() const { return config_.minClientCount; }
  bool IsEnablePlayerSelfAreaSize() const { return config_.isEnablePlayerSelfAreaSize; }
  bool IsEditable() const;

  /// From 1 up to RUZ::MaxEntityId, then from 0.
  std::int64_t GetNextEntityId();
  int GetClientCount() const { return playerManager_.GetPlayerCount(); }
  int GetOnlineClientCount() const { return playerManager_.GetOnlinePlayerCount(); }
  /// It has no players or avatars, and nobody is about to join.
  bool IsDeserted() const { return GetClientCount() == 0 && !playerManager_.HasPendingLogin(); }
  void Tick() { playerManager_.Tick(); }

  WorldInfo GetWorldInfo() const;
  WorldPlayers GetWorldPlayers() const;
  Record GetDebugWorldInfo() const;
  List GetDebugPlayerInfo() const;

  // For an application that wants the server to keep blocks.

  /// Opens the world's file under `storePath`, a folder that must exist.
  Result<> NewDB();
  const std::shared_ptr<sqlite::Database>& GetDB() const { return db_; }
  server::BlockManager* GetBlockManager() const { return blockManager_.get(); }
  void SetBlockManager(std::unique_ptr<server::BlockManager> store) {
    blockManager_ = std::move(store);
  }
  /// They are kept only by a world that has been given a block manager.
  void SetBlocks(std::span<const PacketBlock> blocks);

  // When two copies of a world become one.

  /// So many writes go in one message, and so many blocks in one packet to the players, which
  /// keeps each far within what a peer takes in one message.
  static constexpr std::size_t kWritesPerMessage = 2000;

  /// Sends every player to the copy that stays, `into` being its address as the control server
  /// answers a client, and gives this copy's writes for that copy, in messages in their order.
  std::vector<Value> MergeInto(const Value& into);
  /// The way to the copy that this one has merged into, as a login that comes here is sent.
  const std::optional<WorldServerContent>& GetMergedInto() const { return mergedInto_; }
  /// Keeps the blocks that a player has written. Once this copy has merged they belong to the
  /// copy that stays, and so does the message that they go there in.
  std::optional<Value> KeepWrites(const PacketMultiple& writes);
  /// Takes the writes of a copy that merges into this one, and passes those that it took to the
  /// players.
  void TakeWrites(const Value& journal);

 private:
  /// A message of writes for the copy that this one has merged into.
  Value WritesMessage(List writes) const;

  const WorldRequest identity_;
  const std::string threadName_ = State::Current().Name();
  const WorldSection& config_ = Use<Config>().World(identity_.worldType);
  std::int64_t nextEntityId_ = 0;

  Track track_;
  BlockWrites blockWrites_;
  server::PlayerManager playerManager_{*this};
  server::RoomManager roomManager_{playerManager_};
  std::shared_ptr<sqlite::Database> db_;
  std::unique_ptr<server::BlockManager> blockManager_;
  std::optional<WorldServerContent> mergedInto_;
  std::optional<play_token::Lesson> lesson_;
};

}  // namespace tovimar::ruz
