#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"
#include "Mod/Lumiko/chat/newchat/LumikoBadWord.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The chat pages are not here yet, so the journeys drive the chat as its edit box and the
// after-login console do: the typed text through the banned-word filter, then the send.

namespace tovimar::test {
namespace {

using lumiko::NewLumikoChatChannel;

constexpr char kPassword[] = "pass-word-7";
constexpr char kWorldKey[] = "course-world-1";
constexpr char kShowMsgDot[] = "Mod.Lumiko.Common.TouchMiniKeyboard.FeatKeyboard.showMsgDot";

class LumikoChat : public Journey {
 protected:
  static NewLumikoChatChannel& Chat() { return Use<NewLumikoChatChannel>(); }

  /// Signs in as the sign-in page does and connects the chat as the after-login console does, in
  /// the multiplayer world that the course's connect has given.
  App& SignedIn(const std::string& mobile, bool connectChat = true) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    lumiko_.SignUp(mobile, kPassword);
    // The service lets accounts chat from level 3 on.
    lumiko_->Sql("UPDATE users SET level = 3 WHERE mobile = ?", {mobile});
    app.Activate();
    EXPECT_TRUE(LogIn(app, mobile, kPassword));
    ruz::GeneralGameClient::GetOptions().Set("worldKey", kWorldKey);
    if (connectChat) Chat().ConnectAfterSignIn();
    return app;
  }

  bool LoggedIn(App& app) {
    const auto id = (app.Activate(), Use<host::UserRecord>().id);
    return id && std::ranges::count(lumiko_->ChatUsers(), *id) > 0;
  }

  /// What the edit box does with a typed text.
  static bool Type(App& app, std::string_view text) {
    app.Activate();
    const std::string filtered = Use<lumiko::LumikoBadWord>().FilterString(std::string(text));
    return Chat().SendBranchByMsg(Value(filtered));
  }

  static std::vector<std::string> Nearby(App& app) {
    app.Activate();
    std::vector<std::string> contents;
    for (const Value& record : Chat().GetChannelChatData(1)) {
      contents.push_back(record["data"]["msgContent"].TextOr());
    }
    return contents;
  }

  LumikoLocal lumiko_;
};

TEST_F(LumikoChat, ABannedWordIsStarredForTheOtherAndTheRulesHold) {
  App& a = SignedIn("13900000071");
  App& b = SignedIn("13900000072");
  int dots = 0;
  b.Activate();
  const Subscription dot = Use<host::Filters>().AddFilter(kShowMsgDot, [&](Args) {
    ++dots;
    return Value();
  });
  a.Until([&] { return LoggedIn(a) && LoggedIn(b); });

  EXPECT_TRUE(Type(a, "你真是个笨 蛋"));
  b.Until([&] { return !Nearby(b).empty(); });
  EXPECT_THAT(Nearby(b), testing::ElementsAre("你真是个**"));
  EXPECT_GE(dots, 1);

  // The seconds left depend on how long B took to hear it, for the clocks run while one waits.
  EXPECT_FALSE(Type(a, "再说一遍"));
  a.Until("您的聊天消息发送频率过快，请");
  a.Until("秒后再试");
  a.Shot("lumiko-chat-cooldown");

  // At 22:00 by the server's clock the chat is closed; both clients come back to it by themselves.
  lumiko_.Restart(std::chrono::sys_days(std::chrono::year(2024) / 3 / 15) + std::chrono::hours(14));
  a.Until([] { return !Chat().IsConnected(); });
  b.Until([] { return !Chat().IsConnected(); });
  a.Advance(10s);
  b.Advance(10s);
  a.Until([&] { return LoggedIn(a) && LoggedIn(b); });
  a.Advance(5s);
  EXPECT_TRUE(Type(a, "晚安"));
  a.Until("聊天功能在22:00至次日08:00关闭");
  a.Shot("lumiko-chat-closed-hours");
  EXPECT_THAT(Nearby(b), testing::ElementsAre("你真是个**"));
}

TEST_F(LumikoChat, TheClientLogsInWhenTheServerComesAndAfterItRestarts) {
  App& a = SignedIn("13900000073", false);
  const std::int64_t id = *Use<host::UserRecord>().id;

  // The chat server is not up yet when the console connects; it comes late.
  lumiko_.Stop();
  Chat().ConnectAfterSignIn();
  a.Until([] { return Chat().GetClient()->GetState() == "CLOSED"; });
  lumiko_.Restart();
  a.Advance(10s);
  a.Until([&] { return LoggedIn(a); });
  const Value login = lumiko_->ChatFrames().at(0);
  EXPECT_EQ(login["cmd"], Value("login"));
  EXPECT_EQ(login["data"]["userId"], Value(std::to_string(id)));
  EXPECT_EQ(login["data"]["worldId"], Value(kWorldKey));

  lumiko_.Restart();
  a.Until([] { return !Chat().IsConnected(); });
  a.Advance(10s);
  a.Until([&] { return LoggedIn(a); });

  // What the server says takes effect: the wallet, the broadcast line and, last, the kick.
  lumiko_->ChatPush(id, Record{{"msgChannel", "prop"}, {"propId", 1}, {"propNum", 880}});
  a.Until([&] {
    for (const Value& wallet :
         Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"].Items()) {
      if (wallet["currency_id"].ToInteger() == 1) return wallet["amount"].ToNumber() == 880;
    }
    return false;
  });

  std::vector<std::string> lines;
  const Subscription broadcast = Chat().views.broadcastLine.Connect(
      [&](const Value& record) { lines.push_back(record["data"]["msgContent"].TextOr()); });
  EXPECT_TRUE(Chat().SendBroadCastMsg(Value("灯笼亮了")));
  a.Until([&] { return !lines.empty(); });
  EXPECT_THAT(lines, testing::ElementsAre("灯笼亮了"));

  // The kick takes the user out of whatever is open, back to the sign-in.
  Use<lumiko::AlertWindow>().CreateWindow({.title = "提示", .content = "还在学习吗？"});
  a.UntilPage(lumiko::AlertWindow::kPageName);
  a.Shot("lumiko-chat-before-kick");
  lumiko_->ChatPush(id, Record{{"msgChannel", "kick"}});
  a.UntilClosed(lumiko::AlertWindow::kPageName);
  a.Until("登录");
  a.Shot("lumiko-chat-kicked");
  // The server has signed him out of the chat: the link goes, and the next sign-in logs in anew.
  a.Until([&] { return !Chat().IsConnected() && !LoggedIn(a); });
  EXPECT_FALSE(Chat().GetLoginUserId());
  Chat().ConnectAfterSignIn();
  a.Until([&] { return LoggedIn(a); });
}

// Away for longer than the client's own reconnects last, the chat server is found again: on the
// chat's slow beat, or at once when the service answers a request (the parameter).
class LumikoChatAway : public LumikoChat, public testing::WithParamInterface<bool> {};

TEST_P(LumikoChatAway, TheChatComesBackAfterItsRetriesHaveRunOut) {
  App& a = SignedIn("13900000074");
  a.Until([&] { return LoggedIn(a); });
  lumiko_.Stop();
  a.Until([] { return !Chat().IsConnected(); });
  // Eleven attempts ten seconds apart, and the client itself tries no more.
  const auto gaveUp = [] {
    const auto& client = Chat().GetClient();
    return client->IsIdle() && client->GetReconnectCount() > 10;
  };
  for (int step = 0; step < 30 && !gaveUp(); ++step) {
    a.Advance(10s);
    a.Advance(100ms);
  }
  ASSERT_TRUE(gaveUp());
  // A line said meanwhile stays unsent, and the pupil learns why.
  EXPECT_FALSE(Type(a, "有人吗"));
  a.Until("聊天服务器连接中断，正在重新连接");
  a.Shot("lumiko-chat-away");

  lumiko_.Restart();
  const Instant back = Now();
  if (GetParam()) {
    lumiko::api::Send({.url = "/users/profile"});
  } else {
    // Up to the attempt of the slow beat, which then has its time to hand its request over.
    for (int second = 0; second < 70 && Chat().GetClient()->IsIdle(); ++second) a.Advance(1s);
    EXPECT_FALSE(Chat().GetClient()->IsIdle());
  }
  a.Until([&] { return LoggedIn(a); });
  // Before the next slow beat, when a request has found the service.
  if (GetParam()) {
    EXPECT_LT(Now() - back, 30s);
  }
  EXPECT_TRUE(Type(a, "回来了"));
}

INSTANTIATE_TEST_SUITE_P(Signs, LumikoChatAway, testing::Bool(),
                         [](const auto& info) { return info.param ? "ByARequest" : "BySlowBeat"; });

}  // namespace
}  // namespace tovimar::test
