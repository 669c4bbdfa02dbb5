#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/gui/Screen.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The chat pages as two pupils use them: A writes in the full window, B reads the mini log, and B
// opens the name menu on A's avatar.

namespace tovimar::test {
namespace {

using lumiko::NewChatWindow;
using lumiko::NewLumikoChatChannel;
using lumiko::newchat::NewChatEditV2;
using lumiko::newchat::NewChatWindowV2;

constexpr char kPassword[] = "pass-word-8";
constexpr char kWorldKey[] = "course-world-2";
constexpr char kShowMsgDot[] = "Mod.Lumiko.Common.TouchMiniKeyboard.FeatKeyboard.showMsgDot";

class LumikoChatPages : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  static NewLumikoChatChannel& Chat() { return Use<NewLumikoChatChannel>(); }

  /// Signs in at level 3 and connects the chat as the after-login console does.
  App& SignedIn(const std::string& mobile, const std::string& nickname) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET level = 3, nickname = ? WHERE mobile = ?", {nickname, mobile});
    app.Activate();
    EXPECT_TRUE(LogIn(app, mobile, kPassword));
    ruz::GeneralGameClient::GetOptions().Set("worldKey", kWorldKey);
    Chat().ConnectAfterSignIn();
    return app;
  }

  bool LoggedIn(App& app) {
    const auto id = (app.Activate(), Use<host::UserRecord>().id);
    return id && std::ranges::count(lumiko_->ChatUsers(), *id) > 0;
  }

  static std::int64_t IdOf(App& app) { return (app.Activate(), *Use<host::UserRecord>().id); }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-chat-{}-{}", name, GetParam().size));
  }

  /// What A types in the full window's edit line, sent with its button.
  static void Say(App& app, std::string_view text) {
    app.Type(NewChatEditV2::kInput, text);
    app.Click("chat_send");
  }

  static std::string Typed(App& app) {
    app.Activate();
    const auto page = Use<NewChatEditV2>().GetPage();
    return page ? page->GetText(NewChatEditV2::kInput) : std::string();
  }

  // The closed hours are read in the device's time zone; these devices are in UTC+8.
  const ChinaTimeZone zone_;
  LumikoLocal lumiko_;
};

TEST_P(LumikoChatPages, ABannedWordIsStarredInTheMiniLogAndTheSendRulesHold) {
  App& a = SignedIn("13900000081", "小蓝");
  App& b = SignedIn("13900000082", "小绿");
  int dots = 0;
  b.Activate();
  const Subscription dot = Use<host::Filters>().AddFilter(kShowMsgDot, [&](Args) {
    ++dots;
    return Value();
  });
  // The touch HUD's chat button opens the full window; B keeps the mini one.
  Use<NewChatWindow>().ShowAllPage();
  b.UntilPage(NewChatWindow::kPageName);
  a.Activate();
  Use<NewChatWindowV2>().ShowAllPage();
  a.UntilPage(NewChatWindowV2::kPageName);
  a.Until([&] { return LoggedIn(a) && LoggedIn(b); });
  Shot(a, "full-empty");

  Say(a, "你真是个笨 蛋");
  b.Until("你真是个**");
  EXPECT_GE(dots, 1);
  EXPECT_EQ(Typed(a), "");
  a.Until("你真是个**");
  Shot(a, "full-sent");
  Shot(b, "mini-log");

  // The second line within the cooldown is refused by the chat, and stays in the box.
  Say(a, "再说一遍");
  a.Until("您的聊天消息发送频率过快，请");
  EXPECT_EQ(Typed(a), "再说一遍");
  Shot(a, "full-cooldown");

  // At 22:00 by the chat server's clock the box refuses by itself.
  lumiko_.Restart(std::chrono::sys_days(std::chrono::year(2024) / 3 / 15) + std::chrono::hours(14));
  a.Until([] { return !Chat().IsConnected(); });
  a.Advance(10s);
  a.Until([&] { return LoggedIn(a); });
  a.Advance(15s);
  a.Until([] { return Chat().timeNow != 0 && lumiko::chatview::IsClosedHour(Chat().timeNow); });
  const auto sent = [&] {
    return std::ranges::count_if(lumiko_->ChatFrames(), [](const Value& frame) {
      return frame["cmd"] == Value("sendbranchmsg");
    });
  };
  const auto sentBefore = sent();
  a.Click("chat_send");
  a.Until("聊天服务器22：00-08:00 不开放");
  EXPECT_EQ(Typed(a), "再说一遍");
  EXPECT_EQ(sent(), sentBefore) << "nothing went out";
  Shot(a, "full-closed");

  // A command typed into the line shows the usage of the commands it may name.
  a.Type(NewChatEditV2::kInput, "/connectL");
  a.Until("/connectLumiko [worldId] [parallelWorldName]");
  Shot(a, "full-command-help");
}

TEST_P(LumikoChatPages, TheNameMenuReportsVisitsAndChatsPrivately) {
  App& a = SignedIn("13900000083", "小蓝");
  App& b = SignedIn("13900000084", "小绿");
  const std::int64_t aId = IdOf(a);
  a.Until([&] { return LoggedIn(a) && LoggedIn(b); });
  a.Activate();
  Use<NewChatWindowV2>().ShowAllPage();
  a.UntilPage(NewChatWindowV2::kPageName);
  Say(a, "来我家园玩");
  b.Activate();
  b.Until([] { return !Chat().GetChannelChatData(1).empty(); });
  std::vector<std::string> houses;
  const Subscription command = Use<host::CommandManager>().Register(
      {.name = "loadBrindleHouse", .handler = [&](const host::CommandCall& call) -> Result<> {
         houses.push_back(call.text);
         return {};
       }});
  Use<NewChatWindowV2>().ShowAllPage();
  b.Until("来我家园玩");
  Shot(b, "full-other");

  const std::string head = fmt::format("chat_head_{}", aId);
  b.Click(head);
  b.UntilPage(NewChatWindowV2::kPopName);
  b.Until("举报");
  Shot(b, "name-menu");
  ASSERT_TRUE(Chat().touser);
  EXPECT_EQ(Chat().touser->id, std::to_string(aId));
  EXPECT_EQ(Chat().touser->nickname, "小蓝");

  b.Click("chat_menu_tipoff");
  b.Until("举报请求处理成功");
  const List reports = lumiko_->Sql("SELECT reportedId, contents FROM chatReports");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["reportedId"].ToInteger(), aId);
  EXPECT_EQ(reports[0]["contents"], Value("来我家园玩"));

  // Playing together has no way to go yet: the entry says so, and the menu stays.
  b.Click("chat_menu_together");
  b.Until("一起玩暂未开放，可以先拜访同学的家园哦");
  EXPECT_TRUE(host::FindPage(NewChatWindowV2::kPopName));

  // The card of the user named: that user's page of the personal centre.
  b.Click("chat_menu_detail");
  b.UntilPage("NewUserInfo");
  b.Until("个人名片");
  b.Until("小蓝");
  b.Click("close_center");
  b.UntilClosed("NewUserInfo");
  b.Click(head);
  b.UntilPage(NewChatWindowV2::kPopName);

  b.Click("chat_menu_house");
  b.Until("该用户暂未使用过家园区，无法访问。");
  lumiko_->Sql("INSERT INTO houses(userId, id, isOpen, createdAt) VALUES (?, 77, 0, ?)",
               {aId, "2026-12-29 08:00:00"});
  b.Click("chat_menu_house");
  b.Until("该用户家园未公开，无法进入。");
  lumiko_->Sql("UPDATE houses SET isOpen = 1");
  b.Click("chat_menu_house");
  b.UntilClosed(NewChatWindowV2::kPageName);
  EXPECT_EQ(houses, std::vector<std::string>{"77"});
  b.UntilPage(NewChatWindow::kPageName);
  Shot(b, "mini-after-visit");

  // Private chat: the menu opens the private tab on A, and the line reaches A alone.
  Use<NewChatWindowV2>().ShowAllPage();
  b.Until("来我家园玩");
  b.Click(head);
  b.UntilPage(NewChatWindowV2::kPopName);
  b.Click("chat_menu_private");
  b.UntilClosed(NewChatWindowV2::kPopName);
  EXPECT_EQ(Chat().current_channel, 3);
  EXPECT_EQ(Use<NewChatEditV2>().GetPage()->GetText("channelselect2"), "私聊");
  Say(b, "悄悄话");
  b.Until([&] { return Typed(b).empty(); });
  b.Until("悄悄话");
  Shot(b, "full-private");
  const std::string bId = std::to_string(IdOf(b));
  a.Activate();
  a.Until([&] {
    const lumiko::ChatMessages* talk = Chat().GetPrivateConversation(bId);
    return talk && !talk->empty() && talk->back()["data"]["msgContent"] == Value("悄悄话");
  });
}

// B whispers to A and then speaks nearby; A opens the whisper from the name menu on B's line: the
// conversation on screen is read, and neither its row nor the private tab says otherwise.
TEST_P(LumikoChatPages, AWhisperOpenedFromTheNameMenuIsMarkedRead) {
  App& a = SignedIn("13900000085", "小蓝");
  App& b = SignedIn("13900000086", "小绿");
  const std::string aId = std::to_string(IdOf(a));
  const std::string bId = std::to_string(IdOf(b));
  a.Until([&] { return LoggedIn(a) && LoggedIn(b); });
  b.Activate();
  Chat().touser = lumiko::ChatTarget{.id = aId, .nickname = "小蓝"};
  ASSERT_TRUE(Chat().SendPrivateMsg(Value("放学等我")));
  ASSERT_TRUE(Chat().SendBranchByMsg(Value("大家好")));

  a.Activate();
  a.Until([] { return Chat().GetChannelChatData(1).size() == 1; });
  Use<NewChatWindowV2>().ShowAllPage();
  a.Until("大家好");
  const auto unread = [] {
    const auto page = Use<NewChatWindowV2>().GetPage();
    std::vector<std::string> marked;
    for (const Value& tab : page->GetValue("tabsDot").Items()) {
      if (tab["showDot"].IsTruthy()) marked.push_back("tab " + tab["name"].TextOr());
    }
    for (const Value& row : page->GetValue("gridviewCon").Items()) {
      if (row["showDot"].IsTruthy()) marked.push_back("peer " + row["userId"].TextOr());
    }
    return marked;
  };
  EXPECT_EQ(unread(), (std::vector<std::string>{"tab 3", "peer " + bId}));
  a.Click(fmt::format("chat_head_{}", bId));
  a.UntilPage(NewChatWindowV2::kPopName);
  a.Click("chat_menu_private");
  a.Until("放学等我");
  Shot(a, "whisper-from-menu");
  EXPECT_EQ(Chat().private_curr_userId, bId);
  EXPECT_EQ(unread(), std::vector<std::string>{});
}

// The channel chosen in a line's list is where the line goes, in both windows: its tab opens, and
// a family line of a pupil without a family is refused, never said nearby.
TEST_P(LumikoChatPages, TheChannelChosenInTheListIsWhereTheLineGoes) {
  App& app = SignedIn("13900000087", "小蓝");
  app.Until([&] { return LoggedIn(app); });
  for (const char* page : {"MainLogin", "LoginBGPage"}) {
    if (const auto shown = host::FindPage(page)) shown->CloseWindow();
  }
  const auto said = [&] {
    return std::ranges::count_if(lumiko_->ChatFrames(), [](const Value& frame) {
      return frame["cmd"] == Value("sendbranchmsg");
    });
  };
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "mini");
    app.Activate();
    Chat().current_channel = 1;
    if (full) {
      Use<NewChatWindowV2>().ShowAllPage();
      app.UntilPage(NewChatEditV2::kPageName);
    } else {
      Use<NewChatWindow>().ShowAllPage();
      app.UntilPage(NewChatWindow::kPageName);
      app.Click("mini_say");
      app.UntilPage(lumiko::NewChatEdit::kPageName);
    }
    app.Click("channelselect2");
    app.Click("家族");
    app.Until([] { return Chat().current_channel == 4; });
    // The client asks the family page, or the chat server answers, whichever knows first.
    const auto refused = [&] {
      return std::ranges::count_if(app.notices, [](const std::string& notice) {
        return notice == "加入家族才能使用家族聊天功能" || notice == "你还没有加入家族";
      });
    };
    const auto told = refused();
    app.Type(full ? NewChatEditV2::kInput : lumiko::NewChatEdit::kInput, "家里人好");
    app.Click("chat_send");
    app.Until([&] { return refused() > told; });
    Shot(app, full ? "full-family-chosen" : "mini-family-chosen");
    app.Advance(1s);
    EXPECT_EQ(said(), 0) << "the line went nearby";
    if (full) Use<NewChatWindowV2>().HideAll();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoChatPages, kLumikoScreens,
                         [](const auto& info) { return std::string(info.param.size); });

}  // namespace
}  // namespace tovimar::test
