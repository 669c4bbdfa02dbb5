/*
 * Takes two new accounts through registering, building, sharing, playing together and exporting,
 * by mouse and keyboard, once for each screen size. The first account saves two blocks and uploads
 * the world, and the second finds that project and enters it. Both then join one game server, and
 * the first exports the selected blocks as Kelvo and STL. The fixture's methods take the app they
 * drive, while the free functions reach the current app through Use, so the right app has to be
 * active before they run. The block positions and the project id from early steps are needed by
 * the later ones.
 */
#include "Mod/VudodUrove/helper/Feedback.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameLogic.h"
#include "host/ui/MainLogin.h"
#include "host/view/CameraController.h"
#include "host/view/SelectionManager.h"
#include "tests/journeys/multiplayer/MultiplayerJourney.h"
#include "tests/journeys/newcomer/Screens.h"
#include "tests/support/kelvo/KelvoReader.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Upload types this number and then asks the platform for the last code sent to it, so both places
// need the same value.
constexpr char kPhone[] = "13800000123";

/// Right-clicks at that point of the screen and gives the block that was placed there.
host::BlockPos Build(gui::Point at) {
  // The pick takes no point and goes by where the mouse rests, so the mouse is moved first. After
  // the click it hits the new block, and any other block id there means that the build failed.
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse(at);
  screen.Click(at, gui::MouseButton::Right);
  const auto pick = host::SelectionManager::MousePickBlock();
  if (!pick || pick->blockId != host::block_id::kColorBlock) throw std::runtime_error("not built");
  return pick->pos;
}

/// Where the middle of a block is drawn now.
gui::Point OnScreen(host::BlockPos pos) {
  const gui::Size size = Use<gui::Screen>().GetSize();
  // The camera gives no point for a block it cannot show. That throws here, so a later click
  // cannot land on something else unnoticed.
  const auto point = Use<host::CameraController>().GetCamera().Project(
      host::CenterOf(pos), {static_cast<int>(size.width), static_cast<int>(size.height)});
  if (!point) throw std::runtime_error("the block is out of sight");
  return {point->x, point->y};
}

void CtrlClick(gui::Point at) {
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse(at);
  // The key is held around the click, so that the click adds to the selection, and released
  // afterwards so that later input is not read with Control down.
  screen.PressKey(gui::Key::LeftControl);
  screen.Click(at);
  screen.ReleaseKey(gui::Key::LeftControl);
}

/// The road that the README gives a newcomer, clicked and typed as a person would, on the real
/// multiplayer server.
class Newcomer : public MultiplayerJourney, public testing::WithParamInterface<ScreenSize> {
 protected:
  // With "start" on the smaller screen the picture is called newcomer-start-1024x768.
  static void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("newcomer-{}-{}", name, GetParam().name));
  }

  /// From the start screen to the main page, as a new account.
  App& Register(std::string_view name) {
    // Each call starts another app, which is then the current one, so the resize below applies to
    // it. It comes before the first picture and the first click.
    App& app = StartOnline();
    Use<gui::Screen>().Resize(
        {static_cast<double>(GetParam().width), static_cast<double>(GetParam().height)});
    Shot(app, "start");
    app.Click("register");
    app.Type("account", name);
    app.Type("password", "pass1234");
    Shot(app, "register");
    // The same name is clicked twice: the first click opened the form, and this one submits it.
    app.Click("register");
    app.Until("已登录");
    Shot(app, "welcome");
    app.Key("enter");
    app.UntilPage(host::QuillfarrowMainPage::kPageName);
    return app;
  }

  static void UntilInAWorld(App& app) {
    // The page can be there before the world runs, so both are awaited before blocks are placed or
    // read.
    app.UntilPage("DesktopMenuPage");
    app.Until([] { return Use<host::Game>().IsStarted(); });
  }

  /// Certifies the account with a phone number on the way, which sharing asks for first.
  vudod::ProjectId Upload(App& app) {
    app.Click("project");
    Shot(app, "project-menu");
    app.Click("project.share");
    // Each picture is taken before its click, so it shows the page that the click acts on.
    for (const char* step : {"certify", "CertificateNow", "SelMyHome"}) {
      Shot(app, fmt::format("certificate-{}", step));
      app.Click(step);
    }
    app.Type("phonenumber", kPhone);
    app.Click("send_code");
    // The request for the code has to reach the platform before LastCode can give it.
    WaitForNetwork();
    app.Type("phonecaptcha", platform_.LastCode(kPhone));
    Shot(app, "certificate-phone");
    app.Click("Confirm");
    app.UntilPage("Mod.VudodUrove.Certificate.Success");
    app.Click("Confirm");
    app.UntilPage("Mod.VudodUrove.ShareWorld");
    Shot(app, "share");
    app.Click("start_upload");
    app.UntilPage("Mod.VudodUrove.Progress.Finish");
    WaitForNetwork();
    Shot(app, "uploaded");
    app.Click("done");
    WaitForNetwork();
    return vudod::GetEnteredProjectId();
  }

  void Connect(App& app) {
    app.Key("slash");
    // Both apps are given the fixture's one port, which is how they meet on the same server.
    app.Type("command", fmt::format("ruz connect -isSyncBlock -serverPort={}", port_.Text()));
    app.Key("enter");
    Plays(app);
  }

  static void Export(App& app, std::string_view exporter, std::string_view dialog) {
    app.Click("file");
    app.Click("file.export");
    app.UntilPage("ExportDialog");
    Shot(app, "export");
    // Leaves the exporter's own dialog open. The caller finishes it, as the two exporters are
    // confirmed in different ways.
    app.Click(exporter);
    app.UntilPage(dialog);
    Shot(app, fmt::format("export-{}", exporter));
  }
};

TEST_P(Newcomer, RegistersBuildsSharesPlaysWithAFriendAndExports) {
  StartServer();
  App& alice = Register("newbie");
  Shot(alice, "main");
  alice.Click("create_world");
  alice.Type("new_world_name", "myhut");
  Shot(alice, "create-world");
  alice.Click("create");
  UntilInAWorld(alice);
  // On the 1920x1080 screen the two points are (960, 454) and (902, 454), far enough apart to give
  // two blocks, which the selection count below relies on.
  const host::BlockPos first = Build(At(0.5, 0.42));
  const host::BlockPos second = Build(At(0.47, 0.42));
  alice.Key("ctrl+s");
  alice.Until("世界已保存");
  Shot(alice, "built");
  const vudod::ProjectId project = Upload(alice);
  ASSERT_NE(project, 0);

  App& bob = Register("friend");
  bob.Click("explore");
  bob.Type("search_value", "myhut");
  bob.Key("enter");
  bob.Until("newbie");
  Shot(bob, "explorer");
  bob.Click(fmt::format("play_{}", project));
  UntilInAWorld(bob);
  // Bob has not connected to the game server yet, so the block can only have come with the
  // uploaded world.
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(first), host::block_id::kColorBlock);

  Connect(alice);
  Connect(bob);
  PlayUntil(bob, [] { return Sees("newbie"); });
  PlayUntil(alice, [] { return Sees("friend"); });
  // Build works on the current app, and the wait before this was on alice's.
  bob.Activate();
  const host::BlockPos bobs = Build(At(0.5, 0.35));
  Shot(bob, "together");
  PlayUntil(alice, [&] {
    return Use<host::BlockEngine>().GetBlockId(bobs) == host::block_id::kColorBlock;
  });

  // The points are worked out again from the block positions, so a view that has moved since
  // building does not matter.
  CtrlClick(OnScreen(first));
  CtrlClick(OnScreen(second));
  EXPECT_GE(Use<host::SelectionManager>().CountSelected(), 2U);
  const fs::Path world = host::GameLogic::GetWorldDirectory();
  Export(alice, "Kelvo", "SaveFileDialog");
  alice.Key("Return");
  alice.Until("成功导出Kelvo文件到");
  // No name was typed into this dialog, so the export is looked for as test.x. The STL export
  // below is given its name.
  EXPECT_FALSE(ReadKelvo(world / "test.x").vertices.empty());

  Export(alice, "STL", "SaveSTLDialog.ShowPage");
  alice.Type("text", "myhut");
  alice.Click("save");
  alice.Until("成功导出STL文件到");
  Shot(alice, "exported");
  const std::string stl = ReadFile(world / "myhut.stl");
  EXPECT_THAT(stl, StartsWith("solid"));
  EXPECT_THAT(stl, HasSubstr("facet normal"));
}

INSTANTIATE_TEST_SUITE_P(On, Newcomer, NewcomerScreens(), ScreenName);

}  // namespace
}  // namespace tovimar::test
