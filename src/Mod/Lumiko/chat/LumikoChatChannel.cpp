/*
 * Joins the chat room of the loaded course world over a shared WebSocket client and files messages
 * in bounded lists. StaticInit hooks world loading, login, logout and awards; a loaded course sets
 * worldId_pending and leads through Connect, OnOpen and JoinWorld to the join message. Live
 * messages arrive in OnMsg and older ones over REST in LoadHistory, and both pass through
 * DisplayRecord to SetMessage. worldId_pending is the world to join, worldId_ the one joined, and
 * GetRoom and IsInWorld go by the second.
 */
#include "Mod/Lumiko/chat/LumikoChatChannel.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"
#include "Mod/Lumiko/chat/BulletScreen.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/data/Xml.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kChannelHistory[] = "/chat/channel-message/";
constexpr char kPrivateHistory[] = "/chat/private-message/";
/// The host chat's channel of system lines, which carry no sender.
constexpr std::int64_t kHostSystemChannel = 1;
constexpr std::int64_t kAwardLineHeight = 46;
// These two give an award line's dataLen: an item name of four characters makes 165 + 26 * 4 =
// 269.
constexpr std::int64_t kAwardLineBase = 165;
constexpr std::int64_t kAwardLinePerCharacter = 26;

// What the channel asks of the friend list and of the main screen's chat dialog.
constexpr char kFriendsReload[] = "Mod.Lumiko.GUI.Friend.FriendUI.GetFriend";
constexpr char kFriends[] = "Mod.Lumiko.GUI.Friend.FriendUI.friends";
constexpr char kFriendOnline[] = "Mod.Lumiko.GUI.Friend.FriendUI.SetOnline";
constexpr char kChatDialogRefresh[] =
    "Mod.Lumiko.Common.TouchMiniButtons.MainSceneUIButtons.Refresh";

// A value without a text form reads as an empty string, so callers need only one test for a
// missing field.
std::string Text(const Value& value) { return value.ToText().value_or(""); }

Value UserInfo() { return Use<Store>().Get(keys::kUserInfo); }

// Joining and leaving both take the name from here, so that the two match.
std::string RoomOf(std::int64_t worldId) { return fmt::format("__world_{}__", worldId); }

// The content goes in as it stands, so text that a user wrote has to pass through xml::Escape
// before it gets here.
std::string Block(std::string_view style, std::string_view content) {
  return fmt::format(R"(<div style="{}">{}</div>)", style, content);
}

// For a sender Ann the three floating blocks read "[Ann]:".
std::string NamePart(const Value& chatdata) {
  const std::string left = "float:left;";
  return Block(left, "[") + Block(left, xml::Escape(Text(chatdata["wv_from_name"]))) +
         Block(left, "]:");
}

// A record without a ChannelIndex gives no integer, compares unequal and so counts as a line with
// a sender.
bool IsSystemLine(const Value& chatdata) {
  return chatdata["ChannelIndex"].ToInteger() == kHostSystemChannel;
}

// Returns the digits without the "#", which the callers put in front; a record without a colour is
// shown in white.
std::string Colour(const Value& chatdata) {
  const std::string color = Text(chatdata["color"]);
  return color.empty() ? "ffffff" : color;
}

}  // namespace

LumikoChatChannel::LumikoChatChannel() = default;
LumikoChatChannel::~LumikoChatChannel() = default;

void LumikoChatChannel::StaticInit() {
  // A second start replaces the first one's hooks.
  hooks_.clear();
  hooks_.push_back(Use<host::Events>().AddEventListener(
      host::kWorldLoaded, lifetime_.Bind([this](const Value&) { OnWorldLoaded(); })));
  auto& filters = Use<host::Filters>();
  // The login and logout hooks only listen: they hand their argument back unchanged as the
  // filter's result.
  hooks_.push_back(filters.AddFilter("OnLumikoLogin", lifetime_.Bind([this](Args arguments) {
    OnLumikoLogin_Callback();
    return arguments[0];
  })));
  hooks_.push_back(filters.AddFilter("OnLumikoLogout", lifetime_.Bind([this](Args arguments) {
    OnLumikoLogout_Callback();
    return arguments[0];
  })));
  // A notification: it passes nothing on.
  hooks_.push_back(filters.AddFilter("lumikoAwardUser", lifetime_.Bind([this](Args arguments) {
    OnLumikoUserAward(arguments[0]);
    return Value();
  })));
}

std::string LumikoChatChannel::GetUrl() { return WebSocketClient::GetDefaultUrl(); }

std::optional<std::int64_t> LumikoChatChannel::GetUserId() { return Use<host::UserRecord>().id; }

// Goes by worldId_ and not by worldId_pending, so there is no room between asking for a world and
// joining it.
std::optional<std::string> LumikoChatChannel::GetRoom() const {
  if (!worldId_) return std::nullopt;
  return RoomOf(*worldId_);
}

void LumikoChatChannel::OnWorldLoaded() {
  const auto coursewareId = Use<SystemLumiko>().Coursewares["id"].ToInteger();
  // The friend list is asked for before the history, because LoadHistory goes through the friends
  // to request their private conversations.
  host::ApplyFilters(kFriendsReload);
  LoadHistory();
  if (coursewareId) {
    worldId_pending = *coursewareId;
    OnLumikoLogin_Callback();
  } else {
    // A world without a courseware id has no room to join. Clearing worldId_ makes GetRoom and
    // IsInWorld say so; no leave message is sent.
    Clear();
  }
}

void LumikoChatChannel::LoadHistory() {
  for (const int channel : {kWorld, kNearby, kGuild, kSchool}) {
    api::Send({.url = kChannelHistory + std::to_string(channel)},
              lifetime_.Bind([this, channel](const api::Response& answer) {
                if (answer.status != 200) return;
                for (const Value& item : answer.data["data"].Items()) {
                  // Position 1 puts each item in front of the one before, so an answer of a, b, c
                  // fills an empty list as c, b, a.
                  SetMessage(channel, DisplayRecord(item["raw"], false), 1);
                }
              }));
  }
  // Indexing creates the empty list if it is absent. The conversations loaded below go to private_
  // instead, one list for each friend.
  messages_[kPrivate];
  for (const Value& friendRecord : host::ApplyFilters(kFriends).Items()) {
    const auto friendId = friendRecord["friend_id"].ToInteger();
    if (!friendId) continue;
    api::Send({.url = kPrivateHistory + std::to_string(*friendId)},
              lifetime_.Bind([this, id = *friendId](const api::Response& answer) {
                if (answer.status != 200) return;
                Messages& conversation = private_[id];
                // Emptied before it is filled, so that loading again does not double the records.
                // This happens only after a good answer, so a failed request leaves the old
                // conversation in place.
                conversation.clear();
                for (const Value& item : answer.data["data"].Items()) {
                  SetMessage(conversation, DisplayRecord(item["raw"], true), 1);
                }
              }));
  }
}

// Runs at login and also from OnWorldLoaded, so either may come first: without a pending world it
// stops here, and without a token Connect does.
void LumikoChatChannel::OnLumikoLogin_Callback() {
  if (!worldId_pending) return;
  // The callback reads worldId_pending when it runs, not now, so a connection that opens again
  // later joins the world loaded last.
  Connect({}, [this] { JoinWorld(worldId_pending); });
}

// worldId_pending stays set, so a later login joins the same world again.
void LumikoChatChannel::OnLumikoLogout_Callback() { LeaveWorld(worldId_pending); }

void LumikoChatChannel::Connect(std::string_view url, std::function<void()> onOpen) {
  // Without a token nothing changes: client_, the listeners and the open callback keep what they
  // had.
  const auto token = Use<host::UserRecord>().lumikoToken;
  if (!token || token->empty()) return;
  const std::string address = url.empty() ? GetUrl() : std::string(url);
  std::shared_ptr<WebSocketClient>& shared = WebSocketClient::Shared();
  // The address and the token count only when this call makes the shared client; one that exists
  // already is used as it is.
  if (!shared) {
    shared = std::make_shared<WebSocketClient>();
    shared->Init(address, *token);
  }
  client_ = shared;
  // The former subscriptions go first, so that a second Connect does not handle each event twice.
  listeners_.clear();
  using Event = WebSocketClient::Event;
  listeners_.push_back(
      client_->AddEventListener(Event::OnOpen, lifetime_.Bind([this](const Value&) { OnOpen(); })));
  listeners_.push_back(client_->AddEventListener(
      Event::OnMsg, lifetime_.Bind([this](const Value& event) { OnMsg(event); })));
  listeners_.push_back(
      client_->AddEventListener(Event::OnClose, lifetime_.Bind([this](const Value&) { Clear(); })));
  // Stored before the state is looked at, because OnOpen may run on the very next statement and
  // calls it.
  onOpenCallback_ = std::move(onOpen);
  // Whoever connects opens the client, so that the join follows every opening.
  if (client_->IsConnected()) return OnOpen();
  // A client that is still opening is not asked again; the OnOpen listener above runs the callback
  // when it is ready.
  if (client_->GetState() == "CLOSED") client_->Connect();
}

bool LumikoChatChannel::IsConnected() const { return client_ && client_->IsConnected(); }

void LumikoChatChannel::OnOpen() {
  if (onOpenCallback_) onOpenCallback_();
}

// worldId_ is set as the join message goes out, without waiting for an answer, so IsInWorld is
// true at once.
void LumikoChatChannel::JoinWorld(std::optional<std::int64_t> worldId) {
  if (!worldId || !IsConnected()) return;
  worldId_ = worldId;
  client_->SendMsg(Record{{"type", "join"}, {"rooms", List{RoomOf(*worldId)}}});
}

// The argument only decides whether to leave at all. The room comes from GetRoom, which has to be
// asked before Clear empties worldId_; with no room joined the message carries an empty list.
void LumikoChatChannel::LeaveWorld(std::optional<std::int64_t> worldId) {
  if (!worldId || !client_) return;
  List rooms;
  if (const auto room = GetRoom()) rooms.push_back(*room);
  client_->SendMsg(Record{{"type", "leave"}, {"rooms", std::move(rooms)}});
  Clear();
}

// Turns a service message, live or from the history, into the form the lists hold. A missing
// avatar gets the default picture and a missing level becomes 1; only private messages carry both
// ends of the conversation.
Value LumikoChatChannel::DisplayRecord(const Value& message, bool privateMessage) const {
  const auto own = GetUserId();
  // Without a signed-in user no message counts as the user's own, and the test has to come before
  // *own is read.
  const bool mine = own && message["from_user_id"].ToInteger() == *own;
  const std::string avatar = Text(message["from_user_avatar"]);
  Record record{
      {"speakerIsMe", mine ? 1 : 0},
      {"dialog", message["content"]},
      {"avatar", avatar.empty() ? kDefaultAvatar : avatar},
      {"nickname", message["from_user_nickname"]},
      {"level", message["from_user_level"].IsNil() ? Value(1) : message["from_user_level"]},
      {"channel", message["channel"]}};
  if (privateMessage) {
    record.Set("from", message["from_user_id"]);
    record.Set("to", message["to_user_id"]);
  }
  return record;
}

void LumikoChatChannel::OnMsg(const Value& event) {
  const Value& message = event["data"];
  // An event without data ends here and does not refresh the chat dialog either.
  if (message.IsNil()) return;
  const auto own = GetUserId();
  const bool mine = own && message["from_user_id"].ToInteger() == *own;

  // A status message updates the online table; a message with another action, or with none, is
  // taken as chat and sorted by its channel.
  if (message["action"].ToInteger() == kStatusAction) {
    if (const auto user = message["user_id"].ToInteger()) {
      // A status other than ONLINE, a missing one included, counts as offline.
      const bool online = Text(message["status"]) == "ONLINE";
      userOnlineStatus_[*user] = online;
      // Without a friend list there is nowhere to show the status, so the list is asked for
      // instead. userOnlineStatus_ has the value in both cases.
      if (host::ApplyFilters(kFriends).IsNil()) {
        host::ApplyFilters(kFriendsReload);
      } else {
        host::ApplyFilters(kFriendOnline, {*user, online});
      }
    }
  } else {
    // A missing channel becomes -1 and ends in the default branch. Only world, nearby and private
    // messages are filed from the live connection, but the dialog refresh below runs for the
    // others too.
    switch (message["channel"].ToInteger().value_or(-1)) {
      case kWorld:
      case kNearby:
        SetMessage(static_cast<int>(*message["channel"].ToInteger()),
                   DisplayRecord(message, false));
        break;
      case kPrivate:
        if (const auto from = message["from_user_id"].ToInteger()) {
          // Filed under the sender, who is the peer of the conversation; the user's own words are
          // filed by SendToFriend under the friend's id.
          SetMessage(private_[*from], DisplayRecord(message, true), std::nullopt);
        }
        break;
      default:
        break;
    }
  }
  // The flag goes out as the text "true" or "false", not as a boolean.
  host::ApplyFilters(kChatDialogRefresh, {mine ? "true" : "false"});
}

void LumikoChatChannel::SetMessage(Messages& list, Value record, std::optional<std::size_t> index) {
  // The room is made before the insertion: a list of 50 grows to 51, and one of 51 drops its front
  // record and ends at 51 again. The position below is therefore checked against the shortened
  // list.
  if (list.size() > kMaxMessages - 1) list.pop_front();
  // The position counts from 1 and may be one past the last record. With three records, 1 to 4
  // insert at that place, while 0 and 5 fall through to the end.
  if (index && *index >= 1 && *index - 1 <= list.size()) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(*index - 1), std::move(record));
  } else {
    list.push_back(std::move(record));
  }
}

void LumikoChatChannel::SetMessage(int channel, Value record, std::optional<std::size_t> index) {
  SetMessage(messages_[channel], std::move(record), index);
}

// Looks up without creating a list, unlike messages_[channel]. The static empty list gives the
// returned reference something lasting to point to when the channel has no messages.
const LumikoChatChannel::Messages& LumikoChatChannel::GetMessages(int channel) const {
  static const Messages kNone;
  const auto found = messages_.find(channel);
  return found == messages_.end() ? kNone : found->second;
}

const LumikoChatChannel::Messages& LumikoChatChannel::GetPrivateMessages(std::int64_t peer) const {
  static const Messages kNone;
  const auto found = private_.find(peer);
  return found == private_.end() ? kNone : found->second;
}

// No value means that no status has come in for the user, which is not the same as false for
// offline.
std::optional<bool> LumikoChatChannel::GetOnlineStatus(std::int64_t userId) const {
  const auto found = userOnlineStatus_.find(userId);
  if (found == userOnlineStatus_.end()) return std::nullopt;
  return found->second;
}

void LumikoChatChannel::Send(int channel, const Value& words, Record extra) {
  if (words.IsNil() || !client_) return;
  const Value info = UserInfo();
  Record message;
  // Without a user record the nickname and avatar fields are left out altogether, while the id and
  // level below are set in either case.
  if (info.IsRecord()) {
    message.Set("from_user_nickname", info["nickname"]);
    message.Set("from_user_avatar", info["avatar_url"]);
  }
  message.Set("from_user_id", GetUserId() ? Value(*GetUserId()) : Value());
  const Value level = info["self_level"]["current_level"];
  message.Set("from_user_level", level.IsNil() ? Value(1) : level);
  message.Merge({{"channel", channel},
                 {"courseware_id", 1},
                 {"type", 1},
                 {"content", words},
                 {"action", kMessageAction}});
  // extra holds what only one channel needs: the position for nearby, the receiver for private
  // messages.
  message.Merge(extra);
  client_->SendMsg(Value(std::move(message)));
}

void LumikoChatChannel::SendWorldMsg(const Value& words) { Send(kWorld, words, {}); }

void LumikoChatChannel::SendNearByMsg(const Value& words) {
  Record extra;
  // Without a player the message is still sent, only without a position.
  if (const auto& player = Use<host::EntityManager>().GetPlayer()) {
    const auto& at = player->GetPosition();
    extra.Set("from_user_position", Record{{"x", at.x}, {"y", at.y}, {"z", at.z}});
  }
  Send(kNearby, words, std::move(extra));
}

void LumikoChatChannel::SendToFriend(const Value& friendRecord, const Value& words) {
  const auto friendId = friendRecord["friend_id"].ToInteger();
  // Send tests the words and the client again, but by then the line would already stand in the
  // conversation although nothing was sent.
  if (!friendId || words.IsNil() || !client_) return;
  const Value info = UserInfo();
  const Value level = info["self_level"]["current_level"];
  const std::string avatar = Text(info["avatar_url"]);
  // Send files nothing itself, so the user's own line is put into the conversation here, at the
  // end.
  SetMessage(private_[*friendId],
             Record{{"speakerIsMe", 1},
                    {"dialog", words},
                    {"avatar", avatar.empty() ? kDefaultAvatar : avatar},
                    {"nickname", info["nickname"]},
                    {"level", level.IsNil() ? Value(1) : level},
                    {"channel", std::int64_t{kPrivate}},
                    {"from", GetUserId() ? Value(*GetUserId()) : Value()},
                    {"to", *friendId}},
             std::nullopt);
  Send(kPrivate, words,
       {{"to_user_id", *friendId},
        {"to_user_nickname", friendRecord["name"]},
        {"to_user_avatar", friendRecord["head"]}});
}

void LumikoChatChannel::OnLumikoUserAward(const Value& data) {
  // Each line goes to the front of the system list, so the one added last stands first: two props
  // and a total give three lines with the total on top. Props use item type 1, experience type 2.
  const auto line = [this](std::int64_t itemType, const Value& name, const Value& amount) {
    const std::string itemName = Text(name);
    SetMessage(
        kSystem,
        Record{{"msgType", "get"},
               {"heightPx", kAwardLineHeight},
               {"itemType", itemType},
               {"dataLen", kAwardLineBase + kAwardLinePerCharacter *
                                                static_cast<std::int64_t>(utf8::Length(itemName))},
               {"itemName", itemName},
               {"itemNum", amount}},
        1);
  };
  for (const Value& prop : data["props"].Items()) {
    // An amount that is missing, not a number, zero or negative gives no line.
    if (prop["prop_num"].ToNumber().value_or(0) > 0) line(1, prop["prop_name"], prop["prop_num"]);
  }
  if (data["total_exp"].ToNumber().value_or(0) > 0) {
    line(2, data["total_exp_name"], data["total_exp"]);
  }
  if (data["subject_exp"].ToNumber().value_or(0) > 0) {
    line(2, data["subject_name"], data["subject_exp"]);
  }
}

// A line from Ann in World reads "[World][Ann]:hi"; a system line leaves the name out and reads
// "[World]:hi". The timestamp follows as the label of a button.
std::string LumikoChatChannel::CreateVaskStrToChatWindow(const Value& chatdata) {
  // Escaped once here, before the words are joined with markup; escaping the finished content
  // would turn the tags into visible text.
  const std::string words = xml::Escape(Text(chatdata["words"]));
  std::string content =
      Block("float:left;", "[" + xml::Escape(Text(chatdata["channelname"])) + "]");
  content +=
      IsSystemLine(chatdata) ? Block("float:left;", ":" + words) : NamePart(chatdata) + words;
  content += fmt::format(
      R"(<input type="button" value="{}" style="float:left;margin-left:10px;color:#8b8b8b;background:;"/>)",
      xml::Escape(Text(chatdata["timestamp"])));
  return Block("color:#" + Colour(chatdata) + ";", content);
}

// The same name and words as in the chat window, but without the channel name and the timestamp,
// and in a bold style.
std::string LumikoChatChannel::CreateVaskStrToTipRoad(const Value& chatdata) {
  const std::string words = xml::Escape(Text(chatdata["words"]));
  const std::string content =
      IsSystemLine(chatdata) ? Block("float:left;", ":" + words) : NamePart(chatdata) + words;
  return Block("color:#" + Colour(chatdata) + ";font-size:15px;font-weight:bold;text-shadow:true;",
               content);
}

void LumikoChatChannel::SetBulletScreen(bool shown) { chat::SetBulletScreen(shown); }

bool LumikoChatChannel::BulletScreenIsOpened() const { return chat::BulletScreenIsOpened(); }

// Shortens a stamp of today to its time: today's date, a blank and 09:30 give 09:30. A stamp of
// another day, or one without a blank, comes back whole, and a value without text gives none.
std::optional<std::string> LumikoChatChannel::GetTimeStamp(const Value& timestamp) {
  auto stamp = timestamp.ToText();
  if (!stamp) return std::nullopt;
  const auto blank = stamp->find_last_of(" \t\r\n");
  if (blank == std::string::npos) return stamp;
  // Today is worked out in local time at each call, so a stamp shortened now is shown whole
  // tomorrow.
  const std::string today = FormatTime("%Y-%m-%d", ToLocalTime(UnixTime()));
  if (std::string_view(*stamp).substr(0, blank) != today) return stamp;
  return stamp->substr(blank + 1);
}

// Names are compared whole, so a plain substring search would not do: "ann,bob" holds "bob" but
// not "bo".
bool LumikoChatChannel::HasUserName(std::string_view usernames, std::string_view name) {
  if (usernames.empty() || name.empty()) return false;
  for (const std::string& listed : text::Split(usernames, ",")) {
    if (listed == name) return true;
  }
  return false;
}

}  // namespace tovimar::lumiko
