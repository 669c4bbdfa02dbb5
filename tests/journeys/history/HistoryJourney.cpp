/*
 * Walks through the history page and the server page in an app started offline. The first test
 * follows one world from its automatic bookmark through favouriting and a second visit to
 * deletion. The second moves the app's clock by hand, because search results appear only once
 * three seconds have passed.
 */
#include "Mod/VudodUrove/cellar/HistoryManager/HistoryManager.h"
#include "Mod/VudodUrove/cellar/Server/Server.h"
#include "Mod/VudodUrove/database/Bookmark.h"
#include "Mod/VudodUrove/store/Store.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/support/accounts/OnlineJourney.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using namespace vudod;
using HistoryJourney = OnlineJourney;

TEST_F(HistoryJourney, AFavouriteOutlastsTheNextVisitUntilItIsDeleted) {
  App& app = StartOffline();
  EnterWorld(CreateWorld("castle"));
  // Entering the world records the bookmark, which must exist before the page is opened to list
  // it.
  app.Until([] { return Bookmark::IsItemExist("castle"); });
  Use<HistoryManager>().ShowPage();
  app.Until("今天-");
  WaitForNetwork();
  app.Click("加入收藏");
  app.Until("取消收藏");
  ShotsAtBothSizes(app, "history");

  app.Click("进入");
  app.UntilClosed(HistoryManager::kPageName);
  app.Until([] { return Use<Store>().GetOr(keys::kLoadWorldFinish); });
  EXPECT_TRUE(Bookmark::IsTagExist("castle", Bookmark::tag::FAVORITE));

  Use<HistoryManager>().ShowPage();
  app.Click("收藏");
  app.Click("删除");
  app.Click("Yes");
  EXPECT_FALSE(Bookmark::IsItemExist("castle"));
  EXPECT_FALSE(app.Shows("取消收藏"));
}

TEST_F(HistoryJourney, TheServerPageShowsTheAnswersAfterThreeSeconds) {
  App& app = StartOffline();
  app.Command("/menu online.server");
  app.Until("正在搜索");
  app.Advance(3s);
  app.Until("没有找到服务器");
  EXPECT_TRUE(app.Shows("ruz connect"));
  ShotsAtBothSizes(app, "servers-none");

  app.Click("search");
  // Puts an answer straight into the store; it must stay hidden until the wait is over. Port 70000
  // lies above 65535, so joining is bound to fail.
  Use<Store>().Set(keys::kUdpServerList, {{.ip = "127.0.0.1", .port = 70000}});
  EXPECT_FALSE(app.Shows("127.0.0.1"));
  app.Advance(3s);
  app.Until("127.0.0.1:70000");
  ShotsAtBothSizes(app, "servers");
  app.Click("加入");
  app.Until("无法连接到这个服务器");

  app.Click("OK");
  app.Click("search");
  app.Click("close");
  app.UntilClosed(Server::kPageName);
  // Lets the wait of a search run out after its page has closed, which must do no harm.
  app.Advance(3s);
}

}  // namespace
}  // namespace tovimar::test
