#include <numbers>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "common/cad/Kernel.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameLogic.h"
#include "host/ui/MainLogin.h"
#include "host/ui/PageManager.h"
#include "host/view/SelectionManager.h"
#include "host/world/Game.h"
#include "local/standins/UpdateServer.h"
#include "tests/journeys/newcomer/Screens.h"
#include "tests/support/accounts/OnlineJourney.h"
#include "tests/support/models/CadPart.h"
#include "tests/support/models/Measure.h"
#include "tests/support/process/Process.h"

extern "C" void ZemOce_Activate(const tovimar::zemoce::Activation& activation);

namespace tovimar::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

constexpr char kUpdaterPage[] = "AutoUpdater.UpdaterPage";

constexpr char kPython[] = R"(def squares(n):
    return [i * i for i in range(n)]


n = int(input("how many?"))
print("squares", squares(n))
)";

/// The rest of what the README offers a newcomer, each by mouse and keyboard on real pages: an
/// update from the update server, then in a world of their own a block program, a Python block
/// and a CAD block whose solid is written as STL and, by the command line, as STEP.
class Programs : public OnlineJourney, public testing::WithParamInterface<ScreenSize> {
 protected:
  Programs() : updates_(*local::UpdateServer::Start()) {
    updates_->Publish("1.4.2", {{"help.txt", "old help"}});
    updates_->Publish("1.4.7", {{"help.txt", "new help"}, {"news.txt", "1.4.7 is out"}});
    WriteFile(config_ / "updater.xml",
              fmt::format("<configs><version>{}</version><hosts><host>{}</host></hosts></configs>",
                          updates_->Url("/version"), updates_->Url("/")));
  }

  void Shot(App& app, std::string_view name) const {
    app.Shot(fmt::format("programs-{}-{}", name, GetParam().name));
  }

  /// Takes the block from the builder, places it on the ground there and opens its editor.
  host::BlockPos PlaceCodeBlock(App& app, std::string_view item, gui::Point ground,
                                std::string_view shot = {}) {
    app.Key("e");
    if (!shot.empty()) Shot(app, shot);
    app.Click(item);
    gui::Screen& screen = Use<gui::Screen>();
    screen.MoveMouse(ground);
    screen.Click(ground, gui::MouseButton::Right);
    const auto pick = host::SelectionManager::MousePickBlock();
    if (!pick || pick->blockId != host::block_id::kCodeBlock) {
      ADD_FAILURE() << "no code block was placed with " << item;
      return {};
    }
    screen.Click(ground, gui::MouseButton::Right);
    app.UntilPage("BlockEditor");
    return pick->pos;
  }

  std::unique_ptr<local::UpdateServer> updates_;
  TempFolder config_;
};

TEST_P(Programs, UpdatesThenProgramsAWorldWithBlocksPythonAndCad) {
  App& app = StartOnline({{"updater_config", (config_ / "updater.xml").string()}});
  WriteFile(app.data / "version.txt", "ver=1.4.2\n");
  app.Restart();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});

  // The update that the start-up check finds.
  app.UntilPage(kUpdaterPage);
  app.Until("发现新版本");
  Shot(app, "update-found");
  app.Click("update");
  app.Until("更新完成");
  Shot(app, "update-done");
  EXPECT_EQ(ReadFile(app.data / "version.txt"), "ver=1.4.7\n");
  EXPECT_EQ(ReadFile(app.data / "news.txt"), "1.4.7 is out");
  app.Click("close");
  app.UntilClosed(kUpdaterPage);

  SubmitSignIn(app, platform_.AddUser("maker"));
  app.UntilPage(host::QuillfarrowMainPage::kPageName);
  app.Click("create_world");
  app.Type("new_world_name", "lab");
  app.Click("create");
  app.UntilPage("DesktopMenuPage");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  const std::filesystem::path world = host::GameLogic::GetWorldDirectory();

  // A block program: a block flicked out of the toolbox, saved into the world.
  app.Click("online");
  app.Click("online.blockly");
  app.Until("图块编程");
  const auto page = ruz::ui::Page::FindFixedPage("%ui%/Blockly/Pages/Blockly.html");
  ASSERT_TRUE(page);
  auto* editor = dynamic_cast<ruz::blockly::Blockly*>(page->GetElementById("blockly").get());
  ASSERT_NE(editor, nullptr);
  const auto& palette = *editor->GetToolBox().GetPaletteBlocks().front();
  const gui::Point corner =
      editor->GetScreenPos() + (editor->GetContentGeometry().Position() - editor->GetPosition());
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse(
      corner + gui::Point{(palette.leftUnitCount + 3) * 4.0, (palette.topUnitCount + 1) * 4.0 + 2});
  screen.PressMouse();
  screen.MoveMouse(At(0.55, 0.4));
  screen.MoveMouse(At(0.55, 0.4) + gui::Point{8, 8});
  screen.ReleaseMouse();
  ASSERT_EQ(editor->GetBlocks().size(), 1U);
  Shot(app, "block-editor");
  app.Click("save");
  app.Until("保存成功");
  EXPECT_THAT(ReadFile(world / "blockly/index.xml"),
              HasSubstr(fmt::format("type=\"{}\"", palette.GetType())));
  app.Click("close");
  app.Until([&] { return !app.Shows("图块编程"); });

  // A Python block that asks and prints.
  PlaceCodeBlock(app, "PyRuntimeCodeBlock", At(0.62, 0.62), "builder");
  app.Type("text", kPython);
  Shot(app, "python-editor");
  app.Click("run");
  app.UntilPage("EnterTextDialog.ShowPage");
  app.Until("how many?");
  app.Type("answer", "4");
  Shot(app, "python-ask");
  app.Click("ok");
  app.Until("squares [0, 1, 4, 9]");
  Shot(app, "python-printed");

  // A CAD block; its STL is one closed solid.
  const host::BlockPos cad = PlaceCodeBlock(app, "zem block cad 代码模型", At(0.4, 0.62));
  app.Type("text", kCadPart);
  Shot(app, "cad-editor");
  app.Click("run");
  const auto stl = world / fmt::format("cad/block_{}_{}_{}.stl", cad.x, cad.y, cad.z);
  app.Until([&] { return std::filesystem::exists(stl); });
  Shot(app, "cad-built");
  const double fillets = 4 * (1 - std::numbers::pi / 4) * 0.1 * 0.1 * 4;
  const double volume = 10 * 4 * 6 - std::numbers::pi * 1.5 * 1.5 * 4 - fillets;
  EXPECT_EQ(OpenFacets(stl), 0);
  EXPECT_NEAR(ReadWithAdmesh(stl).volume, volume, volume * 0.005);

  // The same program as STEP, by the command that docs/cad.md gives; read back, it is the solid.
  WriteFile(world / "part.zem", kCadPart);
  const Finished step =
      RunProgram({Program("tovimar"), "cad", "--kernel", "part.zem", "-o", "part.step"}, {},
                 {.folder = world});
  ASSERT_EQ(step.status, 0) << step.errors;
  EXPECT_THAT(ReadFile(world / "part.step"), EndsWith("END-ISO-10303-21;\n"));
  std::shared_ptr<zemoce::Kernel> kernel;
  ZemOce_Activate({.stateHandle = 1, .ready = [&](std::shared_ptr<zemoce::Kernel> made) {
                     kernel = std::move(made);
                   }});
  ASSERT_TRUE(kernel);
  const zemoce::ShapePtr solid = kernel->ReadStep((world / "part.step").string());
  ASSERT_FALSE(solid->IsNull());
  EXPECT_NEAR(solid->Volume(), volume, volume * 0.001);
}

INSTANTIATE_TEST_SUITE_P(On, Programs, NewcomerScreens(), ScreenName);

}  // namespace
}  // namespace tovimar::test
