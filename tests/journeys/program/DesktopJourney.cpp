/*
 * Follows the desktop client through building, saving, leaving and reopening a world. Most tests
 * drive an App and read its engine objects through Use. The first also runs the real program in a
 * window on a Display, with the App as a twin on the same data folder: the twin finds where to
 * click beforehand and looks at the saved world afterwards. The two take turns, and the twin is
 * stopped before the program starts.
 */
#include <algorithm>
#include <csignal>
#include <iterator>

#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameMode.h"
#include "host/ui/MainLogin.h"
#include "host/view/SelectionManager.h"
#include "host/world/WorldCommon.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/app/Journey.h"
#include "tests/support/process/Display.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

class Desktop : public Journey {
 protected:
  App& StartInNewWorld() {
    App& app = Start({{"profile", "host"}});
    app.Click("create_world");
    app.Type("new_world_name", "小屋");
    app.Key("enter");
    app.UntilPage("DesktopMenuPage");
    return app;
  }

  // Reads the engine of the App under test, so it can tell nothing about a program started as a
  // Process.
  static int BlockAt(host::BlockPos pos) { return Use<host::BlockEngine>().GetBlockId(pos); }
};

TEST_F(Desktop, BlocksPlacedInARealWindowAreThereAfterARestart) {
  // Used twice: the program places a block at this point of its window, and the twin later picks
  // at the same point.
  constexpr gui::Point kGround{800, 450};
  App& twin = Start({{"profile", "host"}});
  twin.UntilPage(host::QuillfarrowMainPage::kPageName);
  const gui::Point create = twin.GetDriver().Find("create_world").value().rect.Center();
  // Stopped once the button's place is known, since the program is about to use the same data
  // folder.
  twin.Stop();

  const Display display;
  std::vector<std::string> command{Program("tovimar"), "--verbose", "--data", twin.data.Path(),
                                   "profile=host"};
  std::ranges::copy(IsolatingSettingWords(), std::back_inserter(command));
  {
    Process tovimar(command, display.ForProgram());
    ASSERT_TRUE(tovimar.WaitForText("showing host/QuillfarrowMainPage.html")) << tovimar.Errors();
    display.WaitForWindow("^Tovimar$");
    // The screen has room for the window's default size, which the twin has too; a point of the
    // twin's is that point of the window.
    display.MoveInWindow(create.x, create.y);
    display.Do("click 1");
    ASSERT_TRUE(tovimar.WaitForText("showing host/CreateNewWorld.html"));
    display.Type("hut");
    display.Do("key Return");
    ASSERT_TRUE(tovimar.WaitForText("showing host/DesktopMenuPage.html"));

    display.MoveInWindow(kGround.x, kGround.y);
    // Button 3 places the block and ctrl+s saves it. The command line and its message box then
    // serve as a marker: when the box shows, the earlier keys have been handled and the kill
    // cannot come before the save.
    display.Do("click 3 key ctrl+s key slash");
    ASSERT_TRUE(tovimar.WaitForText("showing host/CommandLine.html"));
    display.Type("help");
    display.Do("key Return");
    ASSERT_TRUE(tovimar.WaitForText("showing host/MessageBox.html"));
    // Not SIGTERM, which would save by itself.
    tovimar.Signal(SIGKILL);
  }
  {
    std::vector<std::string> again = command;
    again.emplace_back("world=hut");
    Process tovimar(again, display.ForProgram());
    display.WaitForWindow("^hut");
    // This run ends by SIGTERM, to show that a world reopened after a kill can also be left in
    // order.
    tovimar.Signal(SIGTERM);
    EXPECT_EQ(tovimar.Wait(), 0) << tovimar.Errors();
  }

  twin.environment.settings["world"] = "hut";
  twin.Restart();
  twin.UntilPage("DesktopMenuPage");
  Use<gui::Screen>().MoveMouse(kGround);
  twin.Shot("desktop-found-again");
  EXPECT_EQ(host::SelectionManager::MousePickBlock().value().blockId, host::block_id::kColorBlock);
}

TEST_F(Desktop, TheMenuSwitchesModeAndLeavingOffersToSave) {
  constexpr host::BlockPos kPlace{19203, 5, 19200};
  App& app = StartInNewWorld();
  app.Key("slash");
  app.Type("command", "setblock 19203 5 19200 10");
  app.Shot("desktop-command-line");
  app.Key("enter");
  EXPECT_EQ(BlockAt(kPlace), 10);
  app.Key("e");
  app.Shot("desktop-builder");
  app.Key("esc");

  app.Click("edit");
  app.Click("进入播放模式");
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
  app.Click("edit");
  app.Click("进入编辑模式");

  app.Key("esc");
  app.Shot("desktop-menu");
  app.Click("退出世界");
  app.Click("Cancel");
  // Cancel must leave the world open with its change still unsaved.
  EXPECT_TRUE(Use<host::WorldCommon>().IsModified());
  // Asks to leave a second time, now through the command for the same menu; this time the offer to
  // save is taken.
  app.Command("/menu file.exit");
  app.Shot("desktop-leave");
  app.Click("Yes");

  app.Click("open_worlds");
  app.Shot("desktop-worlds");
  app.Click("小屋");
  // The block is read only after the main page has closed, when the world is open again. Finding
  // 10 there shows that Yes saved it.
  app.UntilClosed(host::QuillfarrowMainPage::kPageName);
  EXPECT_EQ(BlockAt(kPlace), 10);
}

TEST_F(Desktop, ASaveThatCannotBeMadeSaysSoAndKeepsTheChange) {
  constexpr host::BlockPos kPlace{19203, 5, 19200};
  App& app = StartInNewWorld();
  const std::filesystem::path regions = app.data / "worlds/ViduvaVover/小屋/blockWorld";
  app.Command("/setblock 19203 5 19200 10");
  // A folder where the region file would go.
  std::filesystem::remove(regions / "75_75.region");
  // The file inside keeps the folder from being empty, so it can be neither removed nor replaced
  // like a plain file.
  WriteFile(regions / "75_75.region/in the way", "");
  app.Key("ctrl+s");
  app.Until("世界仍是保存前的样子");
  app.Shot("desktop-save-failed");
  // The mark has to outlast the failure, or the change would pass for saved and be lost on
  // leaving.
  EXPECT_TRUE(Use<host::WorldCommon>().IsModified());

  // remove_all, because a plain remove fails on a folder that still has something in it.
  std::filesystem::remove_all(regions / "75_75.region");
  app.Key("ctrl+s");
  app.Until("世界已保存");
  EXPECT_FALSE(Use<host::WorldCommon>().IsModified());
  EXPECT_EQ(BlockAt(kPlace), 10);
}

TEST_F(Desktop, WithoutADisplayItSaysWhatToDo) {
  const TempFolder data;
  // Both variables are set to empty, so a display of the machine running the test is not
  // inherited.
  const auto run = RunProgram({Program("tovimar"), "--data", data.Path()}, {},
                              {.variables = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("--headless"));
}

}  // namespace
}  // namespace tovimar::test
