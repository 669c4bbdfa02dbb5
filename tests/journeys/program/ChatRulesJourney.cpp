/*
 * Runs the education service as a separate process and checks which chat lines it passes on,
 * refuses or cuts off. Join makes an account over HTTP, raises it directly in the service's
 * database, then opens a WebSocket and logs in. Frames that come back gather in Client::heard,
 * which the tests read by channel. The tests wait for a frame proving that a line was dealt with
 * before they check what did not arrive. The last test speaks through a raw socket, because it
 * needs a frame that stays unfinished.
 */
#include <gmock/gmock.h>

#include "engine/data/Json.h"
#include "engine/net/Rfc6455.h"
#include "engine/net/WebSocket.h"
#include "tests/journeys/program/ChatService.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::HasSubstr;

/// A chat client that keeps none of the client's rules: it says what it likes, as often as it
/// likes, and hears everything.
struct Client {
  ChatAccount account;
  std::unique_ptr<net::WebSocket> socket;
  // Holds the received frames except "ping", in order of arrival. Text that does not decode is
  // kept as a default Value, so it still counts in heard.size().
  std::vector<Value> heard;
  // Set by a "ping" frame, which Join takes as the sign that the login was accepted.
  bool loggedIn = false;

  void Send(std::string_view cmd, Record data) const {
    socket->Send(json::Encode(ChatFrame(cmd, std::move(data))));
  }
  // Copies the matching frames out of `heard`, so the result is a snapshot: a wait has to call On
  // again inside its condition to notice later frames.
  std::vector<Value> On(std::string_view channel) const {
    std::vector<Value> frames;
    for (const Value& frame : heard) {
      if (frame["msgChannel"].TextOr() == channel) frames.push_back(frame);
    }
    return frames;
  }
  std::vector<std::string> Tips() const {
    std::vector<std::string> tips;
    for (const Value& frame : On("tip")) tips.push_back(frame["msgContent"].TextOr());
    return tips;
  }
};

/// The real education service and its chat, with clients over real WebSockets.
class ChatRules : public RuntimeTest {
 protected:
  ChatRules()
      : service_({Program("lumiko-local"), "--data", data_.Path().string(), "--port", port_.Text()},
                 {.variables = {{"TZ", NoonZone()}}}) {}

  std::string Url(std::string_view path = {}) const {
    return fmt::format("http://127.0.0.1:{}{}", port_.Number(), path);
  }

  /// Logs in a new account, which declares itself in family 7; a level of 0 leaves it a visitor.
  Client& Join(int level, const std::string& nickname, Record login = {}, int family = 0) {
    Client& client = *clients_.emplace_back(std::make_unique<Client>());
    // The new entry is already in clients_, so the first visitor is "visitor 1" and the next
    // "visitor 2"; clients of one test never share a visitor id.
    client.account = VisitorAccount(Url(), fmt::format("visitor {}", clients_.size()));
    // Written before the socket logs in, so that the login already meets the final level, name and
    // family.
    if (level > 0) MakeAccount(data_.Path(), client.account, level, nickname, family);
    client.socket =
        net::WebSocket::Connect(Url("/acc"), {.onMessage = [&client](const std::string& text) {
                                  Value frame = json::Decode(text).ValueOr(Value());
                                  if (frame["msgChannel"].TextOr() == "ping") {
                                    client.loggedIn = true;
                                  } else {
                                    client.heard.push_back(std::move(frame));
                                  }
                                }});
    login.Merge({{"worldId", "world-1"}, {"teamId", "7"}});
    client.socket->Send(ChatLogin(client.account, std::move(login)));
    // EXPECT, because ASSERT returns without a value and would not compile in a function that
    // returns a reference. After a failed login the test therefore goes on.
    EXPECT_TRUE(RunUntil([&] { return client.loggedIn; }));
    return client;
  }

  // The order of these members matters: service_ takes its command line from data_ and port_, so
  // both must exist first. Destruction runs backwards and drops the clients before the process,
  // and the process before its folder.
  TempFolder data_;
  ReservedPort port_;
  Process service_;
  // Held by pointer because Join hands out references and its onMessage callback keeps one; they
  // must stay valid when the vector grows.
  std::vector<std::unique_ptr<Client>> clients_;
};

TEST_F(ChatRules, OthersSeeTheAccountsNameMembershipAndFamilyWhateverTheClientDeclares) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  Client& teacher = Join(5, "王老师", {{"vip", false}}, 7);
  // Membership is stored after the teacher has logged in, and both that login and the next "info"
  // declare vip false. The pupil must still see true further down.
  MakeMember(data_.Path(), teacher.account);
  teacher.Send("info", {{"vip", false}});
  // Claims the teacher's name and a membership it lacks; the teacher must see 小明 and false.
  Client& pupil = Join(3, "小明", {{"userNickName", "王老师"}, {"vip", true}}, 7);
  // Its login declares teamId "7" like the others, but with the default family of 0 no row in
  // schoolMembers backs it.
  Client& outsider = Join(3, "外人");

  pupil.Send("sendteammsg", {{"msgChannel", "team"}, {"msgContent", "上课了"}});
  ASSERT_TRUE(RunUntil([&] { return !teacher.On("team").empty(); }));
  EXPECT_EQ(teacher.On("team").at(0)["userNickName"], Value("小明"));
  EXPECT_EQ(teacher.On("team").at(0)["userId"], Value(pupil.account.id));
  EXPECT_EQ(teacher.On("team").at(0)["vip"], Value(false));
  // One who only says he is of the family hears none of it, and is told that he is not.
  outsider.Send("sendteammsg", {{"msgChannel", "team"}, {"msgContent", "我也是"}});
  ASSERT_TRUE(RunUntil([&] { return !outsider.Tips().empty(); }));
  EXPECT_THAT(outsider.Tips(), testing::ElementsAre("你还没有加入家族"));
  EXPECT_TRUE(outsider.On("team").empty());
  // Checked after the outsider's tip, when the refused line has been dealt with; the one frame is
  // still the pupil's.
  EXPECT_EQ(teacher.On("team").size(), 1u);
  teacher.Send("sendteammsg", {{"msgChannel", "team"}, {"msgContent", "同学们好"}});
  // The pupil hears its own line too: index 0 is 上课了, index 1 the teacher's answer.
  ASSERT_TRUE(RunUntil([&] { return pupil.On("team").size() == 2; }));
  EXPECT_EQ(pupil.On("team").at(1)["vip"], Value(true)) << "the membership is the account's";

  // A rename is told by "info"; the name is still the account's.
  pupil.Send("info", {{"userNickName", "王老师"}, {"teamId", "8"}, {"vip", true}});
  pupil.Send(
      "sendprivatemsg",
      {{"msgChannel", "private"}, {"toUserId", teacher.account.id}, {"msgContent", "老师好"}});
  ASSERT_TRUE(RunUntil([&] { return !teacher.On("private").empty(); }));
  EXPECT_EQ(teacher.On("private").at(0)["userNickName"], Value("小明"));
  EXPECT_EQ(teacher.On("private").at(0)["toUserNickName"], Value("王老师"));
  EXPECT_EQ(teacher.On("private").at(0)["vip"], Value(false));
  EXPECT_EQ(teacher.On("private").at(0)["toVip"], Value(true));
}

// Floods both the world and one listener, while two accounts below the needed level try to speak.
// Waiting for the answers to the refused lines as well makes the counts at the listener final.
TEST_F(ChatRules, AFloodReachesNobodyAndVisitorsAndBeginnersAreNotHeard) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  Client& listener = Join(3, "听众");
  Client& flooder = Join(3, "刷屏");
  Client& visitor = Join(0, "");
  Client& beginner = Join(1, "新手");

  const std::string line(900, 'w');
  constexpr int kLines = 2000;
  // Taken before the first line is sent, so the time measured later covers sending as well as
  // answering.
  const auto started = std::chrono::steady_clock::now();
  for (int n = 0; n < kLines; ++n) {
    flooder.Send("sendglobalmsg", {{"msgChannel", "world"}, {"msgContent", line}});
    flooder.Send(
        "sendprivatemsg",
        {{"msgChannel", "private"}, {"toUserId", listener.account.id}, {"msgContent", line}});
  }
  for (Client* quiet : {&visitor, &beginner}) {
    quiet->Send("sendglobalmsg", {{"msgChannel", "world"}, {"msgContent", "hello"}});
    quiet->Send("sendteammsg", {{"msgChannel", "team"}, {"msgContent", "hello"}});
  }
  // Every line has an answer: it passed, or it was refused with the client's own notice.
  ASSERT_TRUE(RunUntil(
      [&] {
        // The flooder's own lines come back to it and refusals come as tips, so 2 * 2000 = 4000
        // sent lines give at least 4000 frames. The quiet two sent two lines each, hence two tips.
        return flooder.heard.size() >= 2 * kLines && visitor.Tips().size() >= 2 &&
               beginner.Tips().size() >= 2;
      },
      120s));

  // One world line, and the private ones up to the rate, of four thousand; a machine so busy that
  // the service took more than the rate's ten seconds over them lets through what it allows then.
  const auto windows = static_cast<std::size_t>((std::chrono::steady_clock::now() - started) /
                                                std::chrono::seconds(10));
  if (windows == 0) {
    EXPECT_EQ(listener.On("world").size(), 1u);
    // Together with the world line this makes ten, the same allowance per window that the bound in
    // the other branch uses.
    EXPECT_EQ(listener.On("private").size(), 9u);
  } else {
    EXPECT_LE(listener.On("world").size() + listener.On("private").size(), 10 * (windows + 1));
  }
  EXPECT_THAT(flooder.Tips(), Contains(HasSubstr("您的聊天消息发送频率过快，请")));
  EXPECT_THAT(flooder.Tips(), Contains("您的聊天消息发送频率过快，请15秒后再试"));
  const std::string needLevel = "升级正式账号且用户等级3以上才能使用聊天功能";
  // Each also holds for an empty list; it has weight here because the wait above required two tips
  // from both.
  EXPECT_THAT(visitor.Tips(), Each(needLevel));
  EXPECT_THAT(beginner.Tips(), Each(needLevel));
  // Goes through whatever the listener heard, on any channel, so a line from the visitor or the
  // beginner would fail here by its userId.
  for (const Value& frame : listener.heard) {
    EXPECT_EQ(frame["userId"], Value(flooder.account.id)) << json::Encode(frame);
  }
}

TEST_F(ChatRules, ABlockCountsOnlyWhenTheBlackListHoldsIt) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  Client& speaker = Join(3, "说话");
  Client& hearer = Join(3, "听话");
  const auto say = [&](const std::string& text) {
    speaker.Send(
        "sendprivatemsg",
        {{"msgChannel", "private"}, {"toUserId", hearer.account.id}, {"msgContent", text}});
  };
  const auto heard = [&](const std::string& text) {
    return std::ranges::any_of(hearer.On("private"),
                               [&](const Value& frame) { return frame["msgContent"] == text; });
  };
  // Frames alone, as a crowd of new accounts could send them about each other by the million,
  // block nobody and are kept nowhere.
  hearer.Send("block", {{"friendId", speaker.account.id}, {"type", 1}});
  say("一");
  ASSERT_TRUE(RunUntil([&] { return heard("一"); }));

  // The request carries the hearer's token and names the speaker, so it is the hearer's black list
  // that gains the entry.
  const net::HttpResponse blocked =
      net::FetchAndWait({.method = "PUT",
                         .url = Url("/api/game/contacts/block/" + speaker.account.id),
                         .headers = {{"Authorization", "Bearer " + hearer.account.token}}});
  ASSERT_EQ(blocked.status, 200) << blocked.body;
  hearer.Send("block", {{"friendId", speaker.account.id}, {"type", 1}});
  say("二");
  // The tip shows that 二 was answered, so its absence at the hearer is a refusal and not merely a
  // delay.
  ASSERT_TRUE(RunUntil([&] { return !speaker.Tips().empty(); }));
  // Exactly one tip: 一, sent before the black list held the speaker, brought none.
  EXPECT_THAT(speaker.Tips(), testing::ElementsAre("对方已将你拉黑，消息未送达"));
  EXPECT_FALSE(heard("二"));
}

TEST_F(ChatRules, AnAccountDeletedWhileItsChatStaysOpenIsHeardNoMore) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  Client& listener = Join(3, "听众");
  Client& leaver = Join(3, "注销");
  // Deletes the account over HTTP while the leaver's WebSocket, logged in earlier, stays open.
  const net::HttpResponse deleted =
      net::FetchAndWait({.method = "POST",
                         .url = Url("/api/game/users/logout"),
                         .headers = {{"Authorization", "Bearer " + leaver.account.token}}});
  ASSERT_EQ(deleted.status, 200) << deleted.body;

  leaver.Send("sendglobalmsg", {{"msgChannel", "world"}, {"msgContent", "还在"}});
  ASSERT_TRUE(RunUntil([&] { return !leaver.Tips().empty(); }));
  EXPECT_THAT(leaver.Tips(), testing::ElementsAre("聊天登录失败，请重新登录"));
  // A marker sent after the leaver's line was refused: once it arrives, the listener's world
  // channel is known to work, and the loop can look for frames of anyone else.
  listener.Send("sendglobalmsg", {{"msgChannel", "world"}, {"msgContent", "有人吗"}});
  ASSERT_TRUE(RunUntil([&] { return !listener.On("world").empty(); }));
  for (const Value& frame : listener.On("world")) {
    EXPECT_EQ(frame["userId"], Value(listener.account.id)) << json::Encode(frame);
  }
}

TEST_F(ChatRules, AConnectionThatNeverLogsInIsLetGoAndOneThatDidStays) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  Client& pupil = Join(3, "小明");
  // A stranger without an account: one says nothing, the other only beats.
  std::vector<std::unique_ptr<net::WebSocket>> strangers;
  int closed = 0;
  for (int i = 0; i < 2; ++i) {
    strangers.push_back(net::WebSocket::Connect(
        Url("/acc"), {.onClose = [&closed](const net::WebSocket::Closure&) { ++closed; }}));
  }
  // back() is the second stranger. Its heartbeat must not stand in for a login, so both
  // connections have to close.
  strangers.back()->Send(json::Encode(ChatFrame("heartbeat", {})));
  ASSERT_TRUE(RunUntil([&] { return closed == 2; }, 20s));
  // The pupil's connection, which logged in at once, is still heard.
  pupil.heard.clear();
  pupil.Send("sendglobalmsg", {{"msgChannel", "world"}, {"msgContent", "还在"}});
  ASSERT_TRUE(RunUntil([&] { return !pupil.On("world").empty(); }));
}

TEST_F(ChatRules, AFrameLargerThanAnyLineClosesTheConnectionBeforeItsBytesArrive) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  const ChatAccount account = VisitorAccount(Url(), "big talker");
  MakeAccount(data_.Path(), account, 3, "大嗓门");
  // A raw socket lets the test stop in the middle of a frame, so the handshake and the frames are
  // written by hand.
  RawSocket socket(port_.Number());
  socket.Send(
      "GET /acc HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  ASSERT_TRUE(RunUntil([&] { return socket.Received().find("\r\n\r\n") != std::string::npos; }));
  ASSERT_THAT(socket.Received(), HasSubstr(" 101 "));
  socket.Send(net::rfc6455::EncodeClientFrame(net::rfc6455::Opcode::Text, ChatLogin(account)));
  // Frames from a server are not masked, so the word can be found in the raw bytes.
  ASSERT_TRUE(RunUntil([&] { return socket.Received().find("ping") != std::string::npos; }));

  // A frame that says it holds 15 MiB, of which the first few bytes come; the rest never does.
  const std::string frame = net::rfc6455::EncodeClientFrame(
      net::rfc6455::Opcode::Text, std::string(std::size_t{15} << 20, 'x'));
  // At this size the header takes 14 bytes: 2, then 8 for the length and 4 for the mask. The
  // service thus learns the full 15,728,640 bytes from this piece, which carries 4082 of them.
  socket.Send(std::string_view(frame).substr(0, 4096));
  // A service that waited for the whole frame would still hold the connection open when the time
  // runs out.
  EXPECT_TRUE(RunUntil([&] { return socket.IsClosedByPeer(); }, 5s));
}

}  // namespace
}  // namespace tovimar::test
