#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendController.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"
#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/gui/Screen.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/FullChat.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The mini chat window's line as pupils use it from the keyboard: Return sends, a reply on the
// private tab reaches its peer, an unread private line marks the tab, a "/" line runs as a
// command, Esc leaves the line, and a sign-out leaves none of the old lines. Then the hall: a
// pupil who has just come in hears what is said near him.

namespace tovimar::test {
namespace {

using lumiko::NewChatEdit;
using lumiko::NewChatWindow;
using lumiko::NewLumikoChatChannel;
using lumiko::newchat::NewChatEditV2;
using lumiko::newchat::NewChatWindowV2;

constexpr char kPassword[] = "pass-word-44";
constexpr char kWorldKey[] = "course-world-44";
constexpr char kPickPeer[] = "请先在完整聊天窗口的私聊里选择聊天对象";

NewLumikoChatChannel& Chat() { return Use<NewLumikoChatChannel>(); }

std::string TextOf(const std::shared_ptr<host::Page>& page, std::string_view input) {
  return page ? page->GetText(input) : std::string();
}

std::int64_t Sent(LumikoLocal& lumiko, std::string_view cmd) {
  return std::ranges::count_if(lumiko->ChatFrames(),
                               [&](const Value& frame) { return frame["cmd"] == Value(cmd); });
}

class LumikoChatLines : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  /// Signs in at level 3, connects the chat as the after-login console does and shows the mini
  /// window with its line.
  App& SignedIn(const std::string& mobile, const std::string& nickname, bool inWorld = false) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    LogInAtLevel3(app, mobile, nickname);
    if (inWorld) {
      const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = "chat-lines"});
      Use<host::Game>().Start(folder);
      app.Until([] { return Use<host::Game>().IsStarted(); });
    }
    ruz::GeneralGameClient::GetOptions().Set("worldKey", kWorldKey);
    Chat().ConnectAfterSignIn();
    app.Until([&] { return LoggedIn(app); });
    OpenMiniLine(app);
    return app;
  }

  void LogInAtLevel3(App& app, const std::string& mobile, const std::string& nickname) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET level = 3, nickname = ? WHERE mobile = ?", {nickname, mobile});
    app.Activate();
    EXPECT_TRUE(LogIn(app, mobile, kPassword));
    for (const char* page : {"MainLogin", "LoginBGPage"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
  }

  static void OpenMiniLine(App& app) {
    app.Activate();
    Use<NewChatWindow>().ShowAllPage();
    app.UntilPage(NewChatWindow::kPageName);
    if (!Use<NewChatEdit>().GetPage()) app.Click("mini_say");
    app.UntilPage(NewChatEdit::kPageName);
  }

  bool LoggedIn(App& app) {
    const auto id = (app.Activate(), Use<host::UserRecord>().id);
    return id && std::ranges::count(lumiko_->ChatUsers(), *id) > 0;
  }

  static std::string IdOf(App& app) {
    return (app.Activate(), std::to_string(*Use<host::UserRecord>().id));
  }

  static std::string Typed(App& app) {
    app.Activate();
    return TextOf(Use<NewChatEdit>().GetPage(), NewChatEdit::kInput);
  }

  static bool MiniDot(App& app, int tab) {
    app.Activate();
    const auto page = Use<NewChatWindow>().GetPage();
    return page && page->GetValue(fmt::format("dot{}", tab)).IsTruthy();
  }

  /// The newest line of the private conversation with `peer`.
  static std::string LastWhisper(App& app, const std::string& peer) {
    app.Activate();
    const lumiko::ChatMessages* talk = Chat().GetPrivateConversation(peer);
    return talk && !talk->empty() ? talk->back()["data"]["msgContent"].TextOr() : std::string();
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-chat-line-{}-{}", name, GetParam().size));
  }

  const ChinaTimeZone zone_;
  LumikoLocal lumiko_;
};

TEST_P(LumikoChatLines, ReturnSendsAndAPrivateReplyReachesThePeerWhoseLineIsShown) {
  App& a = SignedIn("13900000441", "小蓝");
  App& b = SignedIn("13900000442", "小绿");
  const std::string aId = IdOf(a);
  const std::string bId = IdOf(b);

  // Return in the mini line sends, as the button does.
  a.Type(NewChatEdit::kInput, "大家好");
  a.Key("Return");
  b.Until("大家好");
  EXPECT_EQ(Typed(a), "");

  // On the private tab with nobody to write to, the line is kept and the user is told.
  a.Click("mini_tab_3");
  a.Type(NewChatEdit::kInput, "有人吗");
  a.Key("Return");
  a.Until(kPickPeer);
  EXPECT_EQ(Typed(a), "有人吗");
  EXPECT_EQ(Sent(lumiko_, "sendprivatemsg"), 0);
  a.Click("mini_tab_1");

  // B whispers from the name menu's target; A's private tab shows the unread mark.
  b.Activate();
  Chat().touser = lumiko::ChatTarget{.id = aId, .nickname = "小蓝"};
  ASSERT_TRUE(Chat().SendPrivateMsg(Value("在吗")));
  a.Until([&] { return MiniDot(a, 3); });
  EXPECT_FALSE(MiniDot(a, 1));
  Shot(a, "private-dot");

  // The mark is part of its tab: a press on it, in the tab's top right corner, opens the tab,
  // which shows B's line and addresses the reply to B; the reply reaches B alone.
  const std::optional<gui::Control> tab = ShownControl(a, "mini_tab_3");
  ASSERT_TRUE(tab);
  Use<gui::Screen>().Click(
      {tab->rect.x + tab->rect.width * 0.92, tab->rect.y + tab->rect.height * 0.2});
  a.Until("在吗");
  EXPECT_FALSE(MiniDot(a, 3));
  EXPECT_EQ(Typed(a), "@小绿:");
  EXPECT_EQ(TextOf(Use<NewChatEdit>().GetPage(), "channelselect2"), "私聊");
  a.Type(NewChatEdit::kInput, "@小绿:在的");
  a.Key("Return");
  b.Until([&] { return LastWhisper(b, aId) == "在的"; });
  EXPECT_EQ(Typed(a), "");
  a.Until("在的");
  Shot(a, "private-reply");
  EXPECT_EQ(LastWhisper(a, bId), "在的");

  // A line that names somebody who is no peer is kept; it does not go to the peer on screen.
  const std::int64_t whispers = Sent(lumiko_, "sendprivatemsg");
  const auto told = [&a] { return std::ranges::count(a.notices, kPickPeer); };
  const auto toldBefore = told();
  a.Type(NewChatEdit::kInput, "@小红:你好");
  a.Key("Return");
  a.Until([&] { return told() > toldBefore; });
  EXPECT_EQ(Typed(a), "@小红:你好");
  b.Advance(1s);
  EXPECT_EQ(Sent(lumiko_, "sendprivatemsg"), whispers);
  EXPECT_EQ(LastWhisper(b, aId), "在的");
}

TEST_P(LumikoChatLines, SlashRunsACommandEscLeavesTheLineAndASignOutEmptiesTheLog) {
  App& a = SignedIn("13900000443", "小蓝", true);
  // A pupil plays in game mode, where the released client locks Return and Backspace for the
  // world, as this lock does here.
  Use<host::GameMode>().SetMode(host::GameMode::kGame);
  const Subscription lock = Use<host::Filters>().AddFilter("KeyPressEvent", [](Args arguments) {
    const std::string key = arguments[1]["keyname"].TextOr();
    if (key == "DIK_RETURN" || key == "DIK_BACKSPACE") arguments[1]["accept"].Call();
    return Value(true);
  });
  std::vector<std::string> ran;
  const Subscription command = Use<host::CommandManager>().Register(
      {.name = "chattest", .handler = [&](const host::CommandCall& call) -> Result<> {
         ran.push_back(call.text);
         return {};
       }});

  // A "/" line runs as a command from either window and is never said in the chat.
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full window" : "mini window");
    a.Activate();
    if (full) {
      Use<NewChatWindowV2>().ShowAllPage();
      a.UntilPage(NewChatWindowV2::kPageName);
    }
    a.Type(full ? NewChatEditV2::kInput : NewChatEdit::kInput, "/chattest blockly");
    a.Key("Return");
    a.Until([&] { return ran.size() == (full ? 2u : 1u); });
    if (!full) continue;
    // Closed by a finger on a desktop, the full window brings the mini one back open, as a click
    // does: a desktop has no stick to make room for.
    const gui::Point close = a.GetDriver().Find("chat_close")->rect.Center();
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Down, 1, close);
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Up, 1, close);
    a.UntilClosed(NewChatWindowV2::kPageName);
    a.UntilPage(NewChatWindow::kPageName);
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"blockly", "blockly"}));

  // "/" in the world opens the line with the slash and the commands' help above it.
  Use<NewChatWindow>().HideAll();
  a.UntilClosed(NewChatWindow::kPageName);
  a.Key("SLASH");
  a.UntilPage(NewChatWindow::kPageName);
  a.Until([&] { return Typed(a) == "/"; });
  Shot(a, "slash");
  // What is typed next follows the slash, and Backspace takes the last of it.
  Use<gui::Screen>().CommitText("chattest x");
  a.Until([&] { return Typed(a) == "/chattest x"; });
  a.Key("Backspace");
  a.Until([&] { return Typed(a) == "/chattest "; });
  a.Key("Return");
  a.Until([&] { return ran.size() == 3u; });
  EXPECT_EQ(Sent(lumiko_, "sendbranchmsg"), 0);

  // The first Esc clears the line, the second leaves it while the log stays to show what comes,
  // the third opens the menu; the log's own button opens the line again.
  a.Type(NewChatEdit::kInput, "说到一半");
  a.Key("Escape");
  a.Until([&] { return Typed(a).empty(); });
  a.Key("Escape");
  a.UntilClosed(NewChatEdit::kPageName);
  EXPECT_TRUE(host::FindPage(NewChatWindow::kPageName));
  Shot(a, "line-left");
  a.Key("Escape");
  a.UntilPage("EscFramePage");
  host::ClosePage("EscFramePage");
  a.Click("mini_say");
  a.UntilPage(NewChatEdit::kPageName);

  // A line said before a sign-out is gone from the mini log after the next sign-in.
  a.Type(NewChatEdit::kInput, "旧账号的话");
  a.Key("Return");
  a.Until([] { return !Use<NewChatWindow>().Log().Records().empty(); });
  EXPECT_EQ(Typed(a), "");
  Use<lumiko::LumikoServiceSession>().Logout();
  LogInAtLevel3(a, "13900000444", "小红");
  Chat().ConnectAfterSignIn();
  a.Until([&] { return LoggedIn(a); });
  OpenMiniLine(a);
  EXPECT_TRUE(Use<NewChatWindow>().Log().Records().empty());
  EXPECT_TRUE(Use<NewChatWindow>().GetPage()->GetValue("logRows").Items().empty());
  Shot(a, "after-sign-out");
}

TEST_P(LumikoChatLines, ThePrivateTabOffersFriendsAndRecentPeersEachAtOneClick) {
  App& a = SignedIn("13900000447", "小蓝");
  App& b = SignedIn("13900000448", "小绿");
  App& c = SignedIn("13900000449", "小紫");
  const std::string aId = IdOf(a);
  const std::string bId = IdOf(b);
  const std::string cId = IdOf(c);
  // A and B are friends; B has never said a word near A.
  for (const auto& [user, other] : {std::pair(aId, bId), std::pair(bId, aId)}) {
    lumiko_->Sql(
        "INSERT INTO contacts(userId, friendId, createdAt) VALUES (?, ?, '2026-12-01 08:00:00')",
        {std::stoll(user), std::stoll(other)});
  }
  const auto peers = [](App& app) {
    app.Activate();
    std::vector<std::string> shown;
    for (const Value& row : Use<NewChatWindowV2>().GetPage()->GetValue("gridviewCon").Items()) {
      shown.push_back(row[row["kind"] == Value("peer") ? "userNickName" : "label"].TextOr());
    }
    return shown;
  };

  // The friend is offered, and one click on the row opens the talk and addresses the line.
  a.Activate();
  Use<NewChatWindowV2>().ShowAllPage();
  a.UntilPage(NewChatWindowV2::kPageName);
  a.Click("chat_tab_3");
  a.Until("我的好友");
  EXPECT_EQ(peers(a), (std::vector<std::string>{"我的好友", "小绿"}));
  Shot(a, "full-private-friends");
  EXPECT_THAT(a.LayoutFaults(), testing::IsEmpty());
  a.Click("chat_peer_" + bId);
  a.Type(NewChatEditV2::kInput, "你好小绿");

  // Somebody else named meanwhile, and the friend on screen removed: the line goes to nobody and
  // stays; a click on the row that is left draws the list as it is, and the tab fetches it again.
  a.Activate();
  Chat().touser = lumiko::ChatTarget{.id = cId, .nickname = "小紫"};
  Use<lumiko::NewFriendModel>().DeleteFriendByUser(std::stoll(bId));
  a.Key("Return");
  a.Until("请先在左边的列表里选择聊天对象");
  a.Click("chat_peer_" + bId);
  a.Until([&] { return peers(a) == std::vector<std::string>{"还没有好友，也还没有人和你私聊"}; });
  a.Click("chat_tab_3");
  a.Until([&] { return peers(a) == std::vector<std::string>{"我的好友", "小绿"}; });
  a.Click("chat_peer_" + bId);
  EXPECT_EQ(TextOf(Use<NewChatEditV2>().GetPage(), NewChatEditV2::kInput), "你好小绿");
  a.Click(NewChatEditV2::kInput);
  a.Key("Return");
  b.Until([&] { return LastWhisper(b, aId) == "你好小绿"; });
  a.Until([&] { return peers(a) == std::vector<std::string>{"最近聊天", "小绿"}; });
  EXPECT_EQ(TextOf(Use<NewChatEditV2>().GetPage(), NewChatEditV2::kInput), "");

  // Someone who is no friend writes: he is offered first, as the latest talk.
  c.Activate();
  Chat().touser = lumiko::ChatTarget{.id = aId, .nickname = "小蓝"};
  ASSERT_TRUE(Chat().SendPrivateMsg(Value("我是小紫")));
  a.Until([&] { return peers(a) == std::vector<std::string>{"最近聊天", "小紫", "小绿"}; });
  Shot(a, "full-private-recent");
  EXPECT_THAT(a.LayoutFaults(), testing::IsEmpty());
  a.Click("chat_peer_" + cId);
  a.Until("我是小紫");
  a.Type(NewChatEditV2::kInput, "你好小紫");
  a.Key("Return");
  c.Until([&] { return LastWhisper(c, aId) == "你好小紫"; });
  EXPECT_NE(LastWhisper(b, aId), "你好小紫");

  // The mini window's private line goes to the one chosen in the full window.
  a.Activate();
  Use<NewChatWindowV2>().HideAll();
  OpenMiniLine(a);
  a.Click("mini_tab_3");
  EXPECT_EQ(Typed(a), "@小紫:");
  a.Type(NewChatEdit::kInput, "@小紫:再见");
  a.Key("Return");
  c.Until([&] { return LastWhisper(c, aId) == "再见"; });
}

TEST_P(LumikoChatLines, ALongPeerListScrollsToItsLastFriendAboveTheLine) {
  App& a = SignedIn("13900000457", "小蓝");
  const std::string aId = IdOf(a);
  for (int i = 0; i < 30; ++i) {
    const std::string no = fmt::format("9{:05}", i);
    lumiko_->Sql("INSERT INTO users(no, nickname, createdAt) VALUES (?, ?, '2026-12-01 08:00:00')",
                 {no, fmt::format("一个名字很长很长的朋友{}", i)});
    lumiko_->Sql(
        "INSERT INTO contacts(userId, friendId, createdAt) "
        "SELECT ?, id, '2026-12-01 08:00:00' FROM users WHERE no = ?",
        {std::stoll(aId), no});
  }
  a.Activate();
  Use<NewChatWindowV2>().ShowAllPage();
  a.UntilPage(NewChatWindowV2::kPageName);
  a.Click("chat_tab_3");
  a.Until("我的好友");
  const std::string last =
      Use<NewChatWindowV2>().GetPage()->GetValue("gridviewCon").Items().back()["userId"].TextOr();
  const auto controls = [] { return Use<gui::Screen>().Root().ListControls(); };
  const auto shown = [&](const std::string& name) {
    const std::vector<gui::Control> all = controls();
    const auto found = std::ranges::find(all, name, &gui::Control::name);
    return found == all.end() ? gui::Rect{} : found->rect;
  };
  // The wheel turns over the first row in view, as far as the list goes.
  for (const gui::Control& control : controls()) {
    if (control.name.starts_with("chat_peer_") && !control.rect.IsEmpty()) {
      Use<gui::Screen>().MoveMouse(control.rect.Center());
      break;
    }
  }
  for (int turn = 0; turn < 40; ++turn) Use<gui::Screen>().TurnWheel(-3);
  a.Advance(std::chrono::seconds(1));
  Shot(a, "full-private-long-list");

  // The last friend can be reached, and no row lies under the line to type in.
  EXPECT_FALSE(shown("chat_peer_" + last).IsEmpty());
  const double line = shown(NewChatEditV2::kInput).y;
  for (const gui::Control& control : controls()) {
    if (control.name.starts_with("chat_peer_") && !control.rect.IsEmpty()) {
      EXPECT_LE(control.rect.Bottom(), line) << control.name;
    }
  }
}

// The service away for longer than the chat's own reconnects last: a line said meanwhile stays in
// the box with the reason on screen, and once the service is back the chat comes back by itself
// and the same line goes out.
TEST_P(LumikoChatLines, ALineSaidWhileTheServiceIsAwayStaysAndGoesOutWhenItIsBack) {
  App& a = SignedIn("13900000447", "小紫", true);
  lumiko_.Stop();
  a.Until([] { return !Chat().IsConnected(); });
  for (int step = 0; step < 30 && !Chat().GetClient()->IsIdle(); ++step) a.Advance(10s);
  ASSERT_TRUE(Chat().GetClient()->IsIdle());

  a.Type(NewChatEdit::kInput, "有人在吗");
  a.Key("Return");
  a.Until("聊天服务器连接中断，正在重新连接");
  EXPECT_EQ(Typed(a), "有人在吗");
  Shot(a, "service-away");

  lumiko_.Restart();
  // The chat's reconnects cross real sockets: each second of the clock gives them some real time.
  for (int second = 0; second < 70 && !LoggedIn(a); ++second) {
    a.Advance(1s);
    Runtime::Current().RunUntil([&] { return LoggedIn(a); }, 300ms);
  }
  ASSERT_TRUE(LoggedIn(a));
  a.Click("chat_send");
  a.Until([&] {
    return std::ranges::any_of(lumiko_->ChatFrames(), [](const Value& frame) {
      return frame["data"]["msgContent"] == Value("有人在吗");
    });
  });
  EXPECT_EQ(Typed(a), "");
  Shot(a, "service-back");
}

// Two pupils of one family talk on the full window's family tab: a line reaches the other, one
// said while the service is away stays in the box with the reason, and goes out to the other once
// the chat is back.
TEST_P(LumikoChatLines, AFamilyLineReachesTheOtherMemberAlsoAfterTheServiceWasAway) {
  App& a = SignedIn("13900000450", "小桃", true);
  App& b = SignedIn("13900000451", "小李", true);
  lumiko_->Sql(
      "INSERT INTO schools(name, category, level, createdAt) VALUES ('星星家族', 0, 1, 'now')");
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT s.id, u.id, 'now' FROM "
      "schools s, users u");
  // What the family page tells the chat once a family is joined.
  for (App* app : {&a, &b}) {
    app->Activate();
    Chat().UpdateInfo();
  }
  const auto familyTab = [](App& app) {
    OpenFullChat(app);
    app.Click("chat_tab_4");
    app.Until([] { return Chat().current_channel == 4; });
  };
  const auto typed = [](App& app) {
    app.Activate();
    return TextOf(Use<NewChatEditV2>().GetPage(), NewChatEditV2::kInput);
  };
  familyTab(b);
  familyTab(a);
  a.Type(NewChatEditV2::kInput, "家里人好");
  a.Click("chat_send");
  b.Until("家里人好");
  EXPECT_EQ(typed(a), "");
  Shot(b, "family-heard");

  lumiko_.Stop();
  a.Until([] { return !Chat().IsConnected(); });
  a.Type(NewChatEditV2::kInput, "还在吗");
  a.Click("chat_send");
  a.Until("聊天服务器连接中断，正在重新连接");
  EXPECT_EQ(typed(a), "还在吗");
  Shot(a, "family-away");

  lumiko_.Restart();
  const auto back = [&] { return LoggedIn(a) && LoggedIn(b); };
  for (int second = 0; second < 70 && !back(); ++second) {
    a.Advance(1s);
    b.Advance(1s);
    Runtime::Current().RunUntil(back, 300ms);
  }
  ASSERT_TRUE(back());
  a.Activate();
  a.Click("chat_send");
  b.Until("还在吗");
  EXPECT_EQ(typed(a), "");
  Shot(b, "family-back");
}

// A line half typed in the mini window waits there while the child looks into the full window,
// and goes out once she finishes it; a channel chosen meanwhile starts a line of its own.
TEST_P(LumikoChatLines, AHalfTypedLineWaitsInTheMiniWindowWhileTheFullOneIsOpen) {
  App& a = SignedIn("13900000446", "小橙");
  a.Type(NewChatEdit::kInput, "我在图书馆");
  OpenFullChat(a);
  Shot(a, "half-line-full");
  a.Click("chat_close");
  OpenMiniLine(a);
  EXPECT_EQ(Typed(a), "我在图书馆");
  Shot(a, "half-line-back");
  a.Type(NewChatEdit::kInput, "我在图书馆门口");
  a.Key("Return");
  a.Until([&] {
    return std::ranges::any_of(lumiko_->ChatFrames(), [](const Value& frame) {
      return frame["data"]["msgContent"] == Value("我在图书馆门口");
    });
  });
  EXPECT_EQ(Typed(a), "");

  a.Type(NewChatEdit::kInput, "换个频道");
  OpenFullChat(a);
  a.Click("chat_tab_4");
  a.Click("chat_close");
  OpenMiniLine(a);
  EXPECT_EQ(Typed(a), "");
}

// The chat server stops alone while the service answers on: the pupil is told that her line did
// not go and keeps it, the block she makes meanwhile through the service holds once the chat is
// back, and the chat comes back by itself when its server does.
TEST_P(LumikoChatLines, WhileTheChatServerAloneIsAwayTheLineWaitsAndABlockMadeMeanwhileHolds) {
  App& a = SignedIn("13900000448", "小青");
  App& b = SignedIn("13900000449", "小闹");
  const std::string aId = IdOf(a);
  const std::string bId = IdOf(b);
  b.Type(NewChatEdit::kInput, "嘿嘿");
  b.Key("Return");
  a.Until("嘿嘿");

  lumiko_->StopChat();
  a.Until([] { return !Chat().IsConnected(); });
  a.Type(NewChatEdit::kInput, "有人在吗");
  a.Key("Return");
  a.Until("聊天服务器连接中断，正在重新连接");
  EXPECT_EQ(Typed(a), "有人在吗");
  Shot(a, "chat-server-away");
  // So does the full window's line.
  OpenFullChat(a);
  const auto told = [&a] {
    return std::ranges::count(a.notices, std::string("聊天服务器连接中断，正在重新连接"));
  };
  const auto toldBefore = told();
  a.Type(NewChatEditV2::kInput, "等等我");
  a.Click("chat_send");
  a.Until([&] { return told() > toldBefore; });
  EXPECT_EQ(TextOf(Use<NewChatEditV2>().GetPage(), NewChatEditV2::kInput), "等等我");
  Shot(a, "chat-server-away-full");
  a.Click("chat_close");
  OpenMiniLine(a);
  EXPECT_EQ(Typed(a), "有人在吗") << "the mini line's own text, kept under the full window";
  // The service is there: the block goes through, though the chat cannot hear of it now.
  a.Activate();
  std::optional<bool> blocked;
  Use<lumiko::NewFriendController>().RequestAddBlackByUserid(std::stoll(bId),
                                                             [&](bool ok) { blocked = ok; });
  a.Until([&] { return blocked.has_value(); });
  ASSERT_TRUE(*blocked);

  lumiko_->StartChat();
  // The clocks run on in small steps while the reconnects cross their sockets: a step of a
  // second lets a loaded machine's connection miss the two seconds that an attempt is given.
  a.Until([&] {
    a.Advance(200ms);
    b.Advance(200ms);
    const bool both = LoggedIn(a) && LoggedIn(b);
    a.Activate();
    return both;
  });
  a.Click("chat_send");
  a.Until([&] {
    return std::ranges::any_of(lumiko_->ChatFrames(), [](const Value& frame) {
      return frame["data"]["msgContent"] == Value("有人在吗");
    });
  });
  EXPECT_EQ(Typed(a), "");
  b.Until("有人在吗");
  b.Type(NewChatEdit::kInput, "还在吗");
  b.Key("Return");
  b.Until("还在吗");
  a.Advance(2s);
  EXPECT_FALSE(a.Shows("还在吗")) << "a line of one she has blocked";
  Shot(a, "chat-server-back");
  // Nor does a whisper of his reach her, and he is told why.
  b.Activate();
  Chat().touser = lumiko::ChatTarget{.id = aId, .nickname = "小青"};
  ASSERT_TRUE(Chat().SendPrivateMsg(Value("理我一下")));
  b.Until("对方已将你拉黑，消息未送达");
  EXPECT_TRUE(LastWhisper(a, bId).empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoChatLines, kLumikoScreens,
                         [](const auto& info) { return std::string(info.param.size); });

using LumikoHallChat = LumikoOnlineJourney;

// What Ann says the moment Bo appears beside her in the hall reaches Bo.
TEST_F(LumikoHallChat, APupilWhoHasJustComeInHearsTheNearbyLines) {
  StartServer();
  App& ann = StartPerson();
  PublishWorld(ann, 1);
  SignIn(ann, {.mobile = "13900000445", .nickname = "安安"});
  App& bo = StartPerson();
  SignIn(bo, {.mobile = "13900000446", .nickname = "波波"});
  // The service lets accounts chat from level 3 on.
  lumiko_->Sql("UPDATE users SET level = 3");

  ann.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return IsIn(); });
  ann.Activate();
  Chat().ConnectAfterSignIn();
  PlayUntil(ann, [] { return Chat().IsInWorld(); });
  ann.Activate();
  const std::string hall = Chat().GetWorldId().value_or("");
  bo.Activate();
  Chat().ConnectAfterSignIn();
  PlayUntil(bo, [] { return Chat().IsConnected(); });

  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  ann.Activate();
  ASSERT_TRUE(Chat().SendBranchByMsg(Value("欢迎波波")));
  PlayUntil(bo, [] {
    const lumiko::ChatMessages& nearby = Chat().GetChannelChatData(1);
    return !nearby.empty() && nearby.back()["data"]["msgContent"] == Value("欢迎波波");
  });
  bo.Activate();
  EXPECT_EQ(Chat().GetWorldId(), hall);
}

}  // namespace
}  // namespace tovimar::test
