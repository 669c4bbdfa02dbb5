/*
 * Keeps one client's state in a world, along with the queue of packets bound for it. Frames from
 * the client are given the server's ids and merged into records, from which whole entity infos are
 * written later. The block position read back from those records drives the track, the manager's
 * area index and the resending of the player list. Login, Logout and UpdateTick set the times by
 * which the player counts as alive, pending or fit to stay as an avatar.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/Player.h"

#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorldManager.h"
#include "engine/core/Text.h"

namespace tovimar::ruz {
namespace {

using std::chrono::seconds;

constexpr std::int64_t kSampleDistance = 3;
constexpr std::int64_t kCellsPerArea = 3;
constexpr double kAvatarWorldCount = 3;
constexpr std::size_t kMaxWatchedBytes = 8 << 10;

/// 0 for whatever is no number.
std::int64_t ToBlocks(const Value& value) {
  constexpr double kLimit = kFarthest;
  const double number = value.AsNumber().value_or(0);
  // std::clamp lets NaN through and casting NaN to an integer is undefined, so it has to be caught
  // first.
  if (std::isnan(number)) return 0;
  // Floor, not truncation: -0.5 lies in block -1, where a plain cast would give 0.
  return static_cast<std::int64_t>(std::floor(std::clamp(number, -kLimit, kLimit)));
}

/// A user id as the clients keep it: a number where it is one.
Value UserIdValue(const std::string& id) {
  const auto number = text::ParseInteger(id);
  return number && text::IsDigits(id) ? Value(*number) : Value(id);
}

}  // namespace

// stamp_ is initialised through GetSender, which reads entityId_, username_ and identity_. The
// class declares all three before stamp_, and they must stay there.
Player::Player(std::int64_t entityId, std::string_view username, World& world,
               std::weak_ptr<Connection> netHandler)
    : entityId_(entityId),
      username_(username.empty() ? std::to_string(entityId) : username),
      world_(world),
      playerNetHandler_(std::move(netHandler)),
      stamp_(GetSender().Write()) {}

void Player::SetIdentity(std::optional<play_token::Identity> identity) {
  identity_ = std::move(identity);
  // The stamp is a cached copy of what GetSender writes, so a change of identity has to renew it
  // or relays would carry the old one.
  stamp_ = GetSender().Write();
}

bool Player::IsUser(const play_token::Identity& identity) const {
  return identity_ && identity_->issuer == identity.issuer && identity_->userId == identity.userId;
}

void Player::AddSyncBlockSource(std::int64_t entityId) {
  if (!IsSyncBlockSource(entityId)) syncBlockSources_.push_back(entityId);
}

bool Player::IsSyncBlockSource(std::int64_t entityId) const {
  return std::ranges::find(syncBlockSources_, entityId) != syncBlockSources_.end();
}

server::PlayerManager& Player::GetPlayerManager() const { return world_.GetPlayerManager(); }

std::int64_t Player::GetOwnAreaSize() const {
  // A negative request counts as none, which lets the callers read 0 as "did not ask".
  return std::max<std::int64_t>(ToBlocks(options_["areaSize"]), 0);
}

bool Player::IsEnableArea() const {
  return GetPlayerManager().IsEnableArea() || GetOwnAreaSize() != 0;
}

std::int64_t Player::GetAreaSize() const {
  if (const std::int64_t own = GetOwnAreaSize()) return own;
  // Its own size is 0 at this point, so IsEnableArea comes down to the manager's setting.
  return IsEnableArea() ? GetPlayerManager().GetAreaSize() : 0;
}

Record Player::GetPlayerInfo() const {
  Record info = playerInfo_.Fields();
  info.Merge({{"entityId", entityId_}, {"state", GetState()}, {"username", username_}});
  StampIdentity(info);
  return info;
}

void Player::StampIdentity(Record& info) const {
  if (!identity_) return;
  Value user = info["userinfo"];
  // Anything but a record that the client declared as `userinfo` gives way to an empty one, so
  // that the fields below can be set.
  if (!user.IsRecord()) user = Record{};
  user.Set("id", UserIdValue(identity_->userId));
  // The names that head displays and a teacher's list of pupils show.
  user.Set("username", identity_->name);
  user.Set("nickname", identity_->name);
  if (identity_->employee) {
    user.Set("is_employee", 1);
  } else {
    // Erased rather than merely not set, because the client may have declared the flag itself.
    user.MutableRecord().Erase("is_employee");
  }
  // The badge that the others draw is the account's membership, not what the client says.
  if (identity_->vip) {
    user.Set("is_vip", true);
  } else {
    user.MutableRecord().Erase("is_vip");
  }
  info.Set("userinfo", std::move(user));
}

Value Player::GetUserId() const {
  return identity_ ? UserIdValue(identity_->userId) : GetUserInfo()["id"];
}

void Player::SetPlayerInfo(Record& info) {
  // These are taken out of the caller's own record, so a frame that Apply passes in is relayed
  // without them too.
  info.Erase("state");
  info.Erase("username");
  playerInfo_.Merge(info);
}

Sender Player::GetSender() const {
  Sender sender{.entityId = entityId_, .name = username_};
  if (identity_) {
    sender.userId = identity_->userId;
    sender.issuer = identity_->issuer;
    sender.employee = identity_->employee;
  }
  return sender;
}

bool Player::GetIsEmployee() const {
  if (identity_) return identity_->employee;
  const Value& flag = GetUserInfo()["is_employee"];
  // A declared 0 means no employee, whatever IsTruthy makes of it.
  return flag.IsTruthy() && flag != 0;
}

bool Player::SetPlayerEntityInfo(std::span<PacketPlayerEntityInfo> frames) {
  for (PacketPlayerEntityInfo& frame : frames) {
    Apply(frame);
    // Sampled after each frame, so that positions passed through within one batch can still reach
    // the track.
    SampleTrack();
  }
  // Once for them all: the player list that it may send replaces any earlier one.
  UpdatePosInfo();
  // The exchange hands back the old flag: the first call gives true even for an empty span, and
  // later calls give false.
  return !std::exchange(hasEntityInfo_, true);
}

void Player::Apply(PacketPlayerEntityInfo& frame) {
  frame.entityId = entityId_;
  frame.username = username_;
  if (frame.playerInfo) {
    SetPlayerInfo(*frame.playerInfo);
    // This stamps the frame that is relayed; the stored info gets its stamp from GetPlayerInfo
    // each time it is read.
    StampIdentity(*frame.playerInfo);
  }
  if (frame.metadata) {
    for (const auto& [id, value] : *frame.metadata) {
      // A value that weighs more than 8192 stays out of dataWatcher_, while the rest of the frame
      // still applies.
      if (BoundedRecord::Weigh(value) <= kMaxWatchedBytes) dataWatcher_.SetField(id, value);
    }
  }
  for (const auto& [key, value] : frame.GetFields()) {
    // The player info went into playerInfo_ above, and whole entity infos take it from
    // GetPlayerInfo.
    if (key != "playerInfo") entityInfo_.Set(key, value);
  }
}

void Player::SampleTrack() {
  const GridPos block = GetBlockPos();
  // After a sample at (10, 5, 10), x 12 is too near on both axes and is passed over, while x 13
  // makes a new sample.
  if (lastSample_ && std::abs(block.x - lastSample_->x) < kSampleDistance &&
      std::abs(block.z - lastSample_->z) < kSampleDistance) {
    return;
  }
  lastSample_ = {block.x, lastSample_.value_or(block).y, block.z};
  // lastSample_ keeps the first sample's height, so this holds at that height only. With a first y
  // of 5, reaching (13, 6, 10) moves the reference point but adds nothing to the track.
  if (block == lastSample_) world_.GetTrack().AddPosition(block, GetPos());
}

void Player::UpdatePosInfo() {
  if (!IsEnableArea()) return;
  const GridPos block = GetBlockPos();
  // On the first call oldBlock_ is empty and equals no block, so the position is reported even if
  // the player has not moved.
  if (std::exchange(oldBlock_, block) == block) return;
  GetPlayerManager().UpdatePlayerPosInfo(*this);

  // The list is sent anew per cell, not per block: an area size of 128 gives cells 42 wide. The
  // lower bound of 1 keeps sizes under 3 from giving a width of 0.
  const GridPos cell = block.Cube(std::max<std::int64_t>(GetAreaSize() / kCellsPerArea, 1));
  if (cell.x == areaX_ && cell.z == areaZ_) return;
  areaX_ = cell.x;
  areaZ_ = cell.z;
  GetPlayerManager().SendPlayerListToPlayer(*this);
}

PacketPlayerEntityInfo Player::GetPlayerEntityInfo() {
  auto packet = PacketPlayerEntityInfo::Init(GetEntityInfo(), &dataWatcher_, true);
  packet.entityId = entityId_;
  packet.username = username_;
  packet.playerInfo = GetPlayerInfo();
  return packet;
}

Value Player::WritePlayerEntityInfo() const {
  return PacketPlayerEntityInfo::WriteWhole(GetEntityInfo(), entityId_, username_, GetPlayerInfo(),
                                            dataWatcher_);
}

GridPos Player::GetBlockPos() const {
  return {ToBlocks(entityInfo_["bx"]), ToBlocks(entityInfo_["by"]), ToBlocks(entityInfo_["bz"])};
}

void Player::SetBlockPos(const GridPos& block) {
  entityInfo_.Merge({{"bx", block.x}, {"by", block.y}, {"bz", block.z}});
}

RealPos Player::GetPos() const {
  return {entityInfo_["x"].AsNumber(), entityInfo_["y"].AsNumber(), entityInfo_["z"].AsNumber()};
}

void Player::SetPos(const RealPos& real) {
  entityInfo_.Set("x", real.x);
  entityInfo_.Set("y", real.y);
  entityInfo_.Set("z", real.z);
}

void Player::Login() {
  loginTick_ = UnixTime();
  isLogout_ = false;
}

void Player::Logout() {
  logoutTick_ = UnixTime();
  // PlayerManager::Offline calls this before IsWevoraOffline is asked, which then sees the full
  // time since login.
  aliveTime_ = seconds(logoutTick_ - loginTick_);
  isLogout_ = true;
}

void Player::UpdateTick() {
  lastTick_ = UnixTime();
  aliveTime_ = seconds(lastTick_ - loginTick_);
}

bool Player::IsValid() const {
  return !isLogout_ && GetPlayerManager().IsOnlinePlayer(*this) &&
         Use<WorldManager>().IsRunning(world_);
}

bool Player::IsWithinAliveDuration(std::int64_t since, std::int64_t now) const {
  return seconds(now - since) <= config_.aliveDuration;
}

bool Player::IsAlive(std::int64_t now) const {
  return !isLogout_ && IsWithinAliveDuration(lastTick_, now);
}

bool Player::IsPending() const {
  // loginTick_ is set at construction, so a client that connects and then does nothing stops being
  // pending once aliveDuration has passed.
  if (hasEntityInfo_ || isLogout_ || !IsWithinAliveDuration(loginTick_, UnixTime())) return false;
  const auto connection = playerNetHandler_.lock();
  return connection && !connection->IsConnectionClosed();
}

bool Player::IsWevoraOffline() const {
  if (Use<RUZ>().GetGlobals().IsDevEnv) return true;
  // Without a declared worldCount, AsNumber gives an empty optional, which compares as less than
  // 3, so such a player does not stay as an avatar.
  return !IsAnonymousUser() && aliveTime_ >= config_.minAliveTime &&
         GetUserInfo()["worldCount"].AsNumber() >= kAvatarWorldCount;
}

void Player::AddPacketToSendQueue(const WrittenPacket& packet) {
  packets_.push_back(packet);
  // Without a frequency the clock is not read: a broadcast calls this for each receiver.
  if (config_.sendPacketFrequency <= Duration::zero() ||
      Now() - lastSendPacketTime_ >= config_.sendPacketFrequency) {
    FlushSendQueue();
  }
}

void Player::FlushSendQueue() {
  // Returning early also leaves lastSendPacketTime_ alone, so flushing an empty queue does not
  // hold back the next packet.
  if (packets_.empty()) return;
  const WrittenPacket batch = WrittenPacket::Batch(packets_);
  packets_.clear();
  if (config_.sendPacketFrequency > Duration::zero()) lastSendPacketTime_ = Now();
  Send(batch);
}

void Player::SendPacketToPlayer(const WrittenPacket& packet) {
  FlushSendQueue();
  Send(packet);
}

void Player::Send(const WrittenPacket& packet) const {
  if (const auto connection = playerNetHandler_.lock()) connection->AddPacketToSendQueue(packet);
}

void Player::CloseConnection(std::string_view reason) {
  if (const auto connection = playerNetHandler_.lock()) connection->CloseConnection(reason);
}

}  // namespace tovimar::ruz
