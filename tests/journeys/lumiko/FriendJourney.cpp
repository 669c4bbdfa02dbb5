/*
 * Drives one or two signed-in apps against a single local service and checks the results both on
 * the screen and in the service's tables, its chat frames or the friend model. Each test signs its
 * pupils in first, writes whatever else it needs straight into the database, then opens a friend
 * window and presses controls by name. The newer window is opened through a filter and the older
 * pages through a command, and most rules are tried in both. Answers come some time after a press,
 * so steps are joined by waits for a text, a page or a condition. Faults are set just before the
 * press they are meant for.
 */
#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Two pupils over the one service: one finds the other and applies, the other accepts, both list
// each other; then a friend is deleted, made again and blocked, and unblocked.

namespace tovimar::test {
namespace {

using lumiko::NewLumikoChatChannel;

// One password serves both the pupils signed in by session and the accounts the tests sign up
// directly at the service.
constexpr char kPassword[] = "friends-22";

// GoogleTest builds a new fixture object for each test and each screen, so every run has its own
// lumiko_. The tests lean on this: some use the same mobile numbers as others, and some expect
// whole tables to be empty at the end.
class LumikoFriends : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  // What a test keeps of a signed-in pupil. The app is a plain pointer that this struct does not
  // own or free.
  struct Pupil {
    App* app;
    // The key in the users table. It also ends the names of many row controls, such as accept_ or
    // friend_menu_ followed by the id.
    std::int64_t id;
    // The number other pupils type into a search field. It is kept as text and is not the same
    // thing as the id.
    std::string no;
  };

  // Starts an app, passes the age question, signs in and connects the chat. Use<> names no app, so
  // these calls rely on the app just started being the current one. With two pupils, a test must
  // activate the right app again before it goes on with it.
  Pupil SignedIn(const std::string& mobile, const std::string& nickname) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    SignInBySession(app, lumiko_, mobile, kPassword, nickname);
    // The service lets accounts chat from level 3 on.
    lumiko_->Sql("UPDATE users SET level = 3 WHERE mobile = ?", {mobile});
    ruz::GeneralGameClient::GetOptions().Set("worldKey", "hall");
    Use<NewLumikoChatChannel>().ConnectAfterSignIn();
    // The id is dereferenced unchecked, so the sign-in above must already have filled the user
    // record.
    const std::int64_t id = *Use<host::UserRecord>().id;
    // The pupil is handed back only once the service counts her among its chat users, so a private
    // message or a block sent later does not race the connection.
    app.Until([&] { return std::ranges::count(lumiko_->ChatUsers(), id) > 0; });
    const Value no = lumiko_->Sql("SELECT no FROM users WHERE id = ?", {id})[0]["no"];
    return {&app, id, no.TextOr()};
  }

  // The screen size is part of the picture's name, so that the same step on two screens does not
  // end under one name: "friends-empty" becomes "lumiko-friends-empty-" and the size.
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  // The filter call takes no app, so the app is activated first to make the window open in the
  // right one. Returning only when the page is there lets the caller press its tabs at once.
  static void OpenFriends(App& app) {
    app.Activate();
    host::ApplyFilters("Mod.Lumiko.HUD.ClickFriend");
    app.UntilPage("NewFriendView");
  }

  // Picks the block frames sent by one user out of all chat frames, in the order the service lists
  // them. Nothing is cleared between calls, so the list grows: after a block it holds one frame,
  // and after the unblock that follows it holds two, with the unblock at index 1.
  std::vector<Value> BlockFrames(std::int64_t from) {
    std::vector<Value> frames;
    for (const Value& frame : lumiko_->ChatFrames()) {
      if (frame["cmd"] == Value("block") && frame["from"] == Value(from)) frames.push_back(frame);
    }
    return frames;
  }

  // The service all apps of a test share. Dot calls such as Stop, Restart and SignUp go to this
  // holder, arrow calls such as Sql and AddFault to the object it gives access to.
  LumikoLocal lumiko_;
};

// Takes place in the newer window, with the two apps taking turns. Each turn begins by activating
// its app, either directly or through OpenFriends.
TEST_P(LumikoFriends, TwoPupilsMakeFriendsAndOneBlocksTheOther) {
  Pupil a = SignedIn("13900002201", "小红");
  Pupil b = SignedIn("13900002202", "小蓝");
  App& appA = *a.app;
  App& appB = *b.app;

  OpenFriends(appA);
  appA.Until("还没有好友，快去添加吧");
  Shot(appA, "friends-empty");
  appA.Click("show_add");
  appA.UntilPage("NewFriendAddView");
  // Pressed with nothing typed, the search only asks for a number or ID. The same button finds B
  // once the keyword is in.
  appA.Click("search_friend");
  appA.Until("请输入澜苔号或澜苔ID");
  appA.Type("friend_keyword", b.no);
  appA.Click("search_friend");
  appA.Until("小蓝");
  Shot(appA, "friends-search");
  appA.Click("apply_friend");
  appA.Until("已向小蓝发送了好友申请");
  // The search result goes once the application has been sent.
  appA.Until([] { return !Use<lumiko::NewFriendModel>().searched_data; });
  appA.Click("add_close");
  appA.UntilClosed("NewFriendAddView");

  OpenFriends(appB);
  appB.Click("friend_tab_request");
  appB.Until("小红");
  Shot(appB, "friends-requests");
  // In this window the accept button carries the sender's user id. On the older pages it carries
  // the id of the application.
  appB.Click(fmt::format("accept_{}", a.id));
  appB.Until("暂时没有好友申请");
  appB.Click("friend_tab_my_friend");
  appB.Until("小红");
  appB.Until("在线");
  Shot(appB, "friends-list");

  appA.Activate();
  appA.Click("friend_tab_my_friend");
  appA.Until("小蓝");
  appA.Until("好友：1/200");

  // Deleting asks first; the friend goes from both lists.
  appA.Click(fmt::format("friend_menu_{}", b.id));
  appA.UntilPage("NewFriendPopView");
  Shot(appA, "friends-menu");
  appA.Click("menu_delete");
  appA.Until("是否从好友中删除小蓝？");
  appA.Click("confirm");
  appA.Until("删除了小蓝");
  appA.Until("还没有好友，快去添加吧");
  // A friendship is stored as one row for each side, so an empty table shows that the delete
  // removed B's row as well as A's.
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM contacts").empty());

  // Friends again, by accepting all; then B writes privately and A blocks B.
  appA.Click("show_add");
  appA.Type("friend_keyword", b.no);
  appA.Click("search_friend");
  appA.Until("小蓝");
  appA.Click("apply_friend");
  appA.Until("已向小蓝发送了好友申请");
  appA.Click("add_close");
  appB.Activate();
  appB.Click("friend_tab_request");
  appB.Until("全部同意");
  appB.Click("accept_all");
  appB.Until("请求处理成功");
  // The channel is fetched while B's app is the active one, and chatA below after A's is
  // activated, so that each reference stands for its own pupil's chat.
  auto& chatB = Use<NewLumikoChatChannel>();
  chatB.touser = lumiko::ChatTarget{.id = std::to_string(a.id), .nickname = "小红"};
  EXPECT_TRUE(chatB.SendPrivateMsg(Value("周末一起搭房子吗？")));

  appA.Activate();
  auto& chatA = Use<NewLumikoChatChannel>();
  // B must be in A's private list before the block. Otherwise the count of 0 checked after it
  // could merely mean that the message had not arrived yet.
  appA.Until([&] {
    return std::ranges::count(chatA.private_user_list, std::to_string(b.id),
                              &lumiko::PrivatePeer::userId) == 1;
  });
  // A tab chosen while another is loading is refused ("界面加载中，请稍后再试").
  appA.Click("friend_tab_request");
  appA.Until("暂时没有好友申请");
  appA.Click("friend_tab_my_friend");
  appA.Until("小蓝");
  appA.Click(fmt::format("friend_menu_{}", b.id));
  appA.Click("menu_black");
  appA.Until([&] { return BlockFrames(a.id).size() == 1; });
  // The blocked user goes as text in friendId, while the frame's sender is compared as a number.
  // The type is 1 for a block and 0 for the unblock further down.
  EXPECT_EQ(BlockFrames(a.id)[0]["data"]["friendId"], Value(std::to_string(b.id)));
  EXPECT_EQ(BlockFrames(a.id)[0]["data"]["type"], Value(1));
  EXPECT_EQ(std::ranges::count(chatA.private_user_list, std::to_string(b.id),
                               &lumiko::PrivatePeer::userId),
            0);
  appA.Until("还没有好友，快去添加吧");
  appA.Click("friend_tab_black_list");
  // B's message still names him in the chat: wait for the black list itself.
  appA.Until([&] { return Use<lumiko::NewFriendModel>().HasBlack(Value(b.id)); });
  appA.Until("小蓝");
  Shot(appA, "friends-black-list");

  // The chat shows no name menu for a blocked user.
  Use<lumiko::newchat::NewChatWindowV2>().OnClickName(fmt::format("{}:小蓝", b.id), "你好", "1");
  appA.Until("该用户已被您拉黑");

  appA.Click(fmt::format("unblock_{}", b.id));
  appA.Until("是否从黑名单中删除小蓝？");
  appA.Click("confirm");
  appA.Until("黑名单是空的");
  appA.Until([&] { return BlockFrames(a.id).size() == 2; });
  EXPECT_EQ(BlockFrames(a.id)[1]["data"]["type"], Value(0));
  appA.Click("friend_close");
  appA.UntilClosed("NewFriendView");
}

TEST_P(LumikoFriends, TheOlderFriendPagesFindAcceptAndBlock) {
  Pupil a = SignedIn("13900002203", "小红");
  Pupil b = SignedIn("13900002204", "");
  // Without a nickname a user is shown by the first seven digits of the number, never all.
  lumiko_->Sql("UPDATE users SET nickname = NULL WHERE id = ?", {b.id});
  App& appA = *a.app;
  App& appB = *b.app;

  appA.Activate();
  appA.Command("/open zem://friends?page=1");
  appA.UntilPage("FriendUIMyFriend");
  appA.Until("还没有好友");
  appA.Click("friendui_search");
  appA.UntilPage("FriendUISearch");
  EXPECT_TRUE(host::FindPage("FeedbackBackdrop"));
  Shot(appA, "friendui-search");
  appA.Type("friend_ui_keyword", b.no);
  appA.Click("friendui_do_search");
  appA.UntilPage("FriendUIAdd");
  appA.Until("1390000");
  // Checked only after the shortened number is on the screen, so it cannot pass just because the
  // page has not been filled yet.
  EXPECT_FALSE(appA.Shows("13900002204"));
  Shot(appA, "friendui-add");
  appA.Click("friendui_add");
  appA.Until("已向1390000发送了好友申请");

  appB.Activate();
  appB.Command("/open zem://friends?page=1");
  appB.UntilPage("FriendUIMyFriend");
  appB.Click("friendui_apply");
  appB.UntilPage("FriendUIApply");
  appB.Until("小红");
  Shot(appB, "friendui-apply");
  // There is a single application at this point, so the first row is the right one.
  const Value application = lumiko_->Sql("SELECT id FROM friendApplications")[0]["id"];
  appB.Click(fmt::format("friendui_accept_{}", application.TextOr()));
  appB.Until("暂时没有好友申请");
  appB.Click("friendui_apply_close");
  appB.Until("小红");

  appA.Activate();
  appA.Click("friendui_tab_1");
  // The sent application's toast names B too: wait for the list itself.
  const auto friendsShown = [] {
    // The page is looked up anew at each call, so the same check works again after the list has
    // been left and reopened. A page that is not open counts as not shown.
    const auto page = host::FindPage("FriendUIMyFriend");
    return page && page->GetValue("friendRows").Items().size() == 1;
  };
  appA.Until(friendsShown);
  appA.Until("1390000");
  Shot(appA, "friendui-friends");
  appA.Click(fmt::format("friendui_report_{}", b.id));
  appA.UntilPage("FriendUIReport");
  appA.Until("谢谢你的举报，我们会尽快处理。");
  // The thanks come for a report that the service has.
  const List reports = lumiko_->Sql("SELECT userId, reportedId FROM chatReports");
  // An ASSERT, because the next lines read reports[0] and must not run on an empty list.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["userId"].ToInteger(), a.id);
  EXPECT_EQ(reports[0]["reportedId"].ToInteger(), b.id);
  appA.Click("friendui_report_close");
  appA.UntilClosed("FriendUIReport");
  // The recent players have a button of their own, not a tab.
  appA.Click("friendui_recent");
  appA.UntilPage("FriendUIRecent");
  appA.Until("一起玩过的同学会出现在这里，去世界里结识新朋友吧！");
  EXPECT_FALSE(appA.Shows("最近玩伴"));
  Shot(appA, "friendui-recent");
  appA.Click("friendui_tab_1");
  appA.Until(friendsShown);
  // Blocking here asks no question: the one press takes B off the list. Deleting, further down,
  // opens a page that has to be confirmed.
  appA.Click(fmt::format("friendui_block_{}", b.id));
  appA.Until("还没有好友");
  appA.Click("friendui_tab_3");
  appA.UntilPage("FriendUIBlackList");
  appA.Until("1390000");
  Shot(appA, "friendui-black-list");
  appA.Click(fmt::format("friendui_unblock_{}", b.id));
  appA.Until("黑名单是空的");

  // Friends again, and then A deletes B after the question.
  appA.Click("friendui_tab_1");
  appA.Click("friendui_search");
  appA.Type("friend_ui_keyword", b.no);
  appA.Click("friendui_do_search");
  appA.UntilPage("FriendUIAdd");
  appA.Click("friendui_add");
  appB.Activate();
  appB.Click("friendui_apply");
  appB.UntilPage("FriendUIApply");
  // The highest id is the newest application, whether or not the first one's row is still in the
  // table.
  const Value again = lumiko_->Sql("SELECT MAX(id) AS id FROM friendApplications")[0]["id"];
  appB.Click(fmt::format("friendui_accept_{}", again.TextOr()));
  appB.Until("暂时没有好友申请");
  appA.Activate();
  appA.Click("friendui_tab_1");
  appA.Until(friendsShown);
  appA.Click(fmt::format("friendui_delete_{}", b.id));
  appA.UntilPage("FriendUIDelete");
  appA.Until("确定要删除好友“1390000”吗？");
  Shot(appA, "friendui-delete");
  appA.Click("friendui_confirm_delete");
  appA.Until("删除了1390000");
  appA.Until("还没有好友");
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM contacts").empty());
}

// On the older pages, an answer that comes once the child has closed the window she pressed in
// brings no pop-up over the HUD: not the applications, the user found or the thanks for a report.
TEST_P(LumikoFriends, TheOlderPagesOpenNoPopUpForAnAnswerAfterTheirWindowClosed) {
  Pupil a = SignedIn("13900002209", "小橙");
  Pupil b = SignedIn("13900002210", "小紫");
  // Makes the friendship directly, one row for each direction, so the test needs no application
  // and no second pupil's presses.
  for (const auto& [user, contact] : {std::pair(a.id, b.id), std::pair(b.id, a.id)}) {
    lumiko_->Sql("INSERT INTO contacts(userId, friendId, createdAt) VALUES (?, ?, 'now')",
                 {user, contact});
  }
  App& app = *a.app;
  // One late answer: the request to hold, the press that sends it, the control that closes the
  // window, the page that must be gone before the answer is let through, and the page that must
  // then not open.
  struct Case {
    const char* name;
    local::RequestFilter held;
    std::function<void()> press;
    const char* close;
    const char* closed;
    const char* popUp;
  };
  const Case cases[] = {
      {"applications",
       {"GET", "/contacts/new-friends"},
       [&] { app.Click("friendui_apply"); },
       "friendui_close",
       "FriendUIMyFriend",
       "FriendUIApply"},
      {"search",
       {"GET", "/users/search"},
       [&] {
         app.Click("friendui_search");
         app.UntilPage("FriendUISearch");
         app.Type("friend_ui_keyword", b.no);
         app.Click("friendui_do_search");
       },
       "friendui_search_close",
       "FriendUISearch",
       "FriendUIAdd"},
      {"report",
       {"POST", "/chat/chat-report"},
       [&] {
         const std::string report = fmt::format("friendui_report_{}", b.id);
         app.Until([&] { return app.GetDriver().Find(report).has_value(); });
         app.Click(report);
       },
       "friendui_close",
       "FriendUIMyFriend",
       "FriendUIReport"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Activate();
    app.Command("/open zem://friends?page=1");
    app.UntilPage("FriendUIMyFriend");
    app.Until("小紫");
    // The hold has to be in place before the press, or the answer could arrive while the window is
    // still open.
    lumiko_->AddFault({.on = c.held, .kind = local::Fault::Kind::Hold});
    c.press();
    // The window is closed only when the service has the request. Closing earlier could end with
    // no request at all, and the case would prove nothing.
    app.Until([&] { return !lumiko_->Requests(c.held).empty(); });
    app.Click(c.close);
    app.UntilClosed(c.closed);
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    lumiko_->ClearRequests();
    // Something that must not happen cannot be waited for, so a pop-up is given two seconds to
    // come before its absence is checked.
    app.Advance(2s);
    EXPECT_FALSE(host::FindPage(c.popUp)) << "a pop-up came over the HUD";
    // The pop-up itself is closed too, as a failed EXPECT lets the loop go on and the next case
    // should not start with this one's pages.
    for (const char* page : {c.popUp, "FriendUIMyFriend", "FriendUISearch", "FeedbackBackdrop"}) {
      host::ClosePage(page);
    }
    app.Advance(100ms);
  }
  // Answered over the window still open, the report is thanked for.
  app.Command("/open zem://friends?page=1");
  app.UntilPage("FriendUIMyFriend");
  app.Until("小紫");
  app.Click(fmt::format("friendui_report_{}", b.id));
  // The same press without a hold does open the page, so its absence in the report case above is
  // due to the closed window and not to a report that never works.
  app.UntilPage("FriendUIReport");
}

// Applications refused, and refused with a block, in both friend windows: a press that finds no
// service leaves the application listed and says so; once the service is back each goes, and a
// block lists its sender among the blocked.
TEST_P(LumikoFriends, ApplicationsRefusedOrBlockedGoOnlyOnceTheServiceHasThem) {
  Pupil a = SignedIn("13900002205", "小红");
  App& app = *a.app;
  // Ids in the order of the table below. The first two are handled in the newer window and the
  // last two in the older one; in each pair the first is refused and the second is refused with a
  // block.
  std::vector<std::int64_t> senders;
  for (const auto& [mobile, nickname] :
       {std::pair{"13900002206", "小一"}, std::pair{"13900002207", "小二"},
        std::pair{"13900002208", "小三"}, std::pair{"13900002209", "小四"}}) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
    senders.push_back(lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {mobile})[0]["id"]
                          .ToInteger()
                          .value());
    lumiko_->Sql("INSERT INTO friendApplications(userId, toUserId, createdAt) VALUES (?, ?, 'now')",
                 {senders.back(), a.id});
  }
  // Applications still open have status 0. The count falls from 4 to 2 after the newer window and
  // to 0 after the older one.
  const auto pending = [&] {
    return lumiko_->Sql("SELECT id FROM friendApplications WHERE status = 0").size();
  };
  // A block has a direction: this asks whether A blocked the given user, not the reverse.
  const auto blocked = [&](std::int64_t id) {
    return !lumiko_
                ->Sql("SELECT id FROM contactBlocks WHERE userId = ? AND blockedId = ?", {a.id, id})
                .empty();
  };

  OpenFriends(app);
  app.Click("friend_tab_request");
  app.Until("小四");
  // Stopped only after the last sender is shown, since the presses below need rows that were
  // loaded while the service was up.
  lumiko_.Stop();
  for (const std::string& press :
       {fmt::format("refuse_{}", senders[0]), fmt::format("refuse_black_{}", senders[1])}) {
    SCOPED_TRACE(press);
    // The count is taken anew before each press, so the second press needs a notice of its own and
    // cannot pass on the one the first press brought.
    const auto told = app.notices.size();
    app.Click(press);
    app.Until([&] { return app.notices.size() > told; });
    // A row wrongly taken away gets a second to disappear before both are checked as still there.
    app.Advance(1s);
    EXPECT_TRUE(app.Shows("小一"));
    EXPECT_TRUE(app.Shows("小二"));
  }
  Shot(app, "friends-requests-away");
  lumiko_.Restart();
  app.Click(fmt::format("refuse_{}", senders[0]));
  app.Until([&] { return !app.Shows("小一"); });
  app.Click(fmt::format("refuse_black_{}", senders[1]));
  app.Until([&] { return !app.Shows("小二"); });
  EXPECT_EQ(pending(), 2u);
  EXPECT_TRUE(blocked(senders[1]));
  // A plain refusal must not leave a block behind; only the second sender ends up blocked.
  EXPECT_FALSE(blocked(senders[0]));
  EXPECT_TRUE(Use<lumiko::NewFriendModel>().HasBlack(Value(senders[1])));
  app.Click("friend_tab_black_list");
  app.Until("小二");
  Shot(app, "friends-refused-black-list");
  app.Click("friend_close");
  app.UntilClosed("NewFriendView");

  // The older window.
  app.Command("/open zem://friends?page=1");
  app.UntilPage("FriendUIMyFriend");
  app.Click("friendui_apply");
  app.UntilPage("FriendUIApply");
  app.Until("小四");
  // These buttons carry application ids. The rows were inserted in sender order and the first two
  // are no longer pending, so ids[0] belongs to 小三 and ids[1] to 小四.
  const List ids = lumiko_->Sql("SELECT id FROM friendApplications WHERE status = 0 ORDER BY id");
  lumiko_.Stop();
  for (const std::string& press :
       {fmt::format("friendui_refuse_{}", ids[0]["id"].TextOr()),
        fmt::format("friendui_refuse_black_{}", ids[1]["id"].TextOr())}) {
    SCOPED_TRACE(press);
    const auto told = app.notices.size();
    app.Click(press);
    app.Until([&] { return app.notices.size() > told; });
    app.Advance(1s);
    EXPECT_TRUE(app.Shows("小三"));
    EXPECT_TRUE(app.Shows("小四"));
  }
  Shot(app, "friendui-apply-away");
  lumiko_.Restart();
  app.Click(fmt::format("friendui_refuse_{}", ids[0]["id"].TextOr()));
  app.Until([&] { return !app.Shows("小三"); });
  app.Click(fmt::format("friendui_refuse_black_{}", ids[1]["id"].TextOr()));
  app.Until([&] { return !app.Shows("小四"); });
  EXPECT_EQ(pending(), 0u);
  EXPECT_TRUE(blocked(senders[3]));
  Shot(app, "friendui-apply-done");
  app.Click("friendui_apply_close");
  app.Click("friendui_tab_3");
  app.UntilPage("FriendUIBlackList");
  app.Until("小四");
  // This sender was blocked in the newer window, so the older list has to show the blocks made in
  // both.
  app.Until("小二");
  Shot(app, "friendui-refused-black-list");
}

// An application accepted whose answer was lost: the service made the friendship, and the window
// ends with the friend listed and the application gone, not with a row whose every press is
// refused as handled. So in both friend windows.
TEST_P(LumikoFriends, AnApplicationAcceptedWhoseAnswerWasLostEndsWithTheFriend) {
  Pupil a = SignedIn("13900002215", "小红");
  App& app = *a.app;
  // What differs between the two windows. The accept function gets both ids because the newer
  // window names its button by the sender and the older one by the application; each uses one and
  // ignores the other.
  struct Window {
    const char* sender;
    const char* nickname;
    std::function<void()> open;
    std::function<std::string(std::int64_t sender, const Value& application)> accept;
    std::function<bool(const char* nickname)> counted;
  };
  const Window windows[] = {
      {"13900002216", "小五",
       [&] {
         OpenFriends(app);
         app.Click("friend_tab_request");
       },
       [](std::int64_t sender, const Value&) { return fmt::format("accept_{}", sender); },
       [](const char*) {
         // Exactly one friend is right only because this window runs first. The second adds
         // another friend to the same pupil, so its check looks for the nickname instead.
         return Use<lumiko::NewFriendModel>().GetApplyList().empty() &&
                Use<lumiko::NewFriendModel>().GetFriendList().size() == 1;
       }},
      {"13900002217", "小六",
       [&] {
         app.Command("/open zem://friends?page=1");
         app.UntilPage("FriendUIMyFriend");
         app.Click("friendui_apply");
         app.UntilPage("FriendUIApply");
       },
       [](std::int64_t, const Value& application) {
         return fmt::format("friendui_accept_{}", application.TextOr());
       },
       [&](const char* nickname) {
         // A missing friend fails in this wait, so the function itself can only return true.
         app.Click("friendui_apply_close");
         app.Until(nickname);
         return true;
       }},
  };
  for (const Window& window : windows) {
    SCOPED_TRACE(window.nickname);
    lumiko_.SignUp(window.sender, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?",
                 {window.nickname, window.sender});
    const std::int64_t sender =
        lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {window.sender})[0]["id"]
            .ToInteger()
            .value();
    lumiko_->Sql("INSERT INTO friendApplications(userId, toUserId, createdAt) VALUES (?, ?, 'now')",
                 {sender, a.id});
    const Value application =
        lumiko_->Sql("SELECT id FROM friendApplications WHERE userId = ?", {sender})[0]["id"];
    window.open();
    app.Until(window.nickname);
    lumiko_->AddFault(
        {.on = {"PUT", "/contacts/new-friends/"}, .kind = local::Fault::Kind::LoseAnswer});
    const std::string accept = window.accept(sender, application);
    // Old notices are dropped before the press, so the wait after it ends only on a notice that
    // came since.
    app.notices.clear();
    app.Click(accept);
    app.Until([&] { return !app.notices.empty(); });
    // The press tried again finds the application handled: its row goes.
    app.Until([&] { return app.GetDriver().Find(accept).has_value(); });
    app.Click(accept);
    // Time is moved on inside the condition, 100 ms at each look, until the button is gone.
    app.Until([&] {
      app.Advance(100ms);
      return !app.GetDriver().Find(accept).has_value();
    });
    Shot(app, fmt::format("friends-accepted-lost-{}", sender));
    EXPECT_TRUE(window.counted(window.nickname)) << "the friend uncounted";
    // Both pages are tried because either window may be the one open. Closing it leaves the next
    // round to open its own.
    for (const char* page : {"NewFriendView", "FriendUIMyFriend"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
  }
}

// A friend deleted, or a user taken off the black list, by a press whose answer was lost: the
// press tried again finds nothing to act on, and the row goes instead of staying for every press
// to be refused. So in both friend windows.
TEST_P(LumikoFriends, AFriendDeletedOrUnblockedWhoseAnswerWasLostGoesAtTheNextPress) {
  Pupil a = SignedIn("13900002218", "小红");
  App& app = *a.app;
  // Signs an account up at the service without starting an app for it, names it and returns its
  // id.
  const auto user = [&](const std::string& mobile, const std::string& nickname) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
    return lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {mobile})[0]["id"]
        .ToInteger()
        .value();
  };
  // The row field is only the beginning of a control's name: "unblock_" for user 7 gives
  // "unblock_7". Finding that control is how the test tells whether the row is still listed.
  struct Case {
    const char* what;
    const char* nickname;
    local::RequestFilter on;
    std::function<void()> open;
    std::function<void(std::int64_t other)> press;
    const char* row;
  };
  // Returns a function that opens the newer window on a tab. The tab is captured by value, as the
  // parameter is gone by the time the returned function runs.
  const auto newer = [&](const char* tab) {
    return [&app, tab] {
      OpenFriends(app);
      app.Click(tab);
    };
  };
  // The same for the older pages, which also have to wait for the page behind the tab. Here both
  // parameters are copied into the function.
  const auto older = [&](const char* page, const char* tab) {
    return [&app, page, tab] {
      app.Command("/open zem://friends?page=1");
      app.UntilPage("FriendUIMyFriend");
      app.Click(tab);
      app.UntilPage(page);
    };
  };
  const Case cases[] = {
      {"deleted",
       "小七",
       {"DELETE", "/contacts/delete/"},
       newer("friend_tab_my_friend"),
       [&](std::int64_t other) {
         app.Click(fmt::format("friend_menu_{}", other));
         app.UntilPage("NewFriendPopView");
         app.Click("menu_delete");
         app.Until("是否从好友中删除小七？");
         app.Click("confirm");
       },
       "friend_menu_"},
      {"unblocked",
       "小八",
       {"GET", "/contacts/unblock/"},
       newer("friend_tab_black_list"),
       [&](std::int64_t other) {
         app.Click(fmt::format("unblock_{}", other));
         app.Until("是否从黑名单中删除小八？");
         app.Click("confirm");
       },
       "unblock_"},
      {"deleted-older",
       "小九",
       {"DELETE", "/contacts/delete/"},
       older("FriendUIMyFriend", "friendui_tab_1"),
       [&](std::int64_t other) {
         app.Click(fmt::format("friendui_delete_{}", other));
         app.Click("friendui_confirm_delete");
       },
       "friendui_delete_"},
      {"unblocked-older",
       "小十",
       {"GET", "/contacts/unblock/"},
       older("FriendUIBlackList", "friendui_tab_3"),
       [&](std::int64_t other) { app.Click(fmt::format("friendui_unblock_{}", other)); },
       "friendui_unblock_"},
  };
  // Fills the last two of eleven digits: the four cases get the endings 20 to 23. The counter has
  // to stay at two digits for the number to keep its length.
  int number = 20;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const std::int64_t other = user(fmt::format("139000022{}", number++), each.nickname);
    // Matches "deleted" and "deleted-older". A friendship needs a row for each side, while a
    // block, in the other branch, is the single row of the one who blocked.
    if (std::string_view(each.what).starts_with("deleted")) {
      lumiko_->Sql(
          "INSERT INTO contacts(userId, friendId, createdAt) VALUES (?, ?, 'now'), (?, ?, 'now')",
          {a.id, other, other, a.id});
    } else {
      lumiko_->Sql("INSERT INTO contactBlocks(userId, blockedId, createdAt) VALUES (?, ?, 'now')",
                   {a.id, other});
    }
    const std::string row = fmt::format("{}{}", each.row, other);
    each.open();
    app.Until([&] { return app.GetDriver().Find(row).has_value(); });
    lumiko_->AddFault({.on = each.on, .kind = local::Fault::Kind::LoseAnswer});
    app.notices.clear();
    each.press(other);
    app.Until([&] { return !app.notices.empty(); });
    // The lost answer must leave the row in place. Its control is needed for the second press.
    app.Advance(1s);
    app.Until([&] { return app.GetDriver().Find(row).has_value(); });
    // The whole press is repeated, including any question it has to confirm.
    each.press(other);
    app.Until([&] {
      app.Advance(100ms);
      return !app.GetDriver().Find(row).has_value();
    });
    Shot(app, fmt::format("friends-{}-lost", each.what));
    // Compared as a string_view, since == on two char pointers would compare addresses. The match
    // is exact, so "unblocked-older" does not enter here.
    if (each.what == std::string_view("unblocked")) {
      // The chat server no longer keeps the unblocked user's lines from the pupil.
      app.Until([&] {
        // One copy is taken so that all three checks see the same frames. The test for empty comes
        // first, because back() must not be called on an empty vector.
        const std::vector<Value> frames = BlockFrames(a.id);
        return !frames.empty() && frames.back()["data"]["type"] == Value(0) &&
               frames.back()["data"]["friendId"] == Value(std::to_string(other));
      });
    }
    for (const char* page : {"NewFriendView", "FriendUIMyFriend", "FriendUIBlackList"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
  }
}

// Two applications accepted at once: the window counts both new friends at once, as the list of
// friends shows them.
TEST_P(LumikoFriends, FriendsAcceptedAllAtOnceAreCountedAtOnce) {
  Pupil a = SignedIn("13900002210", "小红");
  App& app = *a.app;
  for (const auto& [mobile, nickname] :
       {std::pair{"13900002211", "小一"}, std::pair{"13900002212", "小二"}}) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
    // The sender's id is looked up by mobile number inside the insert, so the test does not need
    // to hold it.
    lumiko_->Sql(
        "INSERT INTO friendApplications(userId, toUserId, createdAt) "
        "SELECT id, ?, 'now' FROM users WHERE mobile = ?",
        {a.id, mobile});
  }
  OpenFriends(app);
  // Seeing 0 first shows that the 2 waited for below comes from accepting.
  app.Until("好友：0/200");
  app.Click("friend_tab_request");
  app.Until("小二");
  app.Click("accept_all");
  app.Until("请求处理成功");
  // The count is awaited with the request tab still chosen, so it must change without the friend
  // list being opened. The list is then opened and has to agree.
  app.Until("好友：2/200");
  Shot(app, "friends-accepted-all");
  app.Click("friend_tab_my_friend");
  app.Until("小一");
  app.Until("好友：2/200");
}

// A tab chosen while another is still loading is refused and the tab asked for stays: its rows
// come, under its own name.
TEST_P(LumikoFriends, ATabChosenWhileAnotherLoadsLeavesTheLoadingOneShown) {
  Pupil a = SignedIn("13900002213", "小红");
  App& app = *a.app;
  lumiko_.SignUp("13900002214", kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小一' WHERE mobile = '13900002214'");
  lumiko_->Sql(
      "INSERT INTO friendApplications(userId, toUserId, createdAt) "
      "SELECT id, ?, 'now' FROM users WHERE mobile = '13900002214'",
      {a.id});
  OpenFriends(app);
  app.Until("还没有好友，快去添加吧");
  // Set only after the friend list has loaded, so the held request is the one for the applications
  // and the window stays in its loading state until the release.
  lumiko_->AddFault({.on = {"GET", "/contacts/new-friends"}, .kind = local::Fault::Kind::Hold});
  app.Click("friend_tab_request");
  app.Until("正在加载……");
  app.Click("friend_tab_black_list");
  app.Until("界面加载中，请稍后再试");
  lumiko_->ReleaseHeld();
  app.Until("小一");
  const auto page = host::FindPage("NewFriendView");
  // An ASSERT, because the next line goes through the page that was found.
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->GetValue("request_tab").IsTruthy());
  Shot(app, "friends-tab-while-loading");
}

// The answer of a search that comes after a later search failed is not shown under the later
// keyword: the dialog shows only what the last search found.
TEST_P(LumikoFriends, ALateAnswerOfAnEarlierSearchIsNotShownUnderTheLastKeyword) {
  Pupil a = SignedIn("13900002215", "小红");
  App& app = *a.app;
  lumiko_.SignUp("13900002216", kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小一' WHERE mobile = '13900002216'");
  const std::string first =
      lumiko_->Sql("SELECT no FROM users WHERE mobile = '13900002216'")[0]["no"].TextOr();
  OpenFriends(app);
  app.Click("show_add");
  app.UntilPage("NewFriendAddView");
  const local::RequestFilter search{"GET", "/users/search"};
  lumiko_->AddFault({.on = search, .kind = local::Fault::Kind::Hold});
  app.Type("friend_keyword", first);
  app.Click("search_friend");
  app.Until([&] { return lumiko_->Requests(search).size() == 1U; });
  // Set once the first search has reached the service, so that one stays held and the failure
  // meets the second.
  lumiko_->AddFault({.on = search, .status = 500});
  app.Type("friend_keyword", "99999999");
  const std::size_t told = app.notices.size();
  app.Click("search_friend");
  app.Until([&] { return app.notices.size() > told; });
  // Released only after the notice of the failure, which makes the first search's answer the last
  // to arrive.
  lumiko_->ReleaseHeld(1);
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("小一")) << "the first keyword's pupil under the second";
  // The model is checked as well as the screen: a late result must not be kept there either.
  EXPECT_FALSE(Use<lumiko::NewFriendModel>().searched_data.has_value());
  Shot(app, "friends-late-search");

  // The last search's own answer is shown.
  app.Type("friend_keyword", first);
  app.Click("search_friend");
  app.Until("小一");
}

// Runs each TEST_P above once for every screen in kLumikoScreens and names the runs with
// ScreenName. A new TEST_P of this fixture is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Screens, LumikoFriends, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
