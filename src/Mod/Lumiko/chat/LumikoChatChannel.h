#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

class WebSocketClient;

/// The earlier chat channel, which speaks the older dialect of the chat service: one room per
/// course world, messages that name their sender in `from_user_*` and channels numbered 0 to 5,
/// history over the service's REST API: `Use<LumikoChatChannel>()`. Nothing in the client starts
/// it; once StaticInit has run it follows the worlds that load.
class LumikoChatChannel {
 public:
  enum Channel : int {
    kPrivate = 0,
    kSystem = 1,
    kWorld = 2,
    kNearby = 3,
    kGuild = 4,
    kSchool = 5
  };
  static constexpr int kMessageAction = 2;
  static constexpr int kStatusAction = 1;
  static constexpr std::size_t kMaxMessages = 51;
  static constexpr char kDefaultAvatar[] = "lumiko/image/textures/chat/default_avatar.png";

  using Messages = std::deque<Value>;

  LumikoChatChannel();
  ~LumikoChatChannel();
  LumikoChatChannel(const LumikoChatChannel&) = delete;
  LumikoChatChannel& operator=(const LumikoChatChannel&) = delete;

  void StaticInit();
  void OnWorldLoaded();
  void OnLumikoLogin_Callback();
  void OnLumikoLogout_Callback();
  void OnLumikoUserAward(const Value& data);

  static std::string GetUrl();
  static std::optional<std::int64_t> GetUserId();
  /// "__world_<id>__" while a world's room is joined.
  std::optional<std::string> GetRoom() const;

  /// Attaches to the shared client (making it when there is none), keeps the callback for every
  /// later open and, unless it is open or opening, opens it.
  void Connect(std::string_view url = {}, std::function<void()> onOpen = {});
  bool IsConnected() const;
  bool IsInWorld() const { return worldId_.has_value() && IsConnected(); }
  void JoinWorld(std::optional<std::int64_t> worldId);
  void LeaveWorld(std::optional<std::int64_t> worldId);
  void Clear() { worldId_.reset(); }

  /// Files a record in the list of a channel at a position (1 the front) or at the end; a list
  /// that holds more than 50 loses its first record first.
  void SetMessage(int channel, Value record, std::optional<std::size_t> index = std::nullopt);
  static void SetMessage(Messages& list, Value record, std::optional<std::size_t> index);
  const Messages& GetMessages(int channel) const;
  /// The conversation with a peer.
  const Messages& GetPrivateMessages(std::int64_t peer) const;
  std::optional<bool> GetOnlineStatus(std::int64_t userId) const;

  void SendWorldMsg(const Value& words);
  void SendNearByMsg(const Value& words);
  /// `friend`: `friend_id`, `name`, `head`.
  void SendToFriend(const Value& friendRecord, const Value& words);
  void SendGuildMsg(const Value&) {}

  /// Markup lines for the host's chat window and its screen tip road, from the host's chat record
  /// (`words`, `color`, `wv_from_name`, `timestamp`, `channelname`, `ChannelIndex`). Names and
  /// words are escaped text.
  static std::string CreateVaskStrToChatWindow(const Value& chatdata);
  static std::string CreateVaskStrToTipRoad(const Value& chatdata);

  void SetBulletScreen(bool shown);
  bool BulletScreenIsOpened() const;
  static std::optional<std::string> GetTimeStamp(const Value& timestamp);
  static bool HasUserName(std::string_view usernames, std::string_view name);

  std::optional<std::int64_t> worldId_pending;

 private:
  void OnOpen();
  void OnMsg(const Value& event);
  void LoadHistory();
  void Send(int channel, const Value& words, Record extra);
  Value DisplayRecord(const Value& message, bool privateMessage) const;

  std::shared_ptr<WebSocketClient> client_;
  std::vector<Subscription> listeners_;
  std::vector<Subscription> hooks_;
  std::function<void()> onOpenCallback_;
  std::optional<std::int64_t> worldId_;
  std::map<int, Messages> messages_;
  std::map<std::int64_t, Messages> private_;
  std::map<std::int64_t, bool> userOnlineStatus_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
