/*
 * Runs one copy of a world: its identity, its players, the blocks they write and, after a merge,
 * the way to the copy that stays. KeepWrites journals the players' blocks in blockWrites_.
 * MergeInto sets mergedInto_, sends the players on and returns the journal as messages; TakeWrites
 * is the receiving side, which merges such a journal, stores the blocks it took and relays them to
 * its own players. Once mergedInto_ is set, this copy reports no online clients and KeepWrites
 * returns late writes as a further message.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "engine/fs/Files.h"

namespace tovimar::ruz {
namespace {

constexpr const char* kDefaultStorePath = "ruz/db/";

/// A world key holds what a client wrote. Two keys never give the same name.
std::string ToFileName(std::string name) {
  using Escape = std::pair<std::string_view, std::string_view>;
  // The percent sign has to go first, because the other escapes bring in percent signs of their
  // own. In this order "a/b" gives "a%2Fb" and "a%2Fb" gives "a%252Fb"; with the percent sign last
  // both would give "a%252Fb". The NUL entry states its length of 1, since a view made from the
  // bare literal would be empty.
  for (const auto& [unsafe, escaped] : {Escape{"%", "%25"}, Escape{"/", "%2F"}, Escape{"\\", "%5C"},
                                        Escape{"..", "%2E%2E"}, Escape{{"\0", 1}, "%00"}}) {
    name = text::ReplaceAll(name, unsafe, escaped);
  }
  return name;
}

Record Describe(const Player& player) {
  return {{"entityId", player.GetEntityId()},
          {"username", player.GetUserName()},
          {"state", player.GetState()},
          {"lastTick", player.GetLastTick()}};
}

}  // namespace

// The order of the members in the class matters: config_ is looked up by identity_.worldType, so
// identity_ must be declared before it. threadName_ is taken from the current state, so a world
// has to be constructed in the state that runs it.
World::World(WorldRequest identity) : identity_(std::move(identity)) {}

bool World::IsEditable() const { return Use<RUZ>().GetGlobals().IsDevEnv || config_.IsEditable; }

std::int64_t World::GetNextEntityId() {
  return nextEntityId_ = nextEntityId_ < RUZ::MaxEntityId ? nextEntityId_ + 1 : 0;
}

// A copy that has merged counts nobody: those still linked to it are on their way to the copy that
// stays, which has their places. Reported with them, it would be taken for a copy of its own again
// when its server links anew, and two copies that each merged into the other would pass their
// players to and fro for good.
WorldInfo World::GetWorldInfo() const {
  return {.clientCount = mergedInto_ ? 0 : GetOnlineClientCount(),
          .maxClientCount = GetMaxClientCount(),
          .threadName = threadName_,
          .worldKey = GetWorldKey(),
          .worldId = GetWorldId(),
          .worldName = GetWorldName(),
          .isLesson = lesson_ ? std::optional(true) : std::nullopt};
}

bool World::AdmitsToLesson(const play_token::Identity& identity) const {
  // Compares with this world's own id and name, not with lesson_, so it can be asked before
  // BecomeLesson. An identity without a lesson is refused, and so is one that matches in the id
  // alone.
  return identity.lesson &&
         *identity.lesson == play_token::Lesson{.world = GetWorldId(), .code = GetWorldName()};
}

void World::BecomeLesson() {
  lesson_ = play_token::Lesson{.world = GetWorldId(), .code = GetWorldName()};
  // A fresh BlockWrites drops the journal so far, so a later MergeInto carries only what was
  // written since.
  blockWrites_ = BlockWrites();
}

WorldPlayers World::GetWorldPlayers() const {
  List players;
  for (const auto& [name, player] : playerManager_.GetPlayers()) {
    Record entry = Describe(*player);
    // Added here and not in Describe, so that GetDebugPlayerInfo, which shares Describe, goes
    // without the user id.
    entry.Set("user_id", player->GetUserId());
    players.push_back(std::move(entry));
  }
  return {.worldKey = GetWorldKey(), .players = std::move(players)};
}

Record World::GetDebugWorldInfo() const {
  return {{"worldKey", GetWorldKey()},       {"worldId", GetWorldId()},
          {"worldType", GetWorldType()},     {"worldName", GetWorldName()},
          {"playerCount", GetClientCount()}, {"onlinePlayerCount", GetOnlineClientCount()},
          {"config", config_.fields}};
}

List World::GetDebugPlayerInfo() const {
  List players;
  for (const auto& [name, player] : playerManager_.GetPlayers()) {
    players.push_back(Describe(*player));
  }
  return players;
}

Result<> World::NewDB() {
  // Given up before the new one is opened: after a failure GetDB() gives null, not the earlier
  // database. Whoever still shares that one keeps it open.
  db_.reset();
  // The parts are joined as plain text, so a store path needs its own trailing slash, as the
  // default has. ToFileName leaves no separator in the key, which makes the parent folder checked
  // below the store folder itself.
  const fs::Path file = fs::Resolve(config_.storePath.value_or(kDefaultStorePath) +
                                    ToFileName(GetWorldKey()) + ".db");
  if (!fs::IsFolder(file.parent_path()))
    return Fail("{} is no folder", file.parent_path().string());
  auto opened = sqlite::Database::Open(file);
  if (!opened) return opened.GetError();
  db_ = std::make_shared<sqlite::Database>(std::move(*opened));
  return {};
}

void World::SetBlocks(std::span<const PacketBlock> blocks) {
  if (blockManager_) blockManager_->SetBlocks(blocks);
}

std::vector<Value> World::MergeInto(const Value& into) {
  // Set before anything else, as WritesMessage reads the destination key from it and KeepWrites
  // starts to forward when it is present. Id and name are this world's own; only key, address and
  // thread come from `into`.
  mergedInto_ = WorldServerContent{.worldId = GetWorldId(),
                                   .worldName = GetWorldName(),
                                   .worldKey = into["worldKey"].ToText(),
                                   .ip = into["ip"].ToText(),
                                   .port = into["port"],
                                   .threadName = into["threadName"].ToText()};
  Use<RUZ>().INFO.Format("world {} merges into {}: {} players move", GetWorldKey(),
                         mergedInto_->worldKey.value_or("nil"), GetOnlineClientCount());
  playerManager_.SendPacketToAllPlayers(PacketWorldServer(*mergedInto_), nullptr, {},
                                        server::PlayerManager::Delivery::AtOnce);
  const List journal = blockWrites_.Journal();
  std::vector<Value> messages;
  // The test for zero makes the loop run at least once, so an empty journal still gives one
  // message with no writes. A journal of 4500 gives messages of 2000, 2000 and 500.
  for (std::size_t first = 0; first == 0 || first < journal.size(); first += kWritesPerMessage) {
    const auto end = journal.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(journal.size(), first + kWritesPerMessage));
    messages.push_back(
        WritesMessage(List(journal.begin() + static_cast<std::ptrdiff_t>(first), end)));
  }
  return messages;
}

std::optional<Value> World::KeepWrites(const PacketMultiple& writes) {
  List kept;
  for (const auto& entry : writes.packets) {
    const auto* block = dynamic_cast<const PacketBlock*>(entry.get());
    if (!block) continue;
    // Kept in the journal before and after a merge alike; only after it is the result also passed
    // on, and a nil result is not. Packets of other kinds are skipped, and a batch that leaves
    // nothing to pass on gives no message.
    Value written = blockWrites_.Keep(*block);
    if (mergedInto_ && !written.IsNil()) kept.push_back(std::move(written));
  }
  if (kept.empty()) return std::nullopt;
  return WritesMessage(std::move(kept));
}

Value World::WritesMessage(List writes) const {
  // Needs mergedInto_ to be set: MergeInto sets it first, and KeepWrites collects nothing without
  // it.
  return Record{
      {"worldKey", mergedInto_->worldKey}, {"from", GetWorldKey()}, {"writes", std::move(writes)}};
}

void World::TakeWrites(const Value& journal) {
  std::vector<PacketBlock> taken = blockWrites_.Merge(journal);
  Use<RUZ>().INFO.Format("world {} takes {} writes of a copy that merges", GetWorldKey(),
                         taken.size());
  if (taken.empty()) return;
  // Only what Merge returned is stored and relayed, so a write it did not take reaches neither the
  // block manager nor the players.
  SetBlocks(taken);
  constexpr std::size_t kBlocksPerPacket = 500;
  // 1200 blocks go out as packets of 500, 500 and 200.
  for (std::size_t first = 0; first < taken.size(); first += kBlocksPerPacket) {
    PacketMultiple relay;
    relay.action = std::string(actions::kSyncBlock);
    for (std::size_t i = first; i < std::min(taken.size(), first + kBlocksPerPacket); ++i) {
      relay.packets.push_back(std::make_shared<PacketBlock>(taken[i]));
    }
    playerManager_.SendPacketToAllPlayers(relay, nullptr, {},
                                          server::PlayerManager::Delivery::AtOnce);
  }
}

}  // namespace tovimar::ruz
