/*
 * Runs the client's chat channel against a chat server on the local machine and checks both ends
 * of the link. SignInA stores a signed-in user, sets the world key and connects the real channel;
 * SignInB adds a peer on a bare WebSocket, so what one side sends can be read as the other side
 * receives it. Answers arrive over the network, so the tests wait with RunUntil on a condition
 * before they look at results, and move the clock with Advance or Pass when a timer matters. What
 * the server saw is read from lumiko_, what the client kept from Chat(), and the notices shown to
 * the user from notices_.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/data/Json.h"
#include "engine/net/WebSocket.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kMobileA[] = "13900000001";
constexpr char kMobileB[] = "13900000002";
constexpr char kPassword[] = "pass-word-1";

/// A second chat user, played with the engine's own WebSocket over the same server.
struct OtherUser {
  std::int64_t id = 0;
  std::unique_ptr<net::WebSocket> socket;
  // Frames in order of arrival, without the pings. SignInB empties the list once the login is
  // through, so the tests count from there.
  std::vector<Value> frames;
  bool open = false;

  // Wraps the data in the same cmd/data envelope that A's client uses, so the server handles both
  // users' frames alike.
  void Send(std::string cmd, Record data) {
    socket->Send(json::Encode(Record{{"cmd", std::move(cmd)}, {"data", std::move(data)}}));
  }
  std::vector<std::string> Channels() const {
    std::vector<std::string> names;
    for (const Value& frame : frames) names.push_back(frame["msgChannel"].TextOr());
    return names;
  }
};

class ChatChannelTest : public test::LumikoTest {
 protected:
  NewLumikoChatChannel& Chat() { return Use<NewLumikoChatChannel>(); }

  // Call it only after SignUp for this mobile: with no row, `at(0)` has nothing to return.
  std::int64_t IdOf(const std::string& mobile) {
    return *lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {mobile}).at(0)["id"].AsInteger();
  }

  /// Signs A in as the sign-in pages do, and connects the chat as the after-login console does.
  void SignInA(const Record& extra = {}) {
    const std::string token = SignUp(kMobileA, kPassword);
    idA_ = IdOf(kMobileA);
    // The service lets accounts chat from level 3 on, under their own names.
    lumiko_->Sql("UPDATE users SET level = 3, nickname = 'Ayla' WHERE id = ?", {idA_});
    Record user{{"id", idA_}, {"nickname", "Ayla"}, {"mobile", kMobileA}};
    user.Merge(extra);
    ASSERT_TRUE(Use<Store>().SetUserinfo(token, user));
    // The key has to be set before connecting, because the login frame carries it as `worldId`.
    ruz::GeneralGameClient::GetOptions().Set("worldKey", "world-1");
    Chat().StaticInit();
    Chat().ConnectAfterSignIn();
    ASSERT_TRUE(RunUntil([&] { return IsLoggedIn(idA_); }));
    // The login and the two heartbeats of the open have been answered.
    ASSERT_TRUE(RunUntil([&] { return CommandsOfA().size() >= 3; }));
  }

  /// Lets time pass a second at a time, giving the network its turn at each, as a real clock
  /// would: the pings and their answers meanwhile keep the link alive.
  void Pass(Duration duration) {
    // Steps are one second, the last one shorter if need be: 1.5 s passes as 1 s and then 0.5 s.
    // The predicate below never holds, so RunUntil spends its whole 100 ms on the network and its
    // result means nothing.
    for (Duration passed{}; passed < duration; passed += 1s) {
      Advance(std::min<Duration>(1s, duration - passed));
      (void)RunUntil([] { return false; }, 100ms);
    }
  }

  // Asks the server and not the client, so true means that the login has been accepted, not merely
  // sent.
  bool IsLoggedIn(std::int64_t id) { return std::ranges::count(lumiko_->ChatUsers(), id) > 0; }

  // The default world is the one SignInA sets, which puts both users where a branch message from
  // one reaches the other.
  OtherUser& SignInB(const std::string& world = "world-1") {
    const std::string token = SignUp(kMobileB, kPassword);
    b_.id = IdOf(kMobileB);
    lumiko_->Sql("UPDATE users SET level = 3, nickname = 'Bo' WHERE id = ?", {b_.id});
    b_.socket =
        net::WebSocket::Connect("ws://127.0.0.1:" + std::to_string(lumiko_->Port()) + "/acc",
                                {.onOpen = [this] { b_.open = true; },
                                 .onMessage =
                                     [this](const std::string& text) {
                                       // The server's clock is of no interest here.
                                       Value frame = json::Decode(text).ValueOr({});
                                       // Text that does not decode becomes an empty value; its
                                       // channel is not "ping", so it would be kept as a frame and
                                       // show up in the counts.
                                       if (frame["msgChannel"].TextOr() != "ping")
                                         b_.frames.push_back(std::move(frame));
                                     }});
    b_.Send("login", {{"serviceToken", token},
                      {"appId", 101},
                      {"userId", std::to_string(b_.id)},
                      {"userNickName", "Bo"},
                      {"worldId", world},
                      {"teamId", "7"}});
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function that
    // returns a reference cannot do.
    EXPECT_TRUE(RunUntil([&] { return IsLoggedIn(b_.id); }));
    // Whatever came in during the login is dropped, so that `frames.size()` counts only what a
    // test provokes.
    b_.frames.clear();
    return b_;
  }

  /// The frames that the server got from A, as "cmd".
  std::vector<std::string> CommandsOfA() {
    std::vector<std::string> commands;
    for (const Value& frame : lumiko_->ChatFrames()) {
      // Logins are let through here whatever their `from` says, and are then told apart by the
      // user id they carry in their data. B's login is skipped that way, while A's repeated logins
      // are each counted.
      if (frame["from"].AsInteger() == idA_ || frame["cmd"].TextOr() == "login") {
        if (frame["cmd"].TextOr() == "login" &&
            frame["data"]["userId"].TextOr() != std::to_string(idA_)) {
          continue;
        }
        commands.push_back(frame["cmd"].TextOr());
      }
    }
    return commands;
  }

  // The client keeps a message under "data" of its record, so the text is one level deeper here
  // than in B's raw frames, where `msgContent` is at the top.
  std::vector<std::string> Contents(const ChatMessages& list) {
    std::vector<std::string> contents;
    for (const Value& record : list) contents.push_back(record["data"]["msgContent"].TextOr());
    return contents;
  }

  // Zero until SignInA has run; IsLoggedIn(idA_) and CommandsOfA mean something only after that.
  std::int64_t idA_ = 0;
  OtherUser b_;
};

TEST_F(ChatChannelTest, LogsInWithTheWorldKeyAndKeepsTheLinkAlive) {
  SignInA();
  ASSERT_TRUE(RunUntil([&] { return CommandsOfA().size() >= 3; }));
  EXPECT_THAT(CommandsOfA(), ElementsAre("login", "heartbeat", "heartbeat"));
  const Value login = lumiko_->ChatFrames().at(0)["data"];
  EXPECT_EQ(login["userId"], Value(std::to_string(idA_)));
  EXPECT_EQ(login["worldId"], Value("world-1"));
  EXPECT_EQ(login["appId"], Value(101));
  // The stored user has no gender, so this is the value that the login sends without one.
  EXPECT_EQ(login["genderType"], Value("1"));
  EXPECT_EQ(Chat().GetWorldId(), "world-1");

  // Each heartbeat brings the server's clock.
  ASSERT_TRUE(RunUntil([&] { return Chat().timeNow == UnixTime(); }));
  // The difference is local time minus server time, and both sides run on the same clock here.
  EXPECT_EQ(Chat().timediff, 0);

  // The world key follows the multiplayer client at the next tick.
  ruz::GeneralGameClient::GetOptions().Set("worldKey", "world-2");
  // A changed key is not sent at once. The one tick that falls in these 15 seconds sends its
  // heartbeat first and the new world after it, which takes the three commands to five.
  Pass(15s);
  ASSERT_TRUE(RunUntil([&] { return CommandsOfA().size() >= 5; }));
  EXPECT_THAT(CommandsOfA(), ElementsAre("login", "heartbeat", "heartbeat", "heartbeat", "world"));
  EXPECT_EQ(Chat().GetWorldId(), "world-2");
}

TEST_F(ChatChannelTest, BranchMessagesReachTheWorldAndTheCooldownHolds) {
  SignInA();
  OtherUser& b = SignInB();
  std::vector<std::string> mini;
  // `mini` is declared before the subscription, so it is destroyed after it and the callback never
  // writes to a dead vector.
  const Subscription watching = Chat().views.miniMessage.Connect(
      [&](const Value& record) { mini.push_back(record["data"]["msgContent"].TextOr()); });

  b.Send("sendbranchmsg", {{"userId", std::to_string(b.id)},
                           {"msgChannel", "branch"},
                           {"msgType", "txt"},
                           {"msgContent", "hi from Bo"}});
  ASSERT_TRUE(RunUntil([&] { return !Chat().GetChannelChatData(1).empty(); }));
  EXPECT_THAT(mini, ElementsAre("hi from Bo"));
  // B's frame had no nickname in it, so the name must have been added on the way to A.
  EXPECT_EQ(Chat().GetChannelChatData(1).back()["data"]["userNickName"], Value("Bo"));

  EXPECT_TRUE(Chat().SendBranchByMsg("hello"));
  // Two frames, since B's own line comes back to it as well; A's "hello" is the later one.
  ASSERT_TRUE(RunUntil([&] { return b.frames.size() >= 2; }));
  EXPECT_EQ(b.frames.back()["msgContent"], Value("hello"));
  EXPECT_EQ(b.frames.back()["userId"], Value(std::to_string(idA_)));

  // Branch and world messages share one cooldown of 15 seconds. After 1 second 14 are left, which
  // is the number in the notice, and both kinds of send are refused.
  Pass(1s);
  EXPECT_FALSE(Chat().SendBranchByMsg("again"));
  EXPECT_FALSE(Chat().SendWorldMsg("again"));
  EXPECT_THAT(notices_, Contains("您的聊天消息发送频率过快，请14秒后再试"));
  // A guild message is neither held back by the cooldown nor does it start a new one.
  EXPECT_TRUE(Chat().SendGuildByMsg("family line"));
  // 1 s + 14 s makes exactly 15 s since "hello", and that is enough. The refused attempts in
  // between have not restarted the count.
  Pass(14s);
  EXPECT_TRUE(Chat().SendWorldMsg("to everyone"));
  ASSERT_TRUE(RunUntil([&] { return b.frames.size() >= 3; }));
  EXPECT_EQ(b.frames.back()["msgChannel"], Value("world"));
  // A world message is filed in channel 1, like a branch one.
  ASSERT_TRUE(RunUntil([&] { return Contents(Chat().GetChannelChatData(1)).size() >= 3; }));
  EXPECT_THAT(Contents(Chat().GetChannelChatData(1)),
              ElementsAre("hi from Bo", "hello", "to everyone"));
  EXPECT_TRUE(Chat().GetChannelChatData(2).empty());
}

TEST_F(ChatChannelTest, PrivateMessagesListThePeerAndHonourBlocking) {
  SignInA();
  OtherUser& b = SignInB();
  const std::string idB = std::to_string(b.id);

  // Without `touser` there is nobody to address, so the send is refused even on an open link.
  EXPECT_FALSE(Chat().SendPrivateMsg("no target yet"));
  Chat().touser = ChatTarget{.id = idB, .nickname = "Bo"};
  EXPECT_TRUE(Chat().SendPrivateMsg("psst"));
  // Waits for both ends: A's peer list is filled by the message coming back, B's frames by its
  // delivery, and either may be first.
  ASSERT_TRUE(RunUntil([&] { return !Chat().private_user_list.empty() && !b.frames.empty(); }));
  // The own message names the peer by `toUserNickName`, without an unread mark.
  EXPECT_EQ(Chat().private_user_list.at(0).userId, idB);
  EXPECT_EQ(Chat().private_user_list.at(0).userNickName, "Bo");
  EXPECT_FALSE(Chat().private_user_list.at(0).showDot);
  EXPECT_EQ(b.frames.back()["toUserId"], Value(idB));

  b.Send("sendprivatemsg", {{"fromUserId", idB},
                            {"toUserId", std::to_string(idA_)},
                            {"msgChannel", "private"},
                            {"msgContent", "hey"}});
  // A conversation is keyed by the peer's id, whoever wrote the line, so A's "psst" and B's "hey"
  // end up in the same one.
  ASSERT_TRUE(RunUntil([&] { return Chat().GetPrivateConversation(idB)->size() == 2; }));
  EXPECT_TRUE(Chat().private_user_list.at(0).showDot);
  // True as long as a peer in the list is marked unread; the tab at index 2 then shows its dot
  // too.
  EXPECT_TRUE(Chat().SetPrivateDot());
  EXPECT_THAT(Contents(*Chat().GetPrivateConversation(idB)), ElementsAre("psst", "hey"));
  EXPECT_TRUE(Chat().tabs_dot.at(2).showDot);

  // A blocks B on the black list, then tells the chat: B's next message does not come.
  lumiko_->Sql("INSERT INTO contactBlocks(userId, blockedId, createdAt) VALUES (?, ?, '')",
               {idA_, b.id});
  // The row goes in before the chat is told, because the server keeps a block only when the black
  // list holds it.
  Chat().UpdateFriendInfo(b.id, 1);
  ASSERT_TRUE(RunUntil([&] { return std::ranges::count(CommandsOfA(), "block") == 1; }));
  // Blocks that the black list does not hold, of nobody or of A, as a hostile client would send
  // them by the thousand, are not kept.
  for (std::int64_t nobody = 1'000'000; nobody < 1'000'200; ++nobody) {
    b.Send("block", {{"friendId", nobody}, {"type", 1}});
  }
  b.Send("block", {{"friendId", std::to_string(idA_)}, {"type", 1}});
  b.Send("block", {{"friendId", std::to_string(idA_)}, {"type", 0}});
  ASSERT_TRUE(RunUntil([&] {
    const List frames = lumiko_->ChatFrames();
    // 203 is A's one block, the 200 of nobody and B's two about A. Waiting for all of them makes
    // sure that the count of kept blocks below is final.
    return std::ranges::count_if(frames,
                                 [](const Value& frame) { return frame["cmd"] == "block"; }) == 203;
  }));
  // Only A's block is left. B's frame of type 0 has not lifted it, since that one spoke of A as
  // the blocked side.
  EXPECT_EQ(lumiko_->ChatBlocks(), 1U);
  // Removing the peer takes it off the list, empties the conversation and, as it was the current
  // target, clears `touser`; hence the next send is refused.
  Chat().RemovePrivate(b.id);
  EXPECT_TRUE(Chat().private_user_list.empty());
  EXPECT_FALSE(Chat().touser);
  EXPECT_FALSE(Chat().SendPrivateMsg("gone"));
  b.frames.clear();
  b.Send("sendprivatemsg", {{"fromUserId", idB},
                            {"toUserId", std::to_string(idA_)},
                            {"msgChannel", "private"},
                            {"msgContent", "still there?"}});
  // B hears of the refusal; A hears nothing.
  ASSERT_TRUE(RunUntil([&] { return std::ranges::count(b.Channels(), "tip") == 1; }));
  // An absence cannot be waited for. B's tip shows that the server has dealt with the message, and
  // settling gives A's side the time to take in anything that was sent to it.
  Settle();
  EXPECT_TRUE(Chat().GetPrivateConversation(idB)->empty());
}

TEST_F(ChatChannelTest, AReplacedClientIsShutDown) {
  SignInA();
  // Holding the old client keeps it alive after Connect has replaced it, so its state can still be
  // asked.
  const std::shared_ptr<WebSocketClient> first = Chat().GetClient();
  Chat().Connect();
  EXPECT_NE(Chat().GetClient(), first);
  EXPECT_EQ(first->GetState(), "CLOSED");
  // The new client logs in again with the stored user; the old one never comes back.
  ASSERT_TRUE(RunUntil([&] { return std::ranges::count(CommandsOfA(), "login") == 2; }));
  // Longer than the 10 seconds in which a lost link is taken up again, so a reconnecting old
  // client would have shown itself as a third login.
  Pass(12s);
  EXPECT_EQ(std::ranges::count(CommandsOfA(), "login"), 2);
  EXPECT_THAT(lumiko_->ChatUsers(), ElementsAre(idA_));
  EXPECT_EQ(first->SendPacket("x"), -1);
}

TEST_F(ChatChannelTest, SigningOutLeavesTheChat) {
  SignInA();
  // A system line is filed in channel 1 by the client itself and needs no answer from the server.
  // It gives Disconnect something to clear.
  Chat().AppendSystemMessage("欢迎");
  EXPECT_EQ(Chat().GetChannelChatData(1).size(), 1u);
  Chat().Disconnect();
  EXPECT_FALSE(Chat().IsConnected());
  EXPECT_FALSE(Chat().SendWorldMsg("anyone?"));
  EXPECT_TRUE(Chat().GetChannelChatData(1).empty());
  EXPECT_FALSE(Chat().GetLoginUserId());
  ASSERT_TRUE(RunUntil([&] { return lumiko_->ChatUsers().empty(); }));
}

TEST_F(ChatChannelTest, ASignInAsAnotherUserLeavesTheChatOfTheFormer) {
  SignInA();
  // The same user again keeps the link as it is.
  const std::shared_ptr<WebSocketClient> first = Chat().GetClient();
  // Connecting again is decided by the user id: the same user gets the very same client object,
  // and the messages stay.
  Chat().ConnectAfterSignIn();
  EXPECT_EQ(Chat().GetClient(), first);
  Chat().AppendSystemMessage("欢迎");

  // A kick brings the sign-in back without a sign-out; somebody else signs in there.
  const std::string tokenB = SignUp(kMobileB, kPassword);
  const std::int64_t idB = IdOf(kMobileB);
  // Only the stored user changes, with no Disconnect before it. ConnectAfterSignIn has to notice
  // the other id by itself, close the former link and drop the former user's messages.
  ASSERT_TRUE(Use<Store>().SetUserinfo(tokenB, Record{{"id", idB}, {"mobile", kMobileB}}));
  Chat().ConnectAfterSignIn();
  ASSERT_TRUE(RunUntil([&] { return IsLoggedIn(idB) && !IsLoggedIn(idA_); }));
  EXPECT_EQ(Chat().GetLoginUserId(), std::to_string(idB));
  EXPECT_EQ(first->GetState(), "CLOSED");
  EXPECT_TRUE(Chat().GetChannelChatData(1).empty());
}

TEST_F(ChatChannelTest, TheServerTakesOnlyAValidTokenForItsOwnUser) {
  SignInA();
  const std::string tokenB = SignUp(kMobileB, kPassword);
  // Both locals are written by the socket's callbacks through references, so they are declared
  // before the socket and outlive it.
  bool closed = false;
  std::vector<std::string> channels;
  auto socket = net::WebSocket::Connect(
      "ws://127.0.0.1:" + std::to_string(lumiko_->Port()) + "/acc",
      {.onMessage =
           [&](const std::string& text) {
             channels.push_back(json::Decode(text).ValueOr({})["msgChannel"].TextOr());
           },
       .onClose = [&](const net::WebSocket::Closure&) { closed = true; }});
  // B's token, but A's id; then a chat frame that nobody may send before a login.
  socket->Send(json::Encode(Record{
      {"cmd", "sendglobalmsg"}, {"data", Record{{"msgChannel", "world"}, {"msgContent", "x"}}}}));
  socket->Send(json::Encode(Record{
      {"cmd", "login"},
      {"data",
       Record{{"serviceToken", tokenB}, {"appId", 101}, {"userId", std::to_string(idA_)}}}}));
  ASSERT_TRUE(RunUntil([&] { return closed; }));
  // The world line is sent first and the login with B's token and A's id second. One tip is all
  // that comes back before the server closes the socket.
  EXPECT_THAT(channels, ElementsAre("tip"));
  // A's own link is untouched by the failed login in its name, and the world line has not reached
  // A either.
  EXPECT_THAT(lumiko_->ChatUsers(), ElementsAre(idA_));
  EXPECT_TRUE(Chat().GetChannelChatData(1).empty());
}

TEST_F(ChatChannelTest, ServerNoticesTakeEffect) {
  SignInA();
  lumiko_->ChatPush(idA_, Record{{"msgChannel", "tip"}, {"msgContent", "小心"}});
  ASSERT_TRUE(RunUntil([&] { return std::ranges::count(notices_, "小心") > 0; }));
  // The server's time may come as text. With the server 5 seconds behind, local minus server time
  // is now - (now - 5) = 5.
  lumiko_->ChatPush(idA_,
                    Record{{"msgChannel", "ping"}, {"timeNow", std::to_string(UnixTime() - 5)}});
  ASSERT_TRUE(RunUntil([&] { return Chat().timediff == 5; }));

  lumiko_->ChatPush(idA_, Record{{"msgChannel", "prop"}, {"propId", "2"}, {"propNum", 42}});
  ASSERT_TRUE(RunUntil([&] {
    // The first wallet of currency 2 decides. While there is none the predicate stays false and
    // the wait goes on.
    for (const Value& wallet : Use<Store>().Get(keys::kUserInfo)["user_wallets"].Items()) {
      if (wallet["currency_id"].ToInteger() == 2) return wallet["amount"].ToNumber() == 42;
    }
    return false;
  }));

  std::vector<std::string> lines;
  // Subscribes before sending, so that the line cannot pass before anybody listens.
  const Subscription watching = Chat().views.broadcastLine.Connect(
      [&](const Value& record) { lines.push_back(record["data"]["msgContent"].TextOr()); });
  EXPECT_TRUE(Chat().SendBroadCastMsg("lantern line"));
  ASSERT_TRUE(RunUntil([&] { return !lines.empty(); }));
  EXPECT_THAT(lines, ElementsAre("lantern line"));
}

TEST_F(ChatChannelTest, TheClosedHoursAreTheServers) {
  using namespace std::chrono;
  // 22:00 in the service's time zone, UTC+8.
  lumiko_.Restart(sys_days(2024y / March / 15) + 14h);
  SignInA();
  // The client does not judge the hour itself: it sends and returns true, and the refusal comes
  // back as a notice from the server.
  EXPECT_TRUE(Chat().SendBranchByMsg("too late"));
  ASSERT_TRUE(
      RunUntil([&] { return std::ranges::count(notices_, "聊天功能在22:00至次日08:00关闭") > 0; }));
  // The client's time comes from the server's answers, so it shows the server's hour.
  EXPECT_EQ(ToLocalTime(Chat().timeNow).tm_hour, 22);
  EXPECT_TRUE(Chat().GetChannelChatData(1).empty());
}

TEST_F(ChatChannelTest, LogsInAgainAfterTheServerRestartsAndRefusesSendsMeanwhile) {
  SignInA();
  lumiko_.Stop();
  ASSERT_TRUE(RunUntil([&] { return !Chat().IsConnected(); }));
  EXPECT_FALSE(Chat().SendGuildByMsg("lost?"));
  EXPECT_FALSE(Chat().SendPrivateMsg("lost?"));
  EXPECT_THAT(log_.Text(), HasSubstr("connect is close"));

  lumiko_.Restart();
  // The server has to be up before the clock moves, so that the attempt to reconnect made in these
  // ten seconds finds it.
  Advance(10s);
  ASSERT_TRUE(RunUntil([&] { return IsLoggedIn(idA_); }));
  const Value login = lumiko_->ChatFrames().at(0);
  EXPECT_EQ(login["cmd"], Value("login"));
  EXPECT_EQ(login["data"]["userId"], Value(std::to_string(idA_)));
}

TEST_F(ChatChannelTest, ListsKeepFiftyOneAndTextsAreCutWhole) {
  // Sixty values, 0 to 59, go into a list that keeps 51. The oldest nine, 0 to 8, fall out, and 9
  // is at the front.
  for (int i = 0; i < 60; ++i) Chat().AddChannelChatData(4, Value(i));
  EXPECT_EQ(Chat().GetChannelChatData(4).size(), 51u);
  EXPECT_EQ(Chat().GetChannelChatData(4).front(), Value(9));

  const std::string chinese = "聊天聊天";  // 12 bytes
  // The limit is in bytes, and each of these characters takes three. Seven bytes would split the
  // third character, so the cut goes back to 6; a limit of 6 falls on a boundary, and a text below
  // the limit stays as it is.
  EXPECT_EQ(NewLumikoChatChannel::CutChatText(chinese, 7), "聊天");
  EXPECT_EQ(NewLumikoChatChannel::CutChatText(chinese, 6), "聊天");
  EXPECT_EQ(NewLumikoChatChannel::CutChatText("abc", 120), "abc");
}

TEST_F(ChatChannelTest, OnlyLevelThreeAccountsMayChat) {
  struct Case {
    Record user;
    bool visitor;
    bool may;
  };
  // A record without a level counts as too low, 3 is the first level that may chat, and a visitor
  // may not, whatever the level.
  const std::vector<Case> cases = {
      {{{"id", 1}}, false, false},
      {{{"id", 1}, {"self_level", Record{{"current_level", 2}}}}, false, false},
      {{{"id", 1}, {"self_level", Record{{"current_level", 3}}}}, false, true},
      {{{"id", 1}, {"self_level", Record{{"current_level", 5}}}}, true, false},
  };
  for (const Case& entry : cases) {
    // CanSendMsg reads the store and the user record, which outlast a turn of the loop, so every
    // case sets both.
    ASSERT_TRUE(Use<Store>().SetUserinfo("t", entry.user));
    Use<host::UserRecord>().isVisitor = entry.visitor;
    EXPECT_EQ(NewLumikoChatChannel::CanSendMsg(), entry.may) << Value(entry.user).ToString();
  }
}

}  // namespace
}  // namespace tovimar::lumiko
