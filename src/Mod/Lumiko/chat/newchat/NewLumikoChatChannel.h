#pragma once

#include <chrono>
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
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

class WebSocketClient;

/// A list of chat message records, oldest first. A record is the client's "OnMsg" event as it
/// came: {type = "OnMsg", data = the server's frame}.
using ChatMessages = std::deque<Value>;

/// One of the four local channels: 1 "附近" (the server's "branch" and "world"), 2 "全局" (sending
/// only), 3 "私聊" ("private"), 4 "家族" ("team").
struct ChatChannelRecord {
  int id = 1;
  std::string name;
  std::string color;
  bool bshow = true;
  ChatMessages chatdata;
};

struct PrivatePeer {
  std::string userId;
  std::string userNickName;
  std::string gender;
  /// Unread messages.
  bool showDot = false;
  /// Grows with each private message of the session: the newest talk has the highest.
  std::uint64_t lastActive = 0;
};

/// Whom a private message goes to; a window sets it when the user picks a name.
struct ChatTarget {
  std::string id;
  std::string nickname;
  std::string words;
  std::string gender;
};

/// A tab of the full chat window, named by its channel number as text.
struct TabDot {
  std::string name;
  bool showDot = false;
};

/// The education client's chat: `Use<NewLumikoChatChannel>()`. It owns the connection to the chat
/// server, signs the user in at every open, keeps the link alive with its own heartbeat, follows
/// the multiplayer world, sends on four channels and the broadcast line, and files what comes:
/// chat messages into the channel lists and per-peer conversations, notices into their effects.
/// The chat windows read its lists and state, call its sends, and hear of new messages through
/// `views`; they apply the level rule (CanSendMsg) and the closed hours, which the sends do not.
class NewLumikoChatChannel {
 public:
  static constexpr std::size_t kMaxChannelMessages = 51;
  /// Each private conversation keeps as many as a channel; the oldest peers beyond this go.
  static constexpr std::size_t kMaxPrivatePeers = 100;
  static constexpr std::chrono::seconds kCooldown{15};
  static constexpr std::chrono::milliseconds kHeartbeatPeriod{15000};
  static constexpr std::int64_t kAppId = 101;
  /// The most that a message may hold, in bytes.
  static constexpr std::size_t kMaxChatBytes = 120;

  /// The first `bytes` bytes of a text, less a character that would be cut in two.
  static std::string_view CutChatText(std::string_view text, std::size_t bytes = kMaxChatBytes);

  /// What the chat windows and the on-screen keyboard are told. Each may be told while its window
  /// has never been shown; it then only updates its data.
  struct Views {
    /// A message of the current channel, for the mini window's log.
    Signal<const Value&> miniMessage;
    /// A message of the current channel for the full window (of channel 3 only the open peer's).
    Signal<const Value&> fullMessage;
    /// A "lantern" frame, for the mini window's broadcast strip.
    Signal<const Value&> broadcastLine;
    /// `tabs_dot` changed.
    Signal<> tabsDot;
    /// The private peers changed.
    Signal<> playerList;
    /// The full window is to draw this channel again.
    Signal<int> redraw;
    /// Every list has been emptied (a sign-out): the windows drop what they show.
    Signal<> cleared;
  };

  NewLumikoChatChannel();
  ~NewLumikoChatChannel();
  NewLumikoChatChannel(const NewLumikoChatChannel&) = delete;
  NewLumikoChatChannel& operator=(const NewLumikoChatChannel&) = delete;

  /// Once, at the client's start.
  void StaticInit();
  /// Makes a new client for `url` (else GetUrl()) and connects it; without a token or an address
  /// it does nothing. A given callback replaces a stored one and runs at the next open in place of
  /// the default login; it is kept until it has run. A replaced client is shut down.
  void Connect(std::string_view url = {}, std::function<void()> onOpen = {});
  /// What the after-login console does: unless connected, connects with a callback that logs the
  /// signed-in user in (the world id is a placeholder, 1001).
  void ConnectAfterSignIn();
  /// Sends "login" with the multiplayer world key as `worldId`; `worldId` need only be present.
  /// From the first login on, every later open logs in again with the stored `userId`.
  void Login(std::string userId, std::string userNickName, const Value& worldId);
  /// At sign-out: shuts the client down and forgets the login, the world, the private target and
  /// the conversations, so that the next user starts afresh.
  void Disconnect();
  bool IsConnected() const;
  bool IsInWorld() const { return worldId_.has_value() && IsConnected(); }
  void Change(const std::optional<std::string>& worldId);
  /// Announces the multiplayer world at once when its key has changed, so that the nearby lines
  /// of a world reach the user from the moment he appears in it, not from the next heartbeat.
  void FollowWorld();
  void UpdateInfo();
  void UpdateFriendInfo(const Value& friendId, int type);
  void RemovePrivate(const Value& userId);

  /// The configured chat address; "" for none.
  static std::string GetUrl();
  static std::optional<std::int64_t> GetUserId();
  static std::string GetGender();
  static bool GetIsVip();
  /// False for a visitor and below level 3.
  static bool CanSendMsg();

  // The lists, for the windows.
  ChatChannelRecord& GetChannel(int index);
  const ChatMessages& GetChannelChatData(int index) { return GetChannel(index).chatdata; }
  void AddChannelChatData(int index, Value record);
  /// The conversation of `private_curr_userId`; empty for none.
  const ChatMessages& GetPrivateChatData() const;
  const ChatMessages* GetPrivateConversation(std::string_view peer) const;
  void SetDot(std::string_view dotIndex);
  /// Whether any private peer has unread messages.
  bool SetPrivateDot() const;
  /// The private peers of the session, the one talked with last first.
  std::vector<const PrivatePeer*> RecentPeers() const;
  /// Files a record in the numbered list `Messages[list]`, at a position or at the end.
  void SetMessage(int list, Value record, std::optional<std::size_t> index = std::nullopt);
  /// A line of the client itself (userId "0") in channel 1, handed to the windows like any.
  void AppendSystemMessage(std::string text);

  /// Each gives false, and sends nothing, without words or before the first Connect, when the
  /// connection is not open ("connect is close" in the log), and within the cooldown of the
  /// branch, world and broadcast lines (a toast says how long).
  bool SendBranchByMsg(const Value& words);
  bool SendWorldMsg(const Value& words);
  /// Also false without a target.
  bool SendPrivateMsg(const Value& words);
  bool SendGuildByMsg(const Value& words);
  bool SendBroadCastMsg(const Value& words);
  bool SendHeartBeat();

  /// The host's broadcast road, remembered per user.
  void SetBulletScreen(bool shown);
  bool BulletScreenIsOpened() const;
  /// Drops today's date from a stamp "yyyy-MM-dd hh:mm:ss".
  static std::string GetTimeStamp(std::string_view stamp);

  /// The current client; null before the first Connect.
  const std::shared_ptr<WebSocketClient>& GetClient() const { return client_; }
  const std::optional<std::string>& GetWorldId() const { return worldId_; }
  const std::optional<std::string>& GetLoginUserId() const { return userId_; }

  Views views;

  // Set by the windows.
  int current_channel = 1;
  std::optional<ChatTarget> touser;
  std::string private_curr_userId;

  // Read by the windows.
  std::vector<PrivatePeer> private_user_list;
  std::vector<TabDot> tabs_dot = {{"1"}, {"2"}, {"3"}, {"4"}};
  /// The server clock of the last "ping" frame, and the local clock minus it, in seconds.
  std::int64_t timeNow = 0;
  std::int64_t timediff = 0;

 private:
  enum class Line { Branch, World, Private, Team, Lantern };

  void OnOpen();
  void OnClose();
  /// A client whose own reconnects have run out tries once more.
  void RetryIfIdle();
  void OnMsg(const Value& record);
  void OnChatFrame(const Value& record, int channel);
  void ExistPrivate(const Value& record, const std::string& peer, bool byMyself);
  void HeartBeat();
  bool Send(Line line, const Value& words);
  /// The sender's own members of "login" and "info".
  Record Identity() const;
  static std::optional<std::string> MultiplayerWorldKey();

  std::vector<ChatChannelRecord> channels_;
  std::shared_ptr<WebSocketClient> client_;
  std::vector<Subscription> clientListeners_;
  std::string url_;
  std::function<void()> onOpenCallback_;
  std::optional<std::string> userId_;
  std::optional<std::string> worldKey_;
  std::optional<std::string> worldId_;
  std::map<std::string, ChatMessages, std::less<>> private_chat_list_;
  std::map<int, ChatMessages> messages_;
  std::uint64_t privateMessages_ = 0;
  std::int64_t lastGlobalChatTick_ = 0;
  Timer pingTimer_;
  Timer retryTimer_;
  std::vector<Subscription> hostHooks_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
