/*
 * Places a CAD code block in a world, types a script into its editor, runs it and checks the
 * exported files or the message shown. RunBlock performs the whole interaction and returns the
 * block's position, from which ExportOf derives the export paths. Exports appear some time after
 * the run click, so tests wait for a file or a message before they check anything else. A derived
 * fixture repeats the setup with a short time limit.
 */
#include <numbers>

#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameLogic.h"
#include "host/view/SelectionManager.h"
#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/models/CadPart.h"
#include "tests/support/models/Measure.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using std::numbers::pi;

constexpr gui::Point kGround{800, 450};

class CadBlockJourney : public Journey {
 protected:
  // WithPlatform runs before app_ exists, which is allowed because it touches only platform_,
  // constructed earlier.
  explicit CadBlockJourney(Environment::Table settings = {})
      : app_(Start(WithPlatform(std::move(settings)))) {
    app_.Activate();
    EnterWorld(CreateWorld("cad world"));
    // Read after entering, when the current world is the new one.
    world_ = host::GameLogic::GetWorldDirectory();
  }

  /// Places a CAD code block from the builder, opens its editor and runs `code`; gives where.
  host::BlockPos RunBlock(std::string_view code) {
    app_.Key("e");
    app_.Click("zem block cad 代码模型");
    gui::Screen& screen = Use<gui::Screen>();
    screen.MoveMouse(kGround);
    screen.Click(kGround, gui::MouseButton::Right);
    const auto pick = host::SelectionManager::MousePickBlock();
    if (!pick || pick->blockId != host::block_id::kCodeBlock) {
      // A fatal assertion cannot be used in a function that returns a value, so the failure is
      // recorded and an empty position returned.
      ADD_FAILURE() << "no code block was placed";
      return {};
    }
    // The first right click placed the block; this one, on the block itself, opens its editor.
    screen.Click(kGround, gui::MouseButton::Right);
    app_.UntilPage("BlockEditor");
    app_.Type("text", code);
    app_.Click("run");
    return pick->pos;
  }

  std::filesystem::path ExportOf(host::BlockPos pos, std::string_view extension) const {
    return world_ / fmt::format("cad/block_{}_{}_{}.{}", pos.x, pos.y, pos.z, extension);
  }

  Environment::Table WithPlatform(Environment::Table settings) {
    settings["platform_url"] = platform_.Url();
    return settings;
  }

  LocalPlatform platform_;
  App& app_;
  std::filesystem::path world_;
};

TEST_F(CadBlockJourney, APlacedCadBlockBuildsAFilletedPartAndWritesItsExportsIntoTheWorld) {
  const host::BlockPos pos = RunBlock(std::string(kCadPart) + "exportFile(\"gltf\")\n");
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  EXPECT_EQ(blocks.GetBlockData(pos), 2048);
  const auto entity = blocks.GetBlockEntity(pos);
  ASSERT_TRUE(entity);
  EXPECT_EQ(entity->GetAttribute("langConfigFile"), "zem_cad");
  EXPECT_EQ(entity->GetAttribute("codeLanguageType").TextOr(), "");

  const auto stl = ExportOf(pos, "stl");
  app_.Until([&] { return std::filesystem::exists(ExportOf(pos, "gltf")); });
  app_.Shot("cad-block-ran");
  // Rounding an edge of radius r removes (1 - pi/4) r² per unit of length. Four edges of length 4
  // with r = 0.1 lose about 0.034 together.
  const double fillets = 4 * (1 - pi / 4) * 0.1 * 0.1 * 4;
  // 240 for the box, minus about 28.27 for the round hole and 0.034 for the fillets, gives about
  // 211.69. The half percent allowed, about 1.06, leaves room for curves made of flat facets.
  const double expected = 10 * 4 * 6 - pi * 1.5 * 1.5 * 4 - fillets;
  const StlReport report = ReadWithAdmesh(stl);
  EXPECT_NEAR(report.volume, expected, expected * 0.005);
  // No open facets means that the mesh is closed.
  EXPECT_EQ(OpenFacets(stl), 0);
  // The Kelvo model of the scene lies beside them.
  EXPECT_TRUE(std::filesystem::exists(ExportOf(pos, "x")));
}

TEST_F(CadBlockJourney, ABlockThatAsksToWriteOutsideTheWorldWritesNothingThere) {
  const host::BlockPos pos = RunBlock(R"(cube(nil, 1)
exportFile("stl")
runExportFiles("../../escaped.x")
runExportFiles("inside/kept.x")
)");
  // The block's own export is awaited first, since a file's absence proves nothing while the
  // script may still be running.
  app_.Until([&] { return std::filesystem::exists(ExportOf(pos, "x")); });
  // The script names kept.x but asked for stl, so the file appears as kept.stl. It shows that
  // paths inside the world do work, which gives the refusal below its meaning.
  EXPECT_TRUE(std::filesystem::exists(world_ / "inside/kept.stl"));
  EXPECT_FALSE(std::filesystem::exists(world_.parent_path().parent_path() / "escaped.stl"));
}

TEST_F(CadBlockJourney, AnErrorInTheCodeIsShownWithItsLine) {
  RunBlock("box(nil, 1, 1, 1)\nnoSuchFunction()\n");
  app_.Until("):2: attempt to call global 'noSuchFunction'");
  app_.Shot("cad-block-error");
}

TEST_F(CadBlockJourney, ABlockWhoseModelIsEmptyFailsSayingSoAndWritesNothing) {
  // A sphere of radius 0 leaves the model empty, so neither the requested stl nor the x file may
  // appear.
  const host::BlockPos pos = RunBlock("sphere(nil, 0)\nexportFile(\"stl\")\n");
  app_.Until("builds nothing: its model is empty");
  EXPECT_FALSE(std::filesystem::exists(ExportOf(pos, "stl")));
  EXPECT_FALSE(std::filesystem::exists(ExportOf(pos, "x")));
}

/// A world whose builds may take two seconds.
class CadBlockBudgetJourney : public CadBlockJourney {
 protected:
  CadBlockBudgetJourney() : CadBlockJourney({{"cad_time_limit", "2"}}) {}
};

TEST_F(CadBlockBudgetJourney, AFoldPastTheBuildsTimeFailsTheBlockSayingSo) {
  // One union of 400 spheres, meant to outlast the two-second limit.
  RunBlock(R"(pushNode("union", "p", "#ffffff", true)
for i = 1, 400 do
  sphere(nil, 1)
  move(i * 0.5, math.sin(i) * 0.3, 0)
end
popNode()
)");
  app_.Until("the model takes longer to build than a build may");
  app_.Shot("cad-block-budget");
}

}  // namespace
}  // namespace tovimar::test
