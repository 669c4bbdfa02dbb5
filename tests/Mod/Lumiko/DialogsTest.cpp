/*
 * Alerts, the reward dialog, the window layout and the chat dialog are exercised on a started
 * host, with the pages they open inspected through host::FindPage or the returned window. An alert
 * that is displaced waits in a queue and returns when the one in front is removed, unless its page
 * was closed by other means. Tests press buttons with Invoke on the page and then read the alert's
 * data, the queue or the callbacks' traces.
 */
#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow2.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/MainSceneUIButtons.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/GUI/Common/CommonReward.h"
#include "Mod/Lumiko/cellar/GUI/Friend/FriendUI.h"
#include "host/ui/PageManager.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::lumiko {
namespace {

using testing::ElementsAre;

// Each test gets a freshly started host from SetUp, because pages can be opened only on a running
// one.
class Dialogs : public test::HostTest {
 protected:
  void SetUp() override { StartHost<>(); }

  /// The open alert's page, and which layout it is.
  static std::shared_ptr<host::Page> AlertPage() { return host::FindPage(AlertWindow::kPageName); }
  // Titles come in queue order, the next alert to return standing first.
  static std::vector<std::string> QueuedTitles() {
    std::vector<std::string> titles;
    for (const auto& data : Use<AlertWindow>().Queued()) titles.push_back(data.title);
    return titles;
  }
};

TEST_F(Dialogs, AlertsNeedATitleAndAContent) {
  auto& alerts = Use<AlertWindow>();
  // An empty content counts as given, so A opens. B has no content and C has no title; both are
  // refused without displacing A or joining the queue.
  alerts.CreateWindow({.title = "A", .content = ""});
  alerts.CreateWindow({.title = "B"});
  alerts.CreateWindow2({.content = "C"});
  EXPECT_EQ(alerts.GetCurrentTitle(), "A");
  EXPECT_TRUE(alerts.Queued().empty());
  EXPECT_THAT(log_.Text(), testing::HasSubstr("AlertWindow:CreateWindow param error"));
  // No buttons were given, so both take their default pictures.
  EXPECT_EQ(alerts.GetConfirmBtnInfo().url,
            "lumiko/image/textures/UI/common2/common2.png#348 90 155 85");
  EXPECT_EQ(alerts.GetCancelBtnInfo().url,
            "lumiko/image/textures/UI/common2/common2.png#348 2 155 85");
}

TEST_F(Dialogs, DisplacedAlertsComeBackFirstInFirstOutWithTheirOwnLayout) {
  auto& alerts = Use<AlertWindow>();
  const AlertButton big{"lumiko/image/textures/UI/common3/common3.png#2 2 345 96", 345, 96};
  // A uses the second layout and a button of its own, which must survive the wait in the queue. B
  // displaces A, then C displaces B, so the queue reads A, B.
  alerts.CreateWindow2({.title = "A", .content = "a", .confirmButton = big});
  alerts.CreateWindow({.title = "B", .content = "b"});
  alerts.CreateWindow({.title = "C", .content = "c"});
  EXPECT_EQ(alerts.GetCurrentTitle(), "C");
  EXPECT_THAT(QueuedTitles(), ElementsAre("A", "B"));
  // A displaced alert's page is closed, not hidden beneath the new one.
  ASSERT_EQ(std::ranges::count_if(Use<host::PageManager>().Pages(),
                                  [](const auto& page) { return page->IsOpen(); }),
            1);

  alerts.RemoveWindow();
  EXPECT_EQ(alerts.GetCurrentTitle(), "A");
  EXPECT_EQ(alerts.GetData().type, AlertWindow::Layout::Type2);
  EXPECT_EQ(AlertPage()->TemplatePath(), AlertWindow::kUrl2);
  EXPECT_EQ(alerts.GetConfirmBtnInfo().width, 345);
  alerts.RemoveWindow();
  EXPECT_EQ(alerts.GetCurrentTitle(), "B");
  EXPECT_EQ(AlertPage()->TemplatePath(), AlertWindow::kUrl1);
  alerts.RemoveWindow();
  EXPECT_FALSE(alerts.IsShowing());
  // Removing the last alert closes its page but leaves its data readable, so IsShowing() and not
  // the title tells whether an alert is open.
  EXPECT_EQ(alerts.GetCurrentTitle(), "B") << "the last record stays";
  alerts.RemoveWindow();  // nothing on screen
  EXPECT_TRUE(alerts.Queued().empty());
}

TEST_F(Dialogs, AButtonRemovesItsAlertBeforeItsCallbackRuns) {
  auto& alerts = Use<AlertWindow>();
  std::vector<std::string> seen;
  alerts.CreateWindow({.title = "old", .content = "o"});
  // The order inside the button press is: remove "first", bring back "old", run the callback. The
  // callback therefore sees "old" as current, and its own alert sends "old" to the queue again.
  alerts.CreateWindow({.title = "first", .content = "f", .cancel = [&] {
                         seen.push_back(alerts.GetCurrentTitle());
                         alerts.CreateWindow({.title = "follow-up", .content = "u"});
                       }});
  AlertPage()->Invoke("cancel");
  // The displaced alert came back at the removal and gave way at once to the follow-up.
  EXPECT_THAT(seen, ElementsAre("old"));
  EXPECT_EQ(alerts.GetCurrentTitle(), "follow-up");
  EXPECT_THAT(QueuedTitles(), ElementsAre("old"));

  // A button without a callback still removes its alert.
  AlertPage()->Invoke("confirm");  // no callback
  EXPECT_EQ(alerts.GetCurrentTitle(), "old");
}

// Leaving an account or a world closes every page, an alert's among them: that alert waits for no
// answer any more (the menu opens again), and a later alert does not bring it back after its own.
TEST_F(Dialogs, AnAlertWhosePageAnotherRoadClosedWaitsNoMore) {
  auto& alerts = Use<AlertWindow>();
  alerts.CreateWindow({.title = "left", .content = "l"});
  ASSERT_TRUE(alerts.IsShowing());
  // CloseAll() goes past RemoveWindow(), so the alert has to notice by itself that its page is
  // gone.
  Use<host::PageManager>().CloseAll();
  EXPECT_FALSE(alerts.IsShowing());

  alerts.CreateWindow({.title = "next", .content = "n"});
  EXPECT_TRUE(alerts.IsShowing());
  EXPECT_TRUE(alerts.Queued().empty());
  AlertPage()->Invoke("confirm");
  EXPECT_FALSE(alerts.IsShowing());
  // FindPage may return null after a close, so the pointer is tested before IsOpen() is asked.
  EXPECT_FALSE(AlertPage() && AlertPage()->IsOpen());

  // One queued beneath it was asked on the same road: its answer would act for a world or an
  // account left, and it goes with the one in front of it.
  bool leftConfirmed = false;
  alerts.CreateWindow(
      {.title = "queued", .content = "q", .confirm = [&] { leftConfirmed = true; }});
  // This displaces "queued", so one alert is on screen and one waits when all pages are closed.
  alerts.CreateWindow({.title = "front", .content = "f"});
  Use<host::PageManager>().CloseAll();
  EXPECT_FALSE(alerts.IsShowing());
  alerts.CreateWindow({.title = "later", .content = "l"});
  EXPECT_TRUE(alerts.Queued().empty());
  // Had "queued" been kept, confirming "later" would bring it back on screen.
  AlertPage()->Invoke("confirm");
  EXPECT_FALSE(AlertPage() && AlertPage()->IsOpen()) << alerts.GetCurrentTitle() << " came back";
  EXPECT_FALSE(leftConfirmed);
}

TEST_F(Dialogs, TheRewardDialogRefreshesInPlaceAndRunsItsCallbackOnEveryClose) {
  auto& reward = Use<CommonReward>();
  // Closing before any opening must do no harm, as there is neither a page nor a callback yet.
  reward.ClosePage();  // nothing yet
  int closed = 0;
  reward.ShowPage(List{Record{{"name", "金币"}, {"category", 1}, {"count", 200}}}, {},
                  [&] { ++closed; });
  const auto page = host::FindPage(CommonReward::kPageName);
  ASSERT_TRUE(page);
  // The field names tell the dialog where this list keeps its picture, title, category and count.
  // Omitting the callback clears the one from the first opening.
  reward.ShowPage(
      List{Record{
          {"title", "宝箱"}, {"prop_category_id", 3}, {"pre_num", 2}, {"prop_icon", "a.png"}}},
      {.thumbnailField = "prop_icon",
       .nameField = "title",
       .categoryField = "prop_category_id",
       .countField = "pre_num"});
  // The same page object is reused, and its rows are replaced rather than added to.
  EXPECT_EQ(host::FindPage(CommonReward::kPageName), page);
  const Value rows = page->GetValue("rewardRows");
  ASSERT_EQ(rows.Items().size(), 1u);
  const Value& row = rows.Items().front();
  EXPECT_EQ(row["name"], Value("宝箱"));
  EXPECT_EQ(row["thumbnail"], Value("a.png"));
  // The count 2 is shown as the text x2, and category 3 marks the row as a skin.
  EXPECT_EQ(row["count"], Value("x2"));
  EXPECT_EQ(row["isSkin"], Value(true));

  reward.ClosePage();
  EXPECT_FALSE(page->IsOpen());
  EXPECT_EQ(closed, 0) << "the second opening dropped the callback";

  // The callback stays set after a close, so the second ClosePage() runs it again even though the
  // page is already closed: 1 + 1 = 2.
  reward.ShowPage(List{}, {}, [&] { ++closed; });
  reward.ClosePage();
  reward.ClosePage();
  EXPECT_EQ(closed, 2);
}

TEST(CaldraWindow2, PlacesItsPlateAndCloseButtonByItsWidth) {
  const Window2Geometry plain = LayOutWindow2({});
  EXPECT_EQ(std::pair(plain.width, plain.height), std::pair(1158.0, 588.0));
  EXPECT_EQ(plain.background, Window2Defaults::kBackground);
  // The plate is centred: (1158 - 434) / 2 = 362. The close button's left edge lies 97 short of
  // the width: 1158 - 97 = 1061.
  EXPECT_EQ(plain.titlePlate, (gui::Rect{362, -13, 434, 115}));
  EXPECT_EQ(plain.closeButton, (gui::Rect{1061, 5, 64, 74}));

  const Window2Geometry narrow =
      LayOutWindow2({.styleWidth = 800, .styleBackground = "b.png", .paddingLeft = 20});
  // The same sums for a width of 800 give (800 - 434) / 2 = 183 and 800 - 97 = 703.
  EXPECT_EQ(narrow.titlePlate.x, 183);
  EXPECT_EQ(narrow.closeButton.x, 703);
  EXPECT_EQ(narrow.background, "b.png");
  // The children start below the title, whatever top padding the style gives.
  EXPECT_EQ(narrow.contentOrigin, (gui::Point{20, 115}));
  // A background given directly wins over the style's.
  EXPECT_EQ(LayOutWindow2({.styleBackground = "b.png", .background = "a.png"}).background, "a.png");
}

TEST_F(Dialogs, AChatDialogOpensByItsTabAndKeepsTheFriendItWasGiven) {
  auto& dialogs = Use<MainSceneUIButtons>();
  // The tab is named by text, and "4" is the friend tab.
  const auto window = dialogs.show_dialog_ui(true, "4", 123);
  ASSERT_TRUE(window && window->GetPage());
  EXPECT_EQ(window->GetPage()->Params().url,
            "Mod/Lumiko/cellar/Common/TouchMiniButtons/dialog/friend.html");
  EXPECT_EQ(dialogs.FriendId, 123);
  EXPECT_EQ(dialogs.ScrollToEnd, "true");
  // The friends to talk to are the older friend module's rows, by their nicknames.
  Lifetime friendModule;
  // The registration is tied to friendModule, which therefore has to live until the end of the
  // test.
  FriendUI::Register(friendModule);
  Use<FriendUI>().vars.Set(
      "friends", List{Record{{"id", 7}, {"friend_id", 123}, {"nickname", "小蓝"}, {"head", ""}}});
  // The friends were set after the window opened, so the page shows them only after a refresh. The
  // name is found by friend_id 123, not by the row's id 7.
  dialogs.Refresh("true");
  const Value shown = window->GetPage()->GetValue("dialogFriends");
  ASSERT_EQ(shown.Items().size(), 1u);
  EXPECT_EQ(shown.Items()[0]["name"], Value("小蓝"));
  EXPECT_EQ(window->GetPage()->GetValue("friend_name"), Value("小蓝"));
  // A number that names no tab opens nothing; the friend stays.
  EXPECT_FALSE(dialogs.show_dialog_ui(true, "7"));
  EXPECT_EQ(dialogs.FriendId, 123);
  // Unshown, it is the folded button in the bottom-left corner.
  const auto folded = dialogs.show_dialog_ui(false);
  ASSERT_TRUE(folded && folded->GetPage());
  EXPECT_EQ(folded->GetPage()->Params().url, MainSceneUIButtons::kFoldedPage);
}

}  // namespace
}  // namespace tovimar::lumiko
