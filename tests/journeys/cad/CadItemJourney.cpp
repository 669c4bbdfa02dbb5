#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/view/Hud.h"
#include "host/view/Manipulators.h"
#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

constexpr gui::Point kGround{640, 330};

constexpr char kHouse[] = R"(color("tan")
cube({size = {8, 4, 6}})
color("firebrick")
translate(0, 4, 0)
cube({size = {8, 2, 6}})
)";

/// Where a point of the world is on the screen.
gui::Point OnScreen(const math::Vec3& point) {
  const gui::Size size = Use<gui::Screen>().GetSize();
  const auto projected = Use<host::CameraController>().GetCamera().Project(
      point, {static_cast<int>(size.width), static_cast<int>(size.height)});
  EXPECT_TRUE(projected) << "the point is behind the eye";
  return projected ? gui::Point{projected->x, projected->y} : gui::Point{};
}

/// The middle of the item bar's slot that is in the hand.
gui::Point HeldSlot() {
  // The bar takes the clicks on what it drew last.
  Use<gui::Screen>().Frame();
  const gui::Size size = Use<gui::Screen>().GetSize();
  const host::Hud hud =
      host::Hud::Capture(Use<host::CameraController>().GetCamera(),
                         {static_cast<int>(size.width), static_cast<int>(size.height)}, false);
  const std::size_t held = Use<host::Inventory>().handIndex;
  for (double x = 0; x < size.width; x += 2) {
    for (double y = size.height - 100; y < size.height; y += 2) {
      if (hud.SlotAt({x, y}) == held) return {x + 20, y + 20};
    }
  }
  ADD_FAILURE() << "the item bar is not shown";
  return {};
}

std::vector<std::shared_ptr<host::EntityBlockModel>> PlacedModels() {
  std::vector<std::shared_ptr<host::EntityBlockModel>> models;
  for (const auto& entity : Use<host::EntityManager>().GetEntities()) {
    if (auto model = std::dynamic_pointer_cast<host::EntityBlockModel>(entity)) {
      models.push_back(std::move(model));
    }
  }
  return models;
}

class CadItemJourney : public Journey {
 protected:
  CadItemJourney() : app_(Start({{"platform_url", platform_.Url()}})) {
    app_.Activate();
    EnterWorld(CreateWorld("cad item world"));
    world_ = host::GameLogic::GetWorldDirectory();
  }

  LocalPlatform platform_;
  App& app_;
  std::filesystem::path world_;
};

TEST_F(CadItemJourney, AHouseIsWrittenSavedAsBlocksPlacedAndScaledWithItsHandles) {
  // The item from the builder, whose slot clicked again asks for the script.
  app_.Key("e");
  app_.Click("ZEM CAD");
  app_.UntilClosed("Builder");
  app_.Advance(100ms);
  app_.Shot("cad-item-in-hand");
  gui::Screen& screen = Use<gui::Screen>();
  screen.Click(HeldSlot());
  app_.UntilPage("OpenFileDialog");
  app_.Until("请输入ZEM CAD文件名");
  app_.Type("filename", "house");
  app_.Click("accept");

  // A script that does not exist yet opens the editor on it: "/open zem://zazovu?src=…".
  app_.UntilPage("ZazovuEditor");
  EXPECT_EQ(Use<host::Inventory>().RightHand().GetTooltip(), "house.cad.zem");
  app_.Until("house.cad.zem");
  app_.Type("code", kHouse);
  app_.Type("blockLength", "10");
  app_.Shot("cad-item-editor");
  app_.Click("saveFile");
  app_.Until([&] { return std::filesystem::exists(world_ / "house.cad.bmax"); });
  app_.Until("已保存为 house.cad.bmax");
  EXPECT_EQ(ReadFile(world_ / "house.cad.zem"), kHouse);
  app_.Shot("cad-item-saved");
  app_.Click("dismiss");
  app_.UntilClosed("ZazovuEditor");

  // From further back, a right click on the ground places the model there.
  screen.MoveMouse({640, 360});
  screen.TurnWheel(-6);
  screen.MoveMouse(kGround);
  screen.Click(kGround, gui::MouseButton::Right);
  app_.Until([] { return !PlacedModels().empty(); });
  const auto model = PlacedModels().front();
  EXPECT_EQ(model->GetModelFile(), "house.cad.bmax");
  // Once the notices have gone, and seen from its corner.
  app_.Advance(5s);
  screen.MoveMouse({900, 360});
  screen.PressMouse(gui::MouseButton::Right);
  for (int step = 1; step <= 10; ++step) screen.MoveMouse({900.0 - 16 * step, 360});
  screen.ReleaseMouse(gui::MouseButton::Right);
  app_.Shot("cad-item-placed");

  // A left click on it puts the handles on; dragging the scale handle up makes it larger.
  screen.Click(OnScreen(model->GetBounds().Center()));
  app_.Until([] { return !Use<host::Manipulators>().Draw().empty(); });
  app_.Advance(100ms);
  app_.Shot("cad-item-handles");
  const math::Box before = model->GetBounds();
  const gui::Point handle =
      OnScreen({model->GetPosition().x, before.max.y + 0.6, model->GetPosition().z});
  screen.MoveMouse(handle);
  screen.PressMouse();
  for (int step = 1; step <= 10; ++step) screen.MoveMouse(handle - gui::Point{0, 6.0 * step});
  screen.ReleaseMouse();
  app_.Advance(100ms);
  EXPECT_GT(model->GetScaling(), 1.3);
  EXPECT_GT(model->GetBounds().Size().x, before.Size().x * 1.3);
  app_.Shot("cad-item-scaled");

  // Dragging the knob on the ring turns it.
  const auto handles = Use<host::Manipulators>().Shown();
  ASSERT_EQ(handles.size(), 1U);
  const host::ManipContainer& container = *handles.front();
  const gui::Point ring = OnScreen(container.Children()[1]->HandleAt(container.Frame()));
  screen.MoveMouse(ring);
  screen.PressMouse();
  for (int step = 1; step <= 5; ++step) screen.MoveMouse(ring + gui::Point{8.0 * step, 0});
  screen.ReleaseMouse();
  EXPECT_NEAR(model->GetPose().facing, -0.4, 1e-9);

  // The model's own page sets what the handles set.
  screen.Click(OnScreen(model->GetBounds().Center()), gui::MouseButton::Right);
  app_.UntilPage("EntityBlockModel");
  app_.Type("model_scale", "1");
  app_.Click("save");
  app_.UntilClosed("EntityBlockModel");
  EXPECT_DOUBLE_EQ(model->GetScaling(), 1);

  // Z takes the placing back, and Y makes it again.
  app_.Key("z");
  app_.Until([] { return PlacedModels().empty(); });
  app_.Key("y");
  app_.Until([] { return !PlacedModels().empty(); });
  EXPECT_EQ(PlacedModels().front(), model);
}

TEST_F(CadItemJourney, AModelIsNotPlacedAroundThePlayerAndClicksInsideOneReachWhatIsSeen) {
  WriteFile(world_ / "house.cad.zem", kHouse);
  app_.Command("/take ZAZOVU {tooltip=\"house.cad.zem\"}");
  app_.Advance(100ms);
  gui::Screen& screen = Use<gui::Screen>();
  // Without its block model, a right click on the ground offers the editor, which saves it 16
  // blocks long.
  screen.MoveMouse(kGround);
  screen.Click(kGround, gui::MouseButton::Right);
  app_.Until("还没有保存为BMAX文件");
  app_.Click("Yes");
  app_.UntilPage("ZazovuEditor");
  app_.Click("saveFile");
  app_.Until("已保存为 house.cad.bmax");
  app_.Click("dismiss");
  app_.UntilClosed("ZazovuEditor");
  app_.Advance(5s);

  // A cell or two before the player, the model would stand around the player.
  const auto& player = Use<host::EntityManager>().GetPlayer();
  const math::Vec3 start = player->GetPosition();
  screen.Click(OnScreen(start + math::Vec3{2, -0.5, 0}), gui::MouseButton::Right);
  app_.Until("模型会把你围在里面");
  app_.Shot("cad-item-around-the-player");
  // The same on a smaller screen, once the notice has gone.
  app_.Advance(4s);
  screen.Resize({1024, 768});
  app_.Advance(100ms);
  screen.Click(OnScreen(start + math::Vec3{2, -0.5, 0}), gui::MouseButton::Right);
  app_.Until("模型会把你围在里面");
  app_.Shot("cad-item-around-the-player-1024");
  screen.Resize({1280, 720});
  app_.Advance(100ms);
  EXPECT_TRUE(PlacedModels().empty());

  // Further on it is placed.
  screen.Click(OnScreen(start + math::Vec3{12, -0.5, 0}), gui::MouseButton::Right);
  app_.Until([] { return !PlacedModels().empty(); });
  const auto model = PlacedModels().front();
  ASSERT_FALSE(model->GetBounds().Intersects(player->GetBounds()));
  app_.Advance(3s);
  app_.Shot("cad-item-beyond-the-player");

  // Walked into, it hides nothing that a click reaches: a block is placed on the ground that the
  // player sees inside it, and taken away again.
  app_.Command("/take Stone");
  const host::BlockPos home = player->GetBlockPos();
  app_.Command(fmt::format("/goto {} {} {}", home[0] + 12, home[1], home[2]));
  app_.Advance(500ms);
  ASSERT_TRUE(model->GetBounds().Intersects(player->GetBounds()));
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  const host::BlockPos cell = player->GetBlockPos() + host::BlockPos{3, 0, 1};
  const gui::Point ground = OnScreen(scene::BoxOf(cell).Center() - math::Vec3{0, 0.5, 0});
  screen.MoveMouse(ground);
  screen.Click(ground, gui::MouseButton::Right);
  app_.Until([&] { return blocks.GetBlockId(cell) != 0; });
  app_.Shot("cad-item-inside-a-model");
  screen.Click(OnScreen(scene::BoxOf(cell).Center()));
  app_.Until([&] { return blocks.GetBlockId(cell) == 0; });

  // Back outside, the model's own page opens on a click on it.
  app_.Command(fmt::format("/goto {} {} {}", home[0], home[1], home[2]));
  app_.Command("/take ZAZOVU {tooltip=\"house.cad.zem\"}");
  app_.Advance(500ms);
  screen.Click(OnScreen(model->GetBounds().Center()), gui::MouseButton::Right);
  app_.UntilPage("EntityBlockModel");
  EXPECT_EQ(PlacedModels().size(), 1U);
}

}  // namespace
}  // namespace tovimar::test
