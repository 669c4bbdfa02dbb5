/*
 * Holds the signed-in user's link to the chat server and keeps what arrives over it.
 * ConnectAfterSignIn opens a client whose open event runs Login and starts the heartbeat;
 * Disconnect ends the link and empties the channel logs and private conversations. Incoming frames
 * pass through OnMsg, which routes chat to OnChatFrame for storing before the signals in `views`
 * tell the windows, and handles clock, kick and currency frames itself. Outgoing lines meet in
 * Send, which needs an open link. The user and world of the last Login stay in userId_ and
 * worldId_, so that a reopened link can log in again without a callback.
 */
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"

#include <algorithm>
#include <functional>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"
#include "Mod/Lumiko/chat/BulletScreen.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/BadWordFilter.h"
#include "host/online/UserRecord.h"
#include "host/ui/Desktop.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "NewLumikoChatChannel";
constexpr char kConnectIsClose[] = "connect is close";
constexpr char kReconnecting[] = "聊天服务器连接中断，正在重新连接";
/// After the client's own reconnects, ten seconds apart, have run out.
constexpr auto kSlowRetry = std::chrono::seconds(60);
// The id of the private entry in channels_. Frames of this channel are stored twice, in the
// channel's common log and in the conversation of their peer.
constexpr int kPrivateChannel = 3;
// Serves only to get past Login's nil test; the world that Login sends is the multiplayer key.
constexpr std::int64_t kPlaceholderWorldId = 1001;
constexpr int kLowestChatLevel = 3;
/// The on-screen keyboard's chat button, and the family module's id of the user's family.
constexpr char kShowMsgDot[] = "Mod.Lumiko.Common.TouchMiniKeyboard.FeatKeyboard.showMsgDot";
constexpr char kGuildId[] = "Mod.Lumiko.GUI.Guild.id";
/// The multiplayer client's event once the server has logged the player into a world.
constexpr char kPlayerLoggedIn[] = "ps_client_login";

host::UserRecord& User() { return Use<host::UserRecord>(); }

Value UserInfo() { return Use<Store>().Get(keys::kUserInfo); }

// A value that has no text form reads as "", so callers test for emptiness instead of nil.
std::string Text(const Value& value) { return value.ToText().value_or(""); }

void RedToast(std::string text) { Utils::Toast(std::move(text), host::kNoticeRed); }

/// The family id as text: "0" without one, "" while it is not known.
std::string TeamId() {
  const Value id = host::ApplyFilters(kGuildId);
  return id.IsNumber() || id.IsString() ? Text(id) : std::string();
}

// Makes room for one more line, so it must run before the push and not after it. With a bound of
// 50, a full list of 50 drops its oldest line to 49, and the push brings it back to 50.
void Trim(ChatMessages& list) {
  while (list.size() > NewLumikoChatChannel::kMaxChannelMessages - 1) list.pop_front();
}

}  // namespace

// The ids are what OnMsg routes by and what GetChannel looks up. The first entry is also
// GetChannel's fallback, so the order matters.
NewLumikoChatChannel::NewLumikoChatChannel()
    : channels_{{.id = 1, .name = "附近", .color = "f9f7d4"},
                {.id = 2, .name = "全局", .color = "fced4b"},
                {.id = 3, .name = "私聊", .color = "fced4b"},
                {.id = 4, .name = "家族", .color = "fced4b"}} {
  timeNow = UnixTime();
}

NewLumikoChatChannel::~NewLumikoChatChannel() {
  if (client_) client_->Shutdown();
}

void NewLumikoChatChannel::StaticInit() {
  // The host's own filter masks what other players write in its chat.
  Use<host::BadWordFilter>();
  // Zero lies so far back that the first public line after this passes the cooldown in Send.
  lastGlobalChatTick_ = 0;
  timeNow = UnixTime();
  // The multiplayer world key changes when the user enters a world and when the server logs his
  // player in; the chat follows both at once.
  auto& events = Use<host::Events>();
  // Dropping the former hooks first keeps a second call from registering each of them twice.
  hostHooks_.clear();
  for (const std::string_view event : {host::kWorldLoaded, std::string_view(kPlayerLoggedIn)}) {
    hostHooks_.push_back(
        events.AddEventListener(event, lifetime_.Bind([this](const Value&) { FollowWorld(); })));
  }
  // An answer of the service is the surest sign that the chat server is back too.
  hostHooks_.push_back(api::OnServiceAnswered(lifetime_.Bind([this] { RetryIfIdle(); })));
  // Where the client takes the global "/", it opens the chat line with the slash in it.
  hostHooks_.push_back(Use<host::Filters>().AddFilter("ChatCommandLine.Show", [](Args) {
    Use<NewChatWindow>().OpenCommandLine();
    return Value(true);
  }));
}

std::string NewLumikoChatChannel::GetUrl() { return WebSocketClient::GetDefaultUrl(); }

std::optional<std::int64_t> NewLumikoChatChannel::GetUserId() { return User().id; }

// An unknown gender goes out as "1", the same default that ExistPrivate gives a peer.
std::string NewLumikoChatChannel::GetGender() {
  const std::string gender = Text(UserInfo()["gender"]);
  return gender.empty() ? "1" : gender;
}

// The user info may carry the flag under either spelling; one truthy value is enough.
bool NewLumikoChatChannel::GetIsVip() {
  const Value info = UserInfo();
  return info["isVip"].IsTruthy() || info["is_vip"].IsTruthy();
}

// Visitors may not send. A user not known to be a visitor is judged by level, and a missing level
// counts as 1, which is below the bound of 3, so sending stays closed until the user info is
// there.
bool NewLumikoChatChannel::CanSendMsg() {
  if (User().isVisitor.value_or(false)) return false;
  const auto level = UserInfo()["self_level"]["current_level"].ToInteger().value_or(1);
  return level >= kLowestChatLevel;
}

// Replaces the client with a new one. Without a token or an address it returns before touching
// anything, so an existing link stays up and onOpen is dropped.
void NewLumikoChatChannel::Connect(std::string_view url, std::function<void()> onOpen) {
  const auto token = User().lumikoToken;
  if (!token || token->empty()) return;
  const std::string address = url.empty() ? GetUrl() : std::string(url);
  if (address.empty()) return;
  url_ = address;

  // Connect may run inside the old client's own listener, so it goes after this event.
  clientListeners_.clear();
  if (client_) {
    client_->Shutdown();
    DestroyLater(client_);
  }
  client_ = std::make_shared<WebSocketClient>();
  client_->Init(url_, *token);
  using Event = WebSocketClient::Event;
  // The listeners are in place before Connect is called at the end, so an open that comes at once
  // is not missed.
  clientListeners_.push_back(
      client_->AddEventListener(Event::OnOpen, lifetime_.Bind([this](const Value&) { OnOpen(); })));
  clientListeners_.push_back(client_->AddEventListener(
      Event::OnMsg, lifetime_.Bind([this](const Value& record) { OnMsg(record); })));
  clientListeners_.push_back(client_->AddEventListener(
      Event::OnClose, lifetime_.Bind([this](const Value&) { OnClose(); })));
  // A call without a callback leaves a waiting one in place for the next open.
  if (onOpen) onOpenCallback_ = std::move(onOpen);
  client_->Connect();
}

void NewLumikoChatChannel::ConnectAfterSignIn() {
  // A sign-in that came without a sign-out, such as the one after a kick, may be somebody else's:
  // the link and the lines of the former user end before the new one logs in.
  const auto id = GetUserId();
  // With userId_ "7" and a record that now says 8, or has no id, the old session ends first. The
  // same user on an open link needs nothing, and the same user on a closed link goes on to
  // Connect.
  if (userId_ && (!id || *userId_ != std::to_string(*id))) {
    Disconnect();
  } else if (IsConnected()) {
    return;
  }
  // The callback reads the id and name when the link opens, not now, so it logs in whoever is
  // signed in at that moment.
  Connect({}, lifetime_.Bind([this] {
    const auto id = GetUserId();
    if (!id) return;
    Login(std::to_string(*id), User().username.value_or(""), Value(kPlaceholderWorldId));
  }));
}

// Forgets the user as well as the link. Since userId_ and the callback are both gone, no later
// open can log the former user in again.
void NewLumikoChatChannel::Disconnect() {
  // The listeners go before the shutdown, so that a close event from it cannot reach OnClose,
  // which would start the retry timer again.
  clientListeners_.clear();
  pingTimer_.Stop();
  retryTimer_.Stop();
  if (client_) {
    client_->Shutdown();
    // client_ is null from here on, so IsConnected already answers false while the object itself
    // waits to be destroyed.
    DestroyLater(std::exchange(client_, nullptr));
  }
  onOpenCallback_ = nullptr;
  userId_.reset();
  worldKey_.reset();
  worldId_.reset();
  touser.reset();
  private_curr_userId.clear();
  private_user_list.clear();
  private_chat_list_.clear();
  // The channel entries stay, as GetChannel relies on them; just their lines go.
  for (ChatChannelRecord& channel : channels_) channel.chatdata.clear();
  for (TabDot& tab : tabs_dot) tab.showDot = false;
  // Comes last, so that views which redraw on it find the emptied state.
  views.cleared.Emit();
}

bool NewLumikoChatChannel::IsConnected() const { return client_ && client_->IsConnected(); }

void NewLumikoChatChannel::OnOpen() {
  // Kept until it has run: an attempt that failed before its open leaves it for the next one.
  if (auto callback = std::exchange(onOpenCallback_, nullptr)) {
    callback();
  } else if (userId_) {
    // The reconnect path, with the user of the last Login. Without a world the argument is an
    // empty text, which is not nil and so passes Login's first test.
    Login(*userId_, User().username.value_or(""), Value(worldId_.value_or("")));
  }
  retryTimer_.Stop();
  HeartBeat();
  SendHeartBeat();
}

void NewLumikoChatChannel::OnClose() {
  // The client reconnects by itself for a while; past that, the chat keeps trying on a slow beat
  // and whenever the service answers a request.
  if (!retryTimer_.IsActive())
    retryTimer_ = Timer::Every(kSlowRetry, lifetime_.Bind([this] { RetryIfIdle(); }));
}

void NewLumikoChatChannel::RetryIfIdle() {
  // Also stops the timer when there is no client, as after Disconnect. A client that is busy with
  // its own attempt is left to it, and the timer keeps running.
  if (!client_ || IsConnected()) return retryTimer_.Stop();
  if (client_->IsIdle()) client_->Connect();
}

// An empty key counts as none, so callers can compare the optionals directly without a special
// case for "".
std::optional<std::string> NewLumikoChatChannel::MultiplayerWorldKey() {
  auto key = ruz::GeneralGameClient::GetOptions()["worldKey"].ToText();
  if (!key || key->empty()) return std::nullopt;
  return key;
}

// Read afresh on each call, so Login and UpdateInfo send the current VIP state, family and gender.
// The user id is the one given to Login, "" before that.
Record NewLumikoChatChannel::Identity() const {
  Record members{{"userId", userId_.value_or("")},
                 {"vip", GetIsVip()},
                 {"teamId", TeamId()},
                 {"genderType", GetGender()}};
  return members;
}

// The worldId argument only gates the call: nil means do not log in. The world that is sent and
// remembered is MultiplayerWorldKey, and the field is left out when there is none.
void NewLumikoChatChannel::Login(std::string userId, std::string userNickName,
                                 const Value& worldId) {
  if (worldId.IsNil()) return;
  if (!IsConnected()) return log::Info(kTag, kConnectIsClose);
  // Set only once the link is known to be open, because OnOpen and ConnectAfterSignIn take userId_
  // as the user of the session.
  userId_ = std::move(userId);
  worldKey_ = MultiplayerWorldKey();
  worldId_ = worldKey_;
  Record data = Identity();
  data.Set("serviceToken", User().lumikoToken.value_or(""));
  data.Set("appId", kAppId);
  data.Set("userNickName", std::move(userNickName));
  if (worldId_) data.Set("worldId", *worldId_);
  client_->SendMsg(Record{{"cmd", "login"}, {"data", std::move(data)}});
}

bool NewLumikoChatChannel::SendHeartBeat() {
  if (!IsConnected()) {
    log::Info(kTag, kConnectIsClose);
    return false;
  }
  client_->SendMsg(
      Record{{"cmd", "heartbeat"}, {"data", Record{{"userId", userId_.value_or("")}}}});
  return true;
}

// Each open comes through here; assigning to pingTimer_ replaces the former beat, so reconnects do
// not pile up timers.
void NewLumikoChatChannel::HeartBeat() {
  pingTimer_ = Timer::Every(Duration::zero(), kHeartbeatPeriod, lifetime_.Bind([this] {
    if (!IsConnected()) return;
    SendHeartBeat();
    // The key is read on every beat too, which catches a change of world that raised neither of
    // the events hooked in StaticInit.
    worldKey_ = MultiplayerWorldKey();
    if (worldKey_ != worldId_) Change(worldKey_);
  }));
}

void NewLumikoChatChannel::Change(const std::optional<std::string>& worldId) {
  if (!IsConnected()) return;
  if (worldId) worldId_ = worldId;
  Record data;
  if (worldId_) data.Set("worldId", *worldId_);
  client_->SendMsg(Record{{"cmd", "world"}, {"data", std::move(data)}});
}

void NewLumikoChatChannel::FollowWorld() {
  if (!IsConnected()) return;
  worldKey_ = MultiplayerWorldKey();
  // Unchanged keys send nothing, so the two events of one entry into a world lead to a single
  // world command.
  if (worldKey_ && worldKey_ != worldId_) Change(worldKey_);
}

// With the link closed nothing needs to be kept for later, since the next Login sends the same
// members afresh.
void NewLumikoChatChannel::UpdateInfo() {
  if (!IsConnected()) return;
  Record data = Identity();
  data.Set("userNickName", User().username.value_or(""));
  client_->SendMsg(Record{{"cmd", "info"}, {"data", std::move(data)}});
}

void NewLumikoChatChannel::UpdateFriendInfo(const Value& friendId, int type) {
  if (!IsConnected()) return;
  client_->SendMsg(
      Record{{"cmd", "block"}, {"data", Record{{"friendId", Text(friendId)}, {"type", type}}}});
}

// An id that no channel has yields the first channel, nearby, so callers get a usable reference
// for any index.
ChatChannelRecord& NewLumikoChatChannel::GetChannel(int index) {
  const auto found = std::ranges::find(channels_, index, &ChatChannelRecord::id);
  return found == channels_.end() ? channels_.front() : *found;
}

void NewLumikoChatChannel::AddChannelChatData(int index, Value record) {
  ChatMessages& list = GetChannel(index).chatdata;
  Trim(list);
  list.push_back(std::move(record));
}

// The conversation on screen. The shared empty list lets it return a reference even when no peer
// is chosen or the peer has no conversation.
const ChatMessages& NewLumikoChatChannel::GetPrivateChatData() const {
  static const ChatMessages kNone;
  const ChatMessages* found = GetPrivateConversation(private_curr_userId);
  return found ? *found : kNone;
}

const ChatMessages* NewLumikoChatChannel::GetPrivateConversation(std::string_view peer) const {
  if (peer.empty()) return nullptr;
  const auto found = private_chat_list_.find(peer);
  return found == private_chat_list_.end() ? nullptr : &found->second;
}

// Tabs are matched by name, which OnChatFrame gives as the channel id in text, such as "4" for the
// family. A name without a tab is ignored.
void NewLumikoChatChannel::SetDot(std::string_view dotIndex) {
  const auto found = std::ranges::find(tabs_dot, dotIndex, &TabDot::name);
  if (found != tabs_dot.end()) found->showDot = true;
}

// Changes nothing: it tells whether some peer has an unread mark.
bool NewLumikoChatChannel::SetPrivateDot() const {
  return std::ranges::any_of(private_user_list, &PrivatePeer::showDot);
}

// Newest talk first: peers with lastActive 4, 9 and 7 come out as 9, 7, 4. The pointers lead into
// private_user_list, so use them before the next message or removal changes that list.
std::vector<const PrivatePeer*> NewLumikoChatChannel::RecentPeers() const {
  std::vector<const PrivatePeer*> peers;
  for (const PrivatePeer& peer : private_user_list) peers.push_back(&peer);
  std::ranges::sort(peers, std::greater<>(), &PrivatePeer::lastActive);
  return peers;
}

void NewLumikoChatChannel::SetMessage(int list, Value record, std::optional<std::size_t> index) {
  ChatMessages& messages = messages_[list];
  Trim(messages);
  // The index counts in the list as it stands after trimming. One at or past the end, or none,
  // appends.
  if (index && *index < messages.size()) {
    messages.insert(messages.begin() + static_cast<std::ptrdiff_t>(*index), std::move(record));
  } else {
    messages.push_back(std::move(record));
  }
}

// Takes the path of a received nearby message, so it is stored, marked and signalled like one, and
// it works without a connection.
void NewLumikoChatChannel::AppendSystemMessage(std::string text) {
  OnMsg(Record{{"type", "OnMsg"},
               {"data", Record{{"msgChannel", "branch"},
                               {"userId", "0"},
                               {"msgType", "txt"},
                               {"msgContent", std::move(text)}}}});
}

void NewLumikoChatChannel::OnMsg(const Value& record) {
  const Value& frame = record["data"];
  const std::string channel = Text(frame["msgChannel"]);
  // Nearby and global lines share channel 1; none is routed to channel 2 from here.
  if (channel == "branch" || channel == "world") return OnChatFrame(record, 1);
  if (channel == "team") return OnChatFrame(record, 4);
  if (channel == "private") {
    if (frame["userId"].IsNil()) return;
    return OnChatFrame(record, kPrivateChannel);
  }
  if (channel == "lantern") return views.broadcastLine.Emit(record);
  if (channel == "tip") return RedToast(Text(frame["msgContent"]));
  if (channel == "ping") {
    const auto serverTime = frame["timeNow"].ToInteger();
    if (!serverTime) return;
    timeNow = *serverTime;
    // Local clock minus server clock, in seconds: 1000 here against 990 there gives 10, so a
    // positive value means the local clock is ahead.
    timediff = UnixTime() - *serverTime;
    return;
  }
  if (channel == "kick") {
    log::Info(kTag, "the chat server has signed this user out");
    // Signed out of the chat, the link is of no more use: the next sign-in logs in anew.
    return Post(lifetime_.Bind([this] {
      // Posted, not run on the spot, because OnMsg is called from the client's own listener, which
      // Disconnect removes.
      Disconnect();
      Use<host::Desktop>().ForceExit(true);
    }));
  }
  if (channel == "prop") {
    const auto currency = frame["propId"].ToInteger();
    const auto amount = frame["propNum"].ToNumber();
    // Tests for presence, not for zero: an amount of 0 still goes through, while a frame lacking
    // either number is ignored.
    if (!currency || !amount) return;
    CommonFunc::UpdateLocalMoney(
        Value(List{Record{{"amount", *amount}, {"currency_id", *currency}}}), {}, true);
  }
}

void NewLumikoChatChannel::OnChatFrame(const Value& record, int channel) {
  const Value& frame = record["data"];
  host::ApplyFilters(kShowMsgDot);
  std::string peer;
  if (channel == kPrivateChannel) {
    // The peer is the other side of the talk, whoever wrote. For user 7, a frame from "7" to "9"
    // belongs to peer "9", and so does one from "9".
    peer = Text(frame["userId"]);
    const auto own = GetUserId();
    const bool byMyself = own && peer == std::to_string(*own);
    if (byMyself) peer = Text(frame["toUserId"]);
    if (peer.empty()) return;
    ExistPrivate(record, peer, byMyself);
  }
  // Stored before any signal goes out, so a view that redraws from the lists finds the new line in
  // them.
  AddChannelChatData(channel, record);
  if (channel == current_channel) {
    views.miniMessage.Emit(record);
    // The mini log shows private lines of all peers together; the full window shows one
    // conversation and gets just the lines of that peer.
    if (channel != kPrivateChannel || peer == private_curr_userId) views.fullMessage.Emit(record);
  } else {
    SetDot(std::to_string(channel));
    views.tabsDot.Emit();
  }
  if (channel == kPrivateChannel) views.playerList.Emit();
}

// Files a private message under its peer, entering an unknown peer first. A new peer starts unread
// unless the user wrote the message himself.
void NewLumikoChatChannel::ExistPrivate(const Value& record, const std::string& peer,
                                        bool byMyself) {
  const Value& frame = record["data"];
  const auto found = std::ranges::find(private_user_list, peer, &PrivatePeer::userId);
  if (found != private_user_list.end()) {
    if (peer != private_curr_userId) found->showDot = true;
  } else {
    const std::string gender = Text(frame["genderType"]);
    // An own message names its peer in `toUserNickName`.
    private_user_list.push_back(
        {.userId = peer,
         .userNickName = Text(frame[byMyself ? "toUserNickName" : "userNickName"]),
         .gender = gender.empty() ? "1" : gender,
         .showDot = !byMyself});
    private_chat_list_[peer];
    // The oldest peers make room, apart from the one on screen.
    while (private_user_list.size() > kMaxPrivatePeers) {
      const auto oldest = std::ranges::find_if(private_user_list, [&](const PrivatePeer& entry) {
        return entry.userId != private_curr_userId;
      });
      // The conversation goes first, as its key is read from the peer entry that the next erase
      // destroys.
      private_chat_list_.erase(oldest->userId);
      private_user_list.erase(oldest);
    }
  }
  const auto talked = std::ranges::find(private_user_list, peer, &PrivatePeer::userId);
  // A running count serves as the time of the talk, so two messages within the same second still
  // have an order.
  if (talked != private_user_list.end()) talked->lastActive = ++privateMessages_;
  ChatMessages& conversation = private_chat_list_[peer];
  Trim(conversation);
  conversation.push_back(record);
}

void NewLumikoChatChannel::RemovePrivate(const Value& userId) {
  const std::string id = Text(userId);
  const auto found = std::ranges::find(private_user_list, id, &PrivatePeer::userId);
  if (found != private_user_list.end()) private_user_list.erase(found);
  if (const auto conversation = private_chat_list_.find(id);
      conversation != private_chat_list_.end()) {
    // The entry stays with an empty list, so GetPrivateConversation then returns an empty
    // conversation and not null.
    conversation->second.clear();
  }
  if (private_curr_userId == id) private_curr_userId.clear();
  // Without this, a private line could still go to the removed peer, since Send takes its target
  // from touser.
  if (touser && touser->id == id) touser.reset();
  if (current_channel == kPrivateChannel) {
    views.playerList.Emit();
    views.redraw.Emit(kPrivateChannel);
  }
}

bool NewLumikoChatChannel::SendBranchByMsg(const Value& words) { return Send(Line::Branch, words); }
bool NewLumikoChatChannel::SendWorldMsg(const Value& words) { return Send(Line::World, words); }
bool NewLumikoChatChannel::SendPrivateMsg(const Value& words) { return Send(Line::Private, words); }
bool NewLumikoChatChannel::SendGuildByMsg(const Value& words) { return Send(Line::Team, words); }
bool NewLumikoChatChannel::SendBroadCastMsg(const Value& words) {
  return Send(Line::Lantern, words);
}

// The one way out for all five kinds of line. False means that nothing was sent, so the caller can
// keep the typed text.
bool NewLumikoChatChannel::Send(Line line, const Value& words) {
  if (words.IsNil()) return false;
  // Every line checks the connection, so that nothing is lost on a closed one; the line stays
  // where it was typed, and the user learns why.
  if (!IsConnected()) {
    log::Info(kTag, kConnectIsClose);
    RedToast(host::L(kReconnecting));
    RetryIfIdle();
    return false;
  }
  if (line == Line::Branch || line == Line::World || line == Line::Lantern) {
    const std::int64_t now = UnixTime();
    const std::int64_t since = now - lastGlobalChatTick_;
    if (since < kCooldown.count()) {
      RedToast(fmt::format("您的聊天消息发送频率过快，请{}秒后再试", kCooldown.count() - since));
      return false;
    }
    lastGlobalChatTick_ = now;
  }
  // The private case below reads touser without a further check.
  if (line == Line::Private && (!touser || touser->id.empty())) return false;

  const std::string userId = userId_.value_or("");
  const std::string content = Text(words);
  Record data{{"msgType", "txt"}, {"msgContent", content}};
  std::string cmd;
  switch (line) {
    case Line::Branch:
      cmd = "sendbranchmsg";
      data.Merge({{"userId", userId}, {"msgChannel", "branch"}});
      if (worldId_) data.Set("worldId", *worldId_);
      break;
    case Line::World:
      cmd = "sendglobalmsg";
      data.Merge({{"userId", userId}, {"msgChannel", "world"}});
      break;
    case Line::Lantern:
      // The same command as a global line; msgChannel alone tells the server that it is a
      // broadcast.
      cmd = "sendglobalmsg";
      data.Merge({{"userId", userId}, {"msgChannel", "lantern"}});
      break;
    case Line::Private:
      cmd = "sendprivatemsg";
      data.Merge({{"fromUserId", userId}, {"toUserId", touser->id}, {"msgChannel", "private"}});
      break;
    case Line::Team:
      cmd = "sendteammsg";
      data.Merge({{"userId", userId}, {"msgChannel", "team"}, {"teamId", TeamId()}});
      break;
  }
  client_->SendMsg(Record{{"cmd", cmd}, {"data", std::move(data)}});
  return true;
}

void NewLumikoChatChannel::SetBulletScreen(bool shown) { chat::SetBulletScreen(shown); }

bool NewLumikoChatChannel::BulletScreenIsOpened() const { return chat::BulletScreenIsOpened(); }

// Cuts UTF-8 text to at most `bytes` bytes without splitting a character. Two characters of three
// bytes each, cut at 4, give 3: byte 4 is a continuation byte, byte 3 starts the second character,
// so just the first is kept. The result is a view into the caller's text and must not outlive it.
std::string_view NewLumikoChatChannel::CutChatText(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  // Back off over continuation bytes to the lead byte of the character that straddles the bound.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Shortens a stamp of the form "date time" to its time when the date is today's on the local
// clock, so today's date followed by 12:30:05 becomes "12:30:05". Another day's stamp, or one
// without a blank, comes back whole.
std::string NewLumikoChatChannel::GetTimeStamp(std::string_view stamp) {
  const auto blank = stamp.find(' ');
  if (blank == std::string_view::npos) return std::string(stamp);
  const std::string today = FormatTime("%Y-%m-%d", ToLocalTime(UnixTime()));
  if (stamp.substr(0, blank) != today) return std::string(stamp);
  return std::string(stamp.substr(blank + 1));
}

}  // namespace tovimar::lumiko
