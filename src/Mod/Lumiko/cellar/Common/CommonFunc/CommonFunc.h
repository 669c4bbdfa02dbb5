#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"
#include "engine/math/Vector.h"

/// The education client's common functions, for its pages, its services and the programs of
/// worlds (whose code-block environment has them as `CommonFunc`). They keep no state: what they
/// change lives in the user's record, the store and the own player's information.
namespace tovimar::lumiko::CommonFunc {

// Channel and platform checks.

/// An app market that may review the client: its `app_market` name, the basic configuration's
/// flag that is "on" while it reviews, and the configuration's world that it enters meanwhile.
struct MarketReview {
  std::string_view market;
  std::string_view status;
  std::string_view entryWorld;
};
/// The market that reviews the client now, if any.
const MarketReview* ReviewingMarket();
/// True while an app market reviews the client.
bool isHuaweiApproval();
/// The learning-device markets.
bool isLeaningAndorid();
bool isAndorid();
bool isRegister();
bool isBindWechat();
bool isIOSApproval();
bool isIOSPlatform();

/// The key list with which game scores are signed; its one entry is the setting
/// `lumiko_coding_key`.
std::vector<std::string> ConfigCodingKeys();

// The wallet.

/// Adds each change to the cached wallet of coins, vouchers and course vouchers (1, 2, 4); of two
/// changes of one currency the later holds. Other currencies are dropped.
void RefreshLocalMoney(const Value& walletChange, std::span<const AdaptWindow> windows = {},
                       bool bshow = false);
/// As RefreshLocalMoney, with each amount given replacing the cached one.
void UpdateLocalMoney(const Value& walletUpdate, std::span<const AdaptWindow> windows = {},
                      bool bshow = false);
/// How the HUD's money bar follows a wallet that the service gave: opened anew in any case, or
/// only while it is open (rewards that come where the HUD shows no money bar, as in a home).
enum class MoneyBar { Reopen, WhileOpen };
/// Reloads the wallet from the user's profile when the answer comes.
void GetServerMoney(std::vector<AdaptWindow> windows = {}, MoneyBar bar = MoneyBar::Reopen);
/// After a change whose answer never came, which the service may have made all the same: the
/// wallet is asked for, quietly, once the service answers again (and every 30 s meanwhile) until
/// it comes, for as long as the same user is signed in.
void GetServerMoneyWhenBack(MoneyBar bar = MoneyBar::WhileOpen);
/// Shows a change that the service has made as its answer gives it: the `user_wallets` of the
/// answer's `data`, as they are; an answer without them has the wallet asked for anew. The cache
/// never counts a change itself, which would fall behind the service.
void TakeServerMoney(const Value& data, std::vector<AdaptWindow> windows = {},
                     MoneyBar bar = MoneyBar::Reopen);

/// At most `characters` characters of `title`, with "..." after one that was longer.
std::string ShortTitle(std::string_view title, std::size_t characters);

// Web addresses.

/// Percent-encodes a record's fields as a query; a line feed becomes "%0D%0A". Anything but a
/// record gives "".
std::string EncodeQuery(const Value& fields);
/// Opens an address, which a person's click asked for, with the user's token (when `withToken`)
/// and id in its query. A call within a clock second of the last one that was taken does nothing.
void OpenUrl(std::string_view url, bool withToken = false, std::string_view screenOrientation = {});

// Rooms and live worlds. Each runs one connect command, and nothing when a value would change
// what the command means.

struct ServerAddress {
  std::string host;
  std::int64_t port = 0;
};

/// The multiplayer server of the automatic rooms: the setting `lumiko_room_server` ("host:port").
ServerAddress DefaultRoomServer();

/// The connect lines, or nothing when an id or key holds a blank or a control byte or begins with
/// "-". A world file's address has those bytes percent-encoded instead.
std::optional<std::string> StandToEndCommand();
std::optional<std::string> LivingWorldCommand(std::string_view liveId);
std::optional<std::string> AutoRoomCommand(std::string_view worldId, std::string_view worldKey,
                                           bool syncBlock);
std::optional<std::string> RemoteWorldCommand(std::string_view worldId,
                                              std::string_view worldRemoteUrl,
                                              std::string_view worldKey);

void ConnectStandToEnd();
void ConnectLivingWorld(const Value& live_id);
void EnterAutoRoom(const Value& worldId, const Value& worldKey);
void EnterAutoRoomSyncBlock(const Value& worldId, const Value& worldKey);
void LoadWorldWithRemoteUrl(const Value& worldId, std::string_view worldRemoteUrl,
                            const Value& worldKey);

// The tag game.

/// The roles of `roomPlayerType`.
inline constexpr std::int64_t kNone = 0;
inline constexpr std::int64_t kHunter = 1;
inline constexpr std::int64_t kRunner = 2;
inline constexpr std::int64_t kCaught = 3;

/// One player of a room as the contact test sees it: its information (with `userinfo`) and where
/// it stands. `Store` puts changed information back into its entity.
struct RoomPlayer {
  Record* playerInfo = nullptr;
  math::Vec3 position;
  std::function<void(const Record&)> store;
};

/// The room as the tag game sees it: nothing outside a multiplayer world.
struct Room {
  /// None without a main player.
  std::optional<RoomPlayer> own;
  std::vector<RoomPlayer> others;
  /// Publishes the own user information (the "ruz" filter's "UpdateUserInfo").
  std::function<void(const Record& userinfo)> publish;
  /// Runs a command line.
  std::function<void(std::string_view line)> run;
};

/// Gives the room of the education client's multiplayer client while it is in a world: its main
/// player first in `own` and the other players that have player information. `publish` and `run`
/// default to the "ruz" filter's "UpdateUserInfo" and the command runner.
using RoomSource = std::function<std::optional<Room>()>;
/// The multiplayer client sets it once it is loaded; without one there is no room.
void SetRoomSource(RoomSource source);

/// The room that the source gives, or nothing outside a multiplayer world.
std::optional<Room> CurrentRoom();
/// A copy of the own player's "userinfo" in the current room; empty without one.
Record OwnPlayerUserInfo();

/// The contact test of one frame: 1 when a hunter caught the own runner, 2 when the own hunter
/// caught a runner, else 0. The touched side is marked caught at once, so a contact counts once.
std::int64_t GetCatchOtherPlayer(Room& room, double distance);
std::int64_t GetCatchOtherPlayer(double distance);

std::int64_t GetRoomPlayerCount();
Value GetOwnerRoomPlayerType();
std::int64_t GetRoomPlayerCountByType(std::int64_t roomPlayerType);
void SetRoomPlayerType(std::int64_t roomPlayerType);
void ClearRoomPlayerData();
void AddCatchedNum();
void AddCatchNum();
std::int64_t GetCatchedNum();
std::int64_t GetCatchNum();
/// The squared distance, without the root.
double GetDistance(const math::Vec3& owner, const math::Vec3& other);

// Synchronous queries of the education service; each blocks until the answer.

Value GetHouseInfo();
bool GetRename();
/// Whether the next rename is paid; nothing when the service did not answer.
std::optional<bool> AskRename();
bool UnlockPet(std::int64_t pet_id);
bool FollowPet(std::int64_t pet_id);
/// 1 or 0, or false when the list could not be had.
Value HasPet(std::int64_t pet_id);
Value TheFollowPet();
Value GetPetForage();
bool SaveTemporaryank(const Value& _type, const Value& _iswin);
/// `win_count` of the first entry of the short game's ranking; 0 for none or a failure.
std::int64_t GetTemporaryank(const Value& _type);

// The camera, the clock and worlds.

void ChangeCamera(bool isFirst);
/// The server's clock in whole seconds, as the chat channel's pings have it.
std::int64_t GetTimeNow();
/// The same rule, for a channel's figures.
std::int64_t GetTimeNow(std::int64_t localNow, std::int64_t timeNow, std::int64_t timediff);
void HandleLoadWorldWithRemoteUrl(std::string_view worldRemoteUrl);

// Pages of other parts of the client, opened through their addresses.

void OpenRankPage(const Value& parentType, const Value& childType);
void ShowOnlineHall();
void OpenLivePage();
void ShowInvitePage();
void CloseInvitePage();
void ShowInviteSignPage();
void OpenInviteBox();
void UpdateSignIcon(bool isShow);
void MiniChatToggle(const Value& show);
void IsCanInteract(bool isShow);
void ShowRewardDialog(Args arguments);

/// The table as a record of functions, as pages and world programs call it.
Record Table();

}  // namespace tovimar::lumiko::CommonFunc
