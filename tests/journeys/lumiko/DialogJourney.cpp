/*
 * Drives the client's dialogs through the running app and checks what is shown, which callbacks
 * run and how large the buttons come out. Each test begins with StartClient, which sizes the
 * screen from the test parameter and clears the sign-in page, then opens a dialog, waits for its
 * text, clicks by control name and waits for the page to close. The waits come before the checks
 * that depend on them, since a page may take time to appear or go. Expected button sizes are
 * design sizes multiplied by Scale, so one test body serves all the listed screens.
 */
#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/GUI/Common/CommonReward.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "engine/gui/Screen.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "host/world/WorldLoadingPage.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::test {
namespace {

using lumiko::AlertWindow;

// One screen to run the tests at. The size text goes into picture file names and test names, so it
// must be unique among the instances, while the two numbers drive the resize and the scale.
struct Screen {
  const char* size;
  double width;
  double height;
};

/// A page of a later piece in the client's window element.
constexpr char kWindowPage[] = R"(<template class="lk-page middle lk-shade">
  <include src="Mod/Lumiko/Theme.html"/>
  <kx:caldra_window2 title="我的背包" style="padding-left: 60px">
    <div class="lk-text" style="width: 1040px; margin-top: 40px">背包里有 3 件新道具</div>
    <div class="middle" style="width: 1040px; margin-top: 60px">
      <button name="use_item" class="lk-button" style="width: 280px" onclick="use">使用</button>
    </div>
  </kx:caldra_window2>
</template>)";

/// A settings pop-up of a later piece in the host's window tag, drawn in the education look.
constexpr char kFramePage[] = R"(<template class="lk-page middle lk-shade">
  <include src="Mod/Lumiko/Theme.html"/>
  <div style="width: 900px; height: 560px">
    <frame mode="center" title_text="系统设置" title_height="96" close_height="64" onclose="close">
      <div class="lk-text" style="margin-top: 60px">音乐和音效都已打开</div>
      <div style="height: 40px"/>
    </frame>
  </div>
</template>)";

// Fixture created anew for each pairing of a test and a screen; GetParam gives the screen in use.
class LumikoDialogs : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  /// The dialogs of later pieces, over the start without its sign-in page.
  App& StartClient() {
    // The order matters: the age question is answered first, and the sign-in page must be seen
    // before it can be closed. Waiting for it to be gone keeps it from covering the dialog a test
    // opens next.
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    app.UntilPage("MainLogin");
    Use<lumiko::MainLogin>().Close();
    app.UntilClosed("MainLogin");
    return app;
  }

  // Puts the screen into the file name, so "alert" at 1366x768 becomes "lumiko-alert-1366x768" and
  // the runs at other sizes do not share that name.
  std::string Shot(App& app, std::string_view name) {
    const std::string file = fmt::format("lumiko-{}-{}", name, GetParam().size);
    app.Shot(file);
    return file;
  }

  // The width factor of the client's own design scale. The tests use it for heights too, so they
  // expect a control to shrink evenly in both directions.
  double Scale() const { return lumiko::DesignScale({GetParam().width, GetParam().height}).width; }

  LumikoLocal lumiko_;
};

// Creates A, B and C in turn. C, the newest, is shown first while A and B wait; closing C brings
// back A, then B.
TEST_P(LumikoDialogs, AlertsStackAndComeBackOldestFirst) {
  App& app = StartClient();
  auto& alerts = Use<AlertWindow>();
  std::vector<std::string> pressed;
  // The returned callback copies its text but refers to the shared list, so the list must outlive
  // any alert that can still call it.
  const auto note = [&](std::string what) { return [&pressed, what] { pressed.push_back(what); }; };

  alerts.CreateWindow({.title = "温馨提示",
                       .content = "今天的课程已经完成，要去家园看看吗？",
                       .confirm = note("A confirm"),
                       .cancel = note("A cancel")});
  alerts.CreateWindow2({.title = "好友邀请",
                        .content = "小明邀请你一起搭积木",
                        .confirm = note("B confirm"),
                        .cancel = note("B cancel")});
  alerts.CreateWindow({.title = "账号安全", .content = "为了账号安全，请尽快设置密码"});
  alerts.CreateWindow({.content = "没有标题的提醒"});  // refused
  app.Until("为了账号安全，请尽快设置密码");
  EXPECT_FALSE(app.Shows("小明邀请你一起搭积木"));
  // Two wait, A and B: C is on screen, and the alert without a title was never added, or this
  // would be three.
  ASSERT_EQ(alerts.Queued().size(), 2u);

  // The picture buttons keep their size, shrunk with the canvas, and a click lands on them.
  const auto confirm = app.GetDriver().Find("confirm");
  ASSERT_TRUE(confirm);
  EXPECT_NEAR(confirm->rect.width, 155 * Scale(), 1);
  EXPECT_NEAR(confirm->rect.height, 85 * Scale(), 1);
  Shot(app, "alert");

  // An alert without callbacks must still close on its button and let the next one in.
  app.Click("confirm");  // the newest has no callbacks
  app.Until("今天的课程已经完成，要去家园看看吗？");
  EXPECT_EQ(alerts.GetData().type, AlertWindow::Layout::Type1);

  app.Click("cancel");
  app.Until("小明邀请你一起搭积木");
  EXPECT_EQ(alerts.GetData().type, AlertWindow::Layout::Type2);
  // A single entry shows that C's button reported nothing and that cancelling A did not also run
  // its confirm callback.
  EXPECT_EQ(pressed, (std::vector<std::string>{"A cancel"}));
  Shot(app, "alert2");

  app.Click("confirm");
  app.UntilClosed(AlertWindow::kPageName);
  EXPECT_EQ(pressed, (std::vector<std::string>{"A cancel", "B confirm"}));
  EXPECT_FALSE(alerts.IsShowing());
}

// The callback opens a new alert while the old one is being dismissed. The new one must survive
// that dismissal, and the old one must not be left waiting behind it.
TEST_P(LumikoDialogs, AFollowUpAlertOpenedFromACallbackStays) {
  App& app = StartClient();
  auto& alerts = Use<AlertWindow>();
  alerts.CreateWindow({.title = "青少年守护", .content = "你已满十八岁了吗？", .cancel = [&] {
                         alerts.CreateWindow({.title = "青少年守护", .content = "请家长陪同使用"});
                       }});
  app.Until("你已满十八岁了吗？");
  app.Click("cancel");
  app.Until("请家长陪同使用");
  EXPECT_TRUE(alerts.IsShowing());
  EXPECT_TRUE(alerts.Queued().empty());
  app.Click("confirm");
  app.UntilClosed(AlertWindow::kPageName);
}

TEST_P(LumikoDialogs, TheRewardDialogListsItemsUnderEitherFieldNames) {
  App& app = StartClient();
  auto& reward = Use<lumiko::CommonReward>();
  // The two close callbacks add different amounts, so the total tells which ran: 10 means the
  // second alone, once; 1 would be the first, 11 both.
  int closed = 0;
  reward.ShowPage(List{Record{{"name", "金币"}, {"category", 1}, {"count", 200}},
                       Record{{"name", "宇航服"}, {"category", 3}, {"count", 1}}},
                  {}, [&] { ++closed; });
  app.Until("宇航服");
  EXPECT_TRUE(app.Shows("x200"));

  // The service's chest records name their fields; the open dialog shows them in place.
  const std::string coins =
      lumiko::atlas::GetIconUrl("buyClass", "buy_class_comm_icon_goldcoins.png");
  // The field names given here replace the default name, category and count lookups. Only the
  // first record carries an icon, so the other two also cover entries without one.
  reward.ShowPage(
      List{
          Record{
              {"title", "神秘宝箱"}, {"prop_category_id", 2}, {"pre_num", 3}, {"prop_icon", coins}},
          Record{{"title", "积木礼包"}, {"prop_category_id", 2}, {"pre_num", 5}},
          Record{{"title", "小熊猫"}, {"prop_category_id", 3}, {"pre_num", 1}}},
      {.thumbnailField = "prop_icon",
       .nameField = "title",
       .categoryField = "prop_category_id",
       .countField = "pre_num"},
      [&] { closed += 10; });
  app.Until("神秘宝箱");
  // Comes from the second record's pre_num of 5, which proves that the count is read through the
  // mapped field.
  EXPECT_TRUE(app.Shows("x5"));
  EXPECT_FALSE(app.Shows("宇航服"));
  // Exactly one page of this name means the second call reused the open dialog and did not stack
  // another over it.
  ASSERT_EQ(std::ranges::count_if(
                Use<host::PageManager>().Pages(),
                [](const auto& page) { return page->Name() == lumiko::CommonReward::kPageName; }),
            1);
  Shot(app, "reward");

  app.Click("close_reward");
  app.UntilClosed(lumiko::CommonReward::kPageName);
  EXPECT_EQ(closed, 10);
}

TEST_P(LumikoDialogs, AWindowElementPageClosesByItsOwnButton) {
  App& app = StartClient();
  // The rectangle is centred on its anchor: it starts 960 left and 540 above, and 1920 by 1080
  // carries it equally far to the other side.
  const auto page = host::ShowPage({.markup = kWindowPage,
                                    .name = "Bag",
                                    .align = gui::Anchor::Center,
                                    .rect = {-960, -540, 1920, 1080},
                                    .scaling = lumiko::DesignScale});
  int used = 0;
  // The handler is registered under the markup's onclick value, "use", whereas the click below
  // finds the button by its name, "use_item".
  page->On("use", [&] { ++used; });
  app.Until("背包里有 3 件新道具");
  Shot(app, "caldra-window2");
  app.Click("use_item");
  EXPECT_EQ(used, 1);

  // The page's markup has no control of this name; the window element supplies it, so finding it
  // shows that the element was expanded.
  const auto close = app.GetDriver().Find("kx_close");
  ASSERT_TRUE(close);
  EXPECT_NEAR(close->rect.width, 64 * Scale(), 1);
  EXPECT_NEAR(close->rect.height, 74 * Scale(), 1);
  app.Click("kx_close");
  app.UntilClosed("Bag");
}

TEST_P(LumikoDialogs, AHostFrameInTheEducationLookClosesByItsTitleBar) {
  App& app = StartClient();
  // No handler is registered for the markup's onclose name, so the frame's own button has to be
  // enough to close the page.
  host::ShowPage({.markup = kFramePage,
                  .name = "Settings",
                  .align = gui::Anchor::Center,
                  .rect = {-960, -540, 1920, 1080},
                  .scaling = lumiko::DesignScale});
  app.Until("音乐和音效都已打开");
  app.Until("系统设置");
  Shot(app, "frame-center");
  // Under a tall title the press goes to an area twice the title's height wide, over its end.
  const auto close = app.GetDriver().Find("close_btn");
  ASSERT_TRUE(close);
  // The markup's title_height of 96 gives an area 192 wide and 96 high before scaling; its
  // close_height of 64 does not enter into either figure.
  EXPECT_NEAR(close->rect.width, 2 * 96 * Scale(), 1);
  EXPECT_NEAR(close->rect.height, 96 * Scale(), 1);
  app.Click("close_btn");
  app.UntilClosed("Settings");
}

TEST_P(LumikoDialogs, ThePlatformsMessageBoxesTakeTheEducationLook) {
  App& app = StartClient();
  bool saved = false;
  host::Confirm("要保存当前的世界吗？", [&] { saved = true; });
  app.Until("要保存当前的世界吗？");
  const auto box = host::FindPage(host::MessageBox::kPageName);
  ASSERT_TRUE(box);
  // The page name alone would not tell which look is in use, so the template path is compared.
  EXPECT_EQ(box->TemplatePath(), "Mod/Lumiko/cellar/GUI/DefaultMessageBox.html");
  Shot(app, "message-box");
  app.Click("Yes");
  app.UntilClosed(host::MessageBox::kPageName);
  // Waits for the flag, as the callback need not have run by the time the box is gone.
  app.Until([&] { return saved; });
}

TEST_P(LumikoDialogs, AWorldLoadsBehindTheEducationLoadingPage) {
  App& app = StartClient();
  // Shown on its own, with no world starting yet, so the page can be examined and pictured before
  // anything ends it.
  host::ShowWorldLoadingPage("w145");
  app.Until("正在进入世界…");
  const auto page = host::FindPage(host::kWorldLoadingPageName);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->TemplatePath(), "Mod/Lumiko/cellar/World/SwfLoadingBarPage.mc.html");
  Shot(app, "world-loading");
  // A world that cannot be opened ends the page too.
  Use<host::Game>().Start(app.data.Path() / "worlds" / "missing");
  app.UntilClosed(host::kWorldLoadingPageName);
}

// Seven tests at three screens make 21 runs. The last screen is 4:3, narrower in shape than the
// 16:9 design, so it exercises scaling where width and height do not shrink alike. The name
// function yields endings such as "s1024x768".
INSTANTIATE_TEST_SUITE_P(Screens, LumikoDialogs,
                         testing::Values(Screen{"1920x1080", 1920, 1080},
                                         Screen{"1366x768", 1366, 768},
                                         Screen{"1024x768", 1024, 768}),
                         [](const auto& info) { return std::string("s") + info.param.size; });

}  // namespace
}  // namespace tovimar::test
