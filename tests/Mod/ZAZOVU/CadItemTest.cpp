/*
 * Drives the ZEM CAD item from script names through placement, editing, saving and undo, inside a
 * running host. The fixture starts the host with the mod, enters a new world and replaces the
 * block model reader with one that returns fixed blocks, so what a written .bmax file holds does
 * not matter to the entities made from it. Tests act through the item, the edit task, typed
 * commands or the local site, and read the outcome from the entity manager, the block engine, the
 * open pages or the world folder. The services reached through Use are shared state: a mode, a
 * hand stack or a reader set there governs the item calls that follow.
 */
#include <fstream>

#include "Mod/ZAZOVU/CadNames.h"
#include "Mod/ZAZOVU/EditCadManipContainer.h"
#include "Mod/ZAZOVU/EditCadTask.h"
#include "Mod/ZAZOVU/ItemCAD.h"
#include "Mod/ZAZOVU/main.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Camera.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/blocks/UndoManager.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/online/WebServer.h"
#include "host/ui/MessageBox.h"
#include "host/ui/OpenFileDialog.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/view/EditContext.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::test {
namespace {

using zazovu::ItemCAD;

TEST(CadNames, ScriptsModelsAndLabels) {
  // The two name functions are inverse to each other and accept the full double suffix alone.
  // Anything else gives no value instead of an unchanged name, so a caller can tell that there is
  // no counterpart.
  EXPECT_EQ(zazovu::BMaxNameOf("a/b/house.cad.zem"), "a/b/house.cad.bmax");
  EXPECT_EQ(zazovu::BMaxNameOf("house.zem"), std::nullopt);
  EXPECT_EQ(zazovu::BMaxNameOf("house.cad.z-m"), std::nullopt);
  EXPECT_EQ(zazovu::ScriptNameOf("a/house.cad.bmax"), "a/house.cad.zem");
  EXPECT_EQ(zazovu::ScriptNameOf("house.bmax"), std::nullopt);

  // A typed name may be bare, a model's or already a script's, and all three end as the same
  // script. An empty entry stays empty and does not become a bare suffix.
  const struct {
    std::string_view entered;
    std::string_view stored;
  } chosen[] = {{"house", "house.cad.zem"},
                {"house.cad.bmax", "house.cad.zem"},
                {"house.cad.zem", "house.cad.zem"},
                {"", ""}};
  for (const auto& each : chosen) EXPECT_EQ(zazovu::ChosenScriptName(each.entered), each.stored);
  // Unlike BMaxNameOf, this takes a model's name as well and returns it unchanged.
  EXPECT_EQ(zazovu::UnpackedModelName("a/house.cad.zem"), "a/house.cad.bmax");
  EXPECT_EQ(zazovu::UnpackedModelName("house.cad.bmax"), "house.cad.bmax");

  // A label is the file name without folder and suffix, cut to at most six bytes of UTF-8.
  // "verylongname" keeps six one-byte letters; "a房子模型" would need 1 + 3 + 3 = 7 bytes for its
  // third character, so it stops at 4; "房子" fills exactly 3 + 3 = 6.
  const struct {
    std::string_view script;
    std::string_view label;
  } labels[] = {{"a/b/house.cad.zem", "house"},
                {"verylongname.cad.zem", "verylo"},
                {"folder/", ""},
                // Six bytes end inside the third character, which is left out whole.
                {"a房子模型.cad.zem", "a房"},
                {"房子模型.cad.zem", "房子"}};
  for (const auto& each : labels) EXPECT_EQ(zazovu::IconLabel(each.script), each.label);
}

class CadItemTest : public HostTest {
 protected:
  CadItemTest() {
    StartHost<zazovu::ZAZOVU>();
    world_ = EnterNewWorld();
    // Whatever the path, a model reads as two blocks at (0, 0, 0) and (1, 1, 0). They touch along
    // one edge, which makes the bounds 2 wide, 2 high and 1 deep with two of the four cells empty.
    // The ray and the player tests depend on this shape.
    Use<host::BlockModelFiles>().reader = [](const fs::Path&) {
      return Result<std::vector<host::BlockRow>>(
          std::vector<host::BlockRow>{{{0, 0, 0}, {host::block_id::kColorBlock, 0xF00}},
                                      {{1, 1, 0}, {host::block_id::kColorBlock, 0x0F0}}});
    };
    // The cast gives null if the id belongs to an item of another class. The registration test
    // asserts on the pointer, the other tests use it as it is. The fixture does not own the item.
    item_ = dynamic_cast<ItemCAD*>(Use<host::ItemClient>().GetItem(ItemCAD::kBlockId));
  }

  // The same text goes into scripts and models, since the reader above ignores it. A failed ASSERT
  // here returns from this helper and not from the calling test.
  void Write(const std::string& name) { ASSERT_TRUE(fs::WriteFile(world_ / name, "cube(1)")); }

  // The script's name travels in the tooltip, and that is where the item looks for it.
  host::ItemStack StackOf(const std::string& script) {
    host::ItemStack stack{.id = ItemCAD::kBlockId};
    stack.SetTooltip(script);
    return stack;
  }

  // Filters the entities by their dynamic type, so the player is not counted. The list shares
  // ownership, so a model taken from it stays valid after it has left the world; the undo test
  // relies on that to compare identities.
  std::vector<std::shared_ptr<host::EntityBlockModel>> Models() {
    std::vector<std::shared_ptr<host::EntityBlockModel>> models;
    for (const auto& entity : Use<host::EntityManager>().GetEntities()) {
      if (auto model = std::dynamic_pointer_cast<host::EntityBlockModel>(entity)) {
        models.push_back(std::move(model));
      }
    }
    return models;
  }

  // Folder of the world that the constructor entered. Script and model names are relative to it.
  std::filesystem::path world_;
  ItemCAD* item_ = nullptr;
  const host::BlockPos pos_{19200, 9, 19200};
};

TEST_F(CadItemTest, TheBlockIsRegisteredUnderToolWithItsOwnItem) {
  const host::BlockType* type = Use<host::BlockTypes>().Get(ItemCAD::kBlockId);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->name, "ZAZOVU");
  EXPECT_EQ(type->text, "ZEM CAD");
  ASSERT_TRUE(item_);
  EXPECT_TRUE(item_->IsOwnerDrawIcon());
  for (const auto& category : Use<host::BlockTypes>().GetBuilderList()) {
    // Comparing the two flags checks both directions: the block is listed under "tool", and under
    // no category with another name.
    const bool listed = std::ranges::any_of(
        category.types, [](const host::BlockType* each) { return each->id == ItemCAD::kBlockId; });
    EXPECT_EQ(listed, category.name == "tool") << category.name;
  }
}

TEST_F(CadItemTest, AScriptWithItsModelPlacesThatModelAsAWhole) {
  Write("a/b/house.cad.zem");
  Write("a/b/house.cad.bmax");
  // The stack names the script while the entity keeps the model's name, so TryCreate translates
  // one into the other and PickItemFromPosition translates it back below.
  ASSERT_TRUE(item_->TryCreate(StackOf("a/b/house.cad.zem"), pos_));
  const auto models = Models();
  ASSERT_EQ(models.size(), 1U);
  EXPECT_EQ(models[0]->GetModelFile(), "a/b/house.cad.bmax");
  EXPECT_EQ(models[0]->GetBlockPos(), pos_);
  // The two blocks stand on the cell's floor, centred on it.
  EXPECT_NEAR(models[0]->GetBounds().min.y, pos_.y, 1e-9);
  EXPECT_NEAR(models[0]->GetBounds().Size().x, 2, 1e-9);

  // Picking it gives a stack of its script; another script is another item.
  const host::ItemStack picked = item_->PickItemFromPosition(pos_);
  EXPECT_EQ(picked.GetTooltip(), "a/b/house.cad.zem");
  EXPECT_TRUE(item_->CompareItems(picked, StackOf("a/b/house.cad.zem")));
  EXPECT_FALSE(item_->CompareItems(picked, StackOf("a/b/shed.cad.zem")));
  // A stack of count 0 without a script places nothing. The cell lies clear of the first model,
  // which is 2 wide and centred on pos_, and so ends half a cell into the next one.
  EXPECT_FALSE(
      item_->TryCreate({.id = ItemCAD::kBlockId, .count = 0}, pos_ + host::BlockPos{2, 0, 0}));
}

TEST_F(CadItemTest, ARayMeetsAModelOnlyAtItsBlocksAndFromOutside) {
  Write("house.cad.zem");
  Write("house.cad.bmax");
  ASSERT_TRUE(item_->TryCreate(StackOf("house.cad.zem"), pos_));
  const auto model = Models().at(0);
  // The quarter turn swaps the extents: the model is now 1 thick along x and 2 long along z.
  model->SetFacing(math::kPi / 2);
  // Its two blocks lie corner to corner; the bounds hold two empty cells.
  const math::Box bounds = model->GetBounds();
  const double below = bounds.min.y + 0.5;
  const double above = bounds.min.y + 1.5;
  // Turned a quarter, the blocks lie along z.
  const auto along = [&](double z, double y) {
    // The ray starts 5 before the low x face and runs towards positive x, so a block that it meets
    // is hit at distance 5 on its MinusX side.
    return model->Pick({.origin = {bounds.min.x - 5, y, z}, .direction = {1, 0, 0}});
  };
  const double near = bounds.min.z + 0.5;
  const double far = bounds.max.z - 0.5;
  // The flags add up as 0 or 1, so a sum of 1 means that a row holds exactly one block. The
  // inequality further down then demands that the column filled below is empty above, which leaves
  // just the two diagonal layouts.
  EXPECT_EQ(along(near, below).has_value() + along(far, below).has_value(), 1);
  EXPECT_EQ(along(near, above).has_value() + along(far, above).has_value(), 1);
  EXPECT_NE(along(near, below).has_value(), along(near, above).has_value());
  // Takes whichever low column is filled, so the check does not depend on the sense of the turn.
  const auto hit = along(near, below) ? along(near, below) : along(far, below);
  EXPECT_NEAR(hit->distance, 5, 1e-9);
  EXPECT_EQ(hit->side, scene::Side::MinusX);
  // From within its bounds it is not met, as nothing of it is drawn there.
  EXPECT_FALSE(model->Pick({.origin = bounds.Center(), .direction = {0, 0, 1}}));
}

TEST_F(CadItemTest, AModelIsNotPlacedAroundThePlayer) {
  Write("house.cad.zem");
  Write("house.cad.bmax");
  const auto& player = Use<host::EntityManager>().GetPlayer();
  ASSERT_TRUE(player);
  // Its two blocks, corner to corner, reach into the next cell, where the player stands; in the
  // player's own cell no solid block may go at all.
  const host::BlockPos beside = player->GetBlockPos() + host::BlockPos{1, 0, 0};
  // Shows that the cell itself is free, so the refusal that follows comes from the overlap with
  // the player and not from a block in the way.
  ASSERT_EQ(Use<host::BlockEngine>().GetBlockId(beside), 0);
  EXPECT_FALSE(item_->TryCreate(StackOf("house.cad.zem"), beside));
  EXPECT_TRUE(Models().empty());
  // Nor around another member, whom it would shut in as well.
  const auto other = std::make_shared<host::EntityPlayerMPOther>("bob", 7);
  other->SetBlockPos(pos_ + host::BlockPos{1, 0, 0});
  other->Attach();
  EXPECT_FALSE(item_->TryCreate(StackOf("house.cad.zem"), pos_));
  EXPECT_TRUE(Models().empty());
  // The other member has to be gone before the next call, which uses the same cell and would
  // otherwise be refused again.
  other->Destroy();
  // Blocks go into a placed model's cells, which it shares.
  ASSERT_TRUE(item_->TryCreate(StackOf("house.cad.zem"), pos_));
  host::Item* stone = Use<host::ItemClient>().GetItem(host::block_id::kColorBlock);
  ASSERT_TRUE(stone);
  EXPECT_TRUE(stone->TryCreate({.id = host::block_id::kColorBlock, .count = 1}, pos_));
}

TEST_F(CadItemTest, AModelIsUnpackedBeforeThePlayerWhicheverWayThePlayerFaces) {
  // Five blocks wide, two deep and three high.
  std::vector<host::BlockRow> rows;
  // 5 * 3 * 2 = 30 rows. The width and the depth differ, so a model turned the wrong way would
  // reach other cells.
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 3; ++y) {
      for (int z = 0; z < 2; ++z) rows.push_back({{x, y, z}, {host::block_id::kColorBlock, 0xF00}});
    }
  }
  // The rows are captured by copy, because the reader is kept in a host service and must not refer
  // to a local of this test.
  Use<host::BlockModelFiles>().reader = [rows](const fs::Path&) {
    return Result<std::vector<host::BlockRow>>(rows);
  };
  Write("house.cad.bmax");
  const auto& player = Use<host::EntityManager>().GetPlayer();
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  const host::BlockPos feet = player->GetBlockPos();
  for (const double quarter : {0, 1, 2, 3}) {
    // Turns the player through the four axis directions in one world, so every pass has to leave
    // the ground as it found it.
    player->SetFacing(quarter * math::kPi / 2);
    ASSERT_TRUE(item_->UnpackIntoWorld(StackOf("house.cad.zem"), "house.cad.bmax"));
    const math::Vec3 ahead = scene::Heading(player->GetPose().facing);
    // At quarter turns the heading has parts close to -1, 0 or 1 but not exact, since pi is
    // rounded. Truncating 0.9999 would give 0; rounding gives a whole cell step, such as (2, 0, 0)
    // for two cells along x.
    const auto aheadBy = [&](int cells) {
      return host::BlockPos{static_cast<int>(std::round(ahead.x)) * cells, 0,
                            static_cast<int>(std::round(ahead.z)) * cells};
    };
    // Nothing where the player stands, nor a cell before; the model begins two cells ahead.
    for (int forward = 0; forward < 2; ++forward) {
      // Checks as many cells upwards as the model is high, from the player's feet.
      for (int up = 0; up < 3; ++up) {
        EXPECT_EQ(blocks.GetBlockId(feet + host::BlockPos{0, up, 0} + aheadBy(forward)), 0)
            << quarter << " " << forward << " " << up;
      }
    }
    EXPECT_NE(blocks.GetBlockId(feet + aheadBy(2)), 0) << quarter;
    // One Undo has to take back the unpacked model, or its blocks would still stand there when the
    // player turns to the next side. The check after it samples the cell that was just seen
    // filled.
    Use<host::UndoManager>().Undo();
    EXPECT_EQ(blocks.GetBlockId(feet + aheadBy(2)), 0) << quarter;
  }
}

TEST_F(CadItemTest, AScriptWithoutItsModelOffersTheEditorAndPlacesNothing) {
  Write("house.cad.zem");
  // The result tells whether something was placed. Opening the question for the person still
  // counts as false.
  EXPECT_FALSE(item_->TryCreate(StackOf("house.cad.zem"), pos_));
  EXPECT_TRUE(Models().empty());
  const auto box = host::FindPage(host::MessageBox::kPageName);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetText("text"), "还没有保存为BMAX文件，是否现在保存?");
}

TEST_F(CadItemTest, WithoutAScriptTheDialogStoresWhatIsEntered) {
  // The item asks for a file name in editor mode; in game mode it opens no dialog, as a later test
  // shows.
  Use<host::GameMode>().SetMode(host::GameMode::kEditor);
  // RightHand gives a reference to the stack in the hand. The accepted name is written back there,
  // which is where the loop reads it.
  Use<host::Inventory>().RightHand() = StackOf("");
  const struct {
    std::string_view typed;
    std::string_view stored;
  } cases[] = {{"house", "house.cad.zem"}, {"shed.cad.bmax", "shed.cad.zem"}};
  for (const auto& each : cases) {
    // On the second pass the hand already names house.cad.zem, for which this test wrote no file,
    // and the dialog has to come up again.
    EXPECT_FALSE(item_->TryCreate(Use<host::Inventory>().RightHand(), pos_));
    const auto dialog = host::FindPage(host::OpenFileDialog::kPageName);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetText("prompt"), "请输入ZEM CAD文件名");
    dialog->SetValue("filename", std::string(each.typed));
    dialog->Invoke("accept");
    EXPECT_EQ(Use<host::Inventory>().RightHand().GetTooltip(), each.stored);
    // A new script opens the editor, where it is written.
    const auto editor = host::FindPage("ZazovuEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetText("src"), each.stored);
    // Closed so that the lookup on the next pass finds a newly opened editor and not the one left
    // from this pass.
    editor->CloseWindow();
  }
  EXPECT_TRUE(Models().empty());
}

TEST_F(CadItemTest, TheEditorRefusesAScriptOutsideTheWorld) {
  // The command itself succeeds even though the page refuses, so the refusal shows only in the
  // absent editor; an unknown page name is what makes RunTyped return false. Decoded, the first
  // source is the absolute path /etc/house.cad.zem and the second climbs out with "../". Both have
  // the right suffix, so the place alone is the reason.
  ASSERT_TRUE(
      Use<host::CommandManager>().RunTyped("/open zem://zazovu?src=%2Fetc%2Fhouse.cad.zem"));
  EXPECT_FALSE(host::FindPage("ZazovuEditor"));
  ASSERT_TRUE(Use<host::CommandManager>().RunTyped("/open zem://zazovu?src=..%2Fx.cad.zem"));
  EXPECT_FALSE(host::FindPage("ZazovuEditor"));
  EXPECT_FALSE(Use<host::CommandManager>().RunTyped("/open zem://nosuchpage"));
}

TEST_F(CadItemTest, TheHandlesFollowTheModelAndTheModelFollowsThem) {
  Write("house.cad.bmax");
  // The entity is made directly, without the item, so no script is needed. Its scale is set before
  // the handles exist, which makes them take their first values from the model.
  auto model = std::make_shared<host::EntityBlockModel>("house.cad.bmax");
  model->SetBlockPos(pos_);
  model->Attach();
  model->SetAttribute("scale", 2);

  int begun = 0;
  int ended = 0;
  // One event announces both ends of an edit; isBegin tells which, and the conditional picks the
  // counter to raise.
  const Subscription edits = Use<host::Events>().AddEventListener(
      host::kOnEditEntity,
      [&](const Value& detail) { ++(detail["isBegin"].IsTruthy() ? begun : ended); });
  auto container = std::make_shared<zazovu::EditCadManipContainer>();
  container->Init();
  // Connecting reads the model's values into the handles and opens the edit, so begun is 1 before
  // any handle has moved.
  container->connectToDependNode(model);
  ASSERT_EQ(container->Children().size(), 2U);
  // The order of the children matters here: scaling comes first, yaw second. Both references point
  // into the container and end with it at the reset below.
  host::Manipulator& scale = *container->Children()[0];
  host::Manipulator& rotate = *container->Children()[1];
  EXPECT_EQ(scale.GetValue("scaling"), (List{2.0, 2.0, 2.0}));
  EXPECT_EQ(container->GetPosition(), model->GetPosition());
  EXPECT_EQ(begun, 1);

  // From here the handles drive the model; the SetAttribute calls after that go the other way.
  // Neither direction may open a second edit, as begun is still 1 at the end.
  scale.SetValue("scaling", List{3.0, 3.0, 3.0});
  EXPECT_DOUBLE_EQ(model->GetScaling(), 3);
  rotate.SetValue("yaw", 0.5);
  EXPECT_DOUBLE_EQ(model->GetPose().facing, 0.5);
  model->SetAttribute("yaw", 1.0);
  EXPECT_EQ(rotate.GetValue("yaw"), 1.0);
  model->SetAttribute("position", List{1.5, 2.0, 3.5});
  EXPECT_EQ(container->GetPosition(), (math::Vec3{1.5, 2, 3.5}));

  // Destroying the handles closes the editing bracket once.
  container.reset();
  EXPECT_EQ(ended, 1);
  // The model outlives its handles, and a change made without them must not begin an edit.
  model->SetAttribute("scale", 4);
  EXPECT_EQ(begun, 1);
}

TEST_F(CadItemTest, TheTaskSelectsOnlyModelsAndBuildsHandlesOncePerModel) {
  Write("house.cad.bmax");
  // Run makes the task the current instance. SetFinished has to follow, because that instance is
  // held apart from the local pointer.
  auto task = std::make_shared<zazovu::EditCadTask>(StackOf("house.cad.zem"));
  task->Run();
  EXPECT_EQ(zazovu::EditCadTask::GetInstance(), task);
  EXPECT_TRUE(host::FindPage("EditCadTask"));

  const auto model = std::make_shared<host::EntityBlockModel>("house.cad.bmax");
  model->Attach();
  // A pick that carries a block and no entity selects nothing.
  task->handleLeftClickScene(host::PickResult{.pos = pos_, .blockId = 62});
  EXPECT_FALSE(task->GetSelectedModel());
  task->handleLeftClickScene(host::PickResult{.entity = model});
  EXPECT_EQ(task->GetSelectedModel(), model);
  const auto handles = task->GetManipulators();
  ASSERT_EQ(handles.size(), 1U);
  // A second click on the selected model keeps the handles that are there. The click on a block
  // after it leaves the selection as it is.
  task->handleLeftClickScene(host::PickResult{.entity = model});
  EXPECT_EQ(task->GetManipulators(), handles);
  task->handleLeftClickScene(host::PickResult{.pos = pos_, .blockId = 62});
  EXPECT_EQ(task->GetSelectedModel(), model);

  // Finishing clears the current instance and removes the handles, although the task object itself
  // lives on through the local pointer.
  task->SetFinished();
  EXPECT_FALSE(zazovu::EditCadTask::GetInstance());
  EXPECT_TRUE(task->GetManipulators().empty());
}

TEST_F(CadItemTest, HoldingTheLeftButtonRemovesAModelOnlyWhenTheTaskIsToldTo) {
  Write("house.cad.bmax");
  auto task = std::make_shared<zazovu::EditCadTask>(StackOf("house.cad.zem"));
  task->Run();
  // A model a few blocks ahead, and the pointer on it.
  gui::Screen& screen = Use<gui::Screen>();
  // The size must equal the one handed to Project below, since the projected point is used
  // directly as the mouse position on this screen.
  screen.Resize({1280, 720});
  const auto& player = Use<host::EntityManager>().GetPlayer();
  const auto model = std::make_shared<host::EntityBlockModel>("house.cad.bmax");
  model->SetPosition(player->GetPosition() + scene::Heading(player->GetPose().facing) * 6.0);
  model->Place();
  const auto at =
      Use<host::CameraController>().GetCamera().Project(model->GetBounds().Center(), {1280, 720});
  ASSERT_TRUE(at);
  screen.MoveMouse({at->x, at->y});
  // Proves the setup: if the pointer missed the model, the first hold would pass for the wrong
  // reason.
  ASSERT_EQ(zazovu::EditCadTask::PickModelAtMouse(), model);

  // Presses, lets two seconds go by and releases. The events are built without a position, so the
  // pointer set on the screen marks the target.
  const auto hold = [&] {
    gui::MouseEvent press{.type = gui::MouseEvent::Type::Press, .button = gui::MouseButton::Left};
    task->HandleMouseEvent(press);
    Advance(2s);
    gui::MouseEvent release{.type = gui::MouseEvent::Type::Release,
                            .button = gui::MouseButton::Left};
    task->HandleMouseEvent(release);
  };
  // The same gesture is made twice and only the flag differs, so the removal can be put down to
  // the flag.
  hold();
  EXPECT_TRUE(model->IsAttached());
  task->SetLeftLongHoldToDelete(true);
  hold();
  EXPECT_FALSE(model->IsAttached());
  task->SetFinished();
}

TEST_F(CadItemTest, ARightClickOnAFacePlacesTheModelInTheCellBeside) {
  Write("house.cad.zem");
  Write("house.cad.bmax");
  auto task = std::make_shared<zazovu::EditCadTask>(StackOf("house.cad.zem"));
  task->Run();
  // The pick is built by hand, so no grass has to stand there. The side chooses the neighbour: Top
  // adds (0, 1, 0), which takes the model from height 9 to height 10.
  task->handleRightClickScene(
      host::PickResult{.pos = pos_, .blockId = host::block_id::kGrass, .side = host::Side::Top});
  const auto models = Models();
  ASSERT_EQ(models.size(), 1U);
  EXPECT_EQ(models[0]->GetBlockPos(), (pos_ + host::BlockPos{0, 1, 0}));
  // A right click on a model opens its own editor and places nothing.
  task->handleRightClickScene(host::PickResult{.entity = models[0]});
  EXPECT_TRUE(host::FindPage("EntityBlockModel"));
  EXPECT_EQ(Models().size(), 1U);
  task->SetFinished();
}

TEST_F(CadItemTest, PlacedModelsAreSavedWithTheWorldAndComeBackWithIt) {
  Write("house.cad.zem");
  Write("house.cad.bmax");
  ASSERT_TRUE(item_->TryCreate(StackOf("house.cad.zem"), pos_));
  // The modified flag is followed through the whole cycle: placing sets it and saving clears it.
  EXPECT_TRUE(Use<host::WorldCommon>().IsModified());
  Models()[0]->SetAttribute("scale", 2.5);
  Models()[0]->SetAttribute("yaw", 1.25);
  ASSERT_TRUE(host::GameLogic::QuickSave());
  EXPECT_FALSE(Use<host::WorldCommon>().IsModified());

  // Opening the same folder again loads the world from disk. The entities must be fetched anew
  // after Settle, because the earlier ones belong to the former session.
  Use<host::Game>().Start(world_.string());
  Settle();
  const auto models = Models();
  ASSERT_EQ(models.size(), 1U);
  EXPECT_EQ(models[0]->GetModelFile(), "house.cad.bmax");
  EXPECT_EQ(models[0]->GetBlockPos(), pos_);
  EXPECT_DOUBLE_EQ(models[0]->GetScaling(), 2.5);
  EXPECT_DOUBLE_EQ(models[0]->GetPose().facing, 1.25);
  // Bringing the models back must not count as an edit, or a world that was just opened would look
  // changed.
  EXPECT_FALSE(Use<host::WorldCommon>().IsModified());
}

TEST_F(CadItemTest, TheSiteSavesAScriptOfTheWorldAsItsBlockModel) {
  ASSERT_TRUE(Use<host::WebServer>().Start(0));
  // Sends a form as a browser would, with an Origin header only when one is given. Fetch answers
  // through a callback, so RunUntil keeps the host going until the answer is there; without one
  // the caller gets a default response instead of an empty optional.
  const auto post = [&](const Record& form, std::string_view origin = "") {
    net::HttpRequest request{.method = "POST", .url = *Use<host::WebServer>().SiteUrl() + "zazovu"};
    request.SetForm(form);
    if (!origin.empty()) request.headers["Origin"] = std::string(origin);
    std::optional<net::HttpResponse> answer;
    net::Fetch(request, [&](const net::HttpResponse& response) { answer = response; });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    return answer.value_or(net::HttpResponse{});
  };
  // The answer names the model, the script is stored exactly as sent, and the model is written
  // beside it.
  const auto saved = post({{"action", "saveFile"},
                           {"src", "shed.cad.zem"},
                           {"code", "cube({size = {4, 2, 2}})"},
                           {"blockLength", "4"}});
  EXPECT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.Data()["message"], "shed.cad.bmax");
  EXPECT_EQ(ReadFile(world_ / "shed.cad.zem"), "cube({size = {4, 2, 2}})");
  EXPECT_TRUE(std::filesystem::exists(world_ / "shed.cad.bmax"));

  const auto outside = post({{"action", "saveFile"}, {"src", "../shed.cad.zem"}, {"code", "x"}});
  EXPECT_EQ(outside.status, 400);
  // The path is normalised so that the check looks at the folder above the world, where "../"
  // would lead.
  EXPECT_FALSE(std::filesystem::exists((world_ / "../shed.cad.zem").lexically_normal()));
  const auto broken = post({{"action", "saveFile"}, {"src", "bad.cad.zem"}, {"code", "cube("}});
  EXPECT_EQ(broken.status, 400);
  // Code that cannot be parsed leaves no model behind. Whether the script's text is kept is not
  // checked.
  EXPECT_FALSE(std::filesystem::exists(world_ / "bad.cad.bmax"));

  // A form of another site that the person's browser shows reaches this machine too.
  const auto forged =
      post({{"action", "saveFile"}, {"src", "shed.cad.zem"}, {"code", "x"}}, "http://example.com");
  EXPECT_EQ(forged.status, 403);
  // The script still has its first content, so the refusal comes before anything is written.
  EXPECT_EQ(ReadFile(world_ / "shed.cad.zem"), "cube({size = {4, 2, 2}})");
  // An origin consists of scheme, host and port without a path, so the closing slash of the site's
  // address is cut off. The earlier posts show that a request without the header is accepted too.
  const std::string own = *Use<host::WebServer>().SiteUrl();
  const auto fromOwnPage =
      post({{"action", "saveFile"}, {"src", "shed.cad.zem"}, {"code", "cube(1)"}},
           own.substr(0, own.size() - 1));
  EXPECT_EQ(fromOwnPage.status, 200) << fromOwnPage.body;
}

TEST_F(CadItemTest, OutsideTheEditorModeTheItemPlacesAndAsksNothing) {
  Write("house.cad.zem");
  Write("house.cad.bmax");
  // Both files exist, so the mode is the one thing that can explain the refusal.
  Use<host::GameMode>().SetMode(host::GameMode::kGame);
  EXPECT_FALSE(item_->TryCreate(StackOf("house.cad.zem"), pos_));
  item_->OnClickInHand(StackOf("house.cad.zem"));
  EXPECT_TRUE(Models().empty());
  EXPECT_FALSE(host::FindPage(host::OpenFileDialog::kPageName));
}

TEST_F(CadItemTest, ZAndYUndoAndRedoThroughTheHostsHistory) {
  auto task = std::make_shared<zazovu::EditCadTask>(StackOf("house.cad.zem"));
  task->Run();
  // The step is recorded in the host's own history and not by the task, so the keys below must
  // reach that same history.
  ASSERT_TRUE(Use<host::UndoManager>().Apply({{pos_, {host::block_id::kStone, 0}}}));
  gui::KeyEvent undo{.key = gui::Key::Z};
  task->KeyPressEvent(undo);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(pos_), 0);
  gui::KeyEvent redo{.key = gui::Key::Y};
  task->KeyPressEvent(redo);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(pos_), host::block_id::kStone);
  // Other keys reach the scene's own handling: a digit takes another slot of the item bar.
  gui::KeyEvent digit{.key = gui::Key::Digit3};
  task->KeyPressEvent(digit);
  // Slots count from 0, so the digit 3 selects index 2.
  EXPECT_EQ(Use<host::Inventory>().handIndex, 2U);
  task->SetFinished();
}

TEST_F(CadItemTest, PlacingAndRemovingAWholeModelAreUndoneInTurnWithTheBlocks) {
  Write("house.cad.zem");
  Write("house.cad.bmax");
  auto task = std::make_shared<zazovu::EditCadTask>(StackOf("house.cad.zem"));
  task->Run();
  const auto press = [&](gui::Key key) {
    gui::KeyEvent event{.key = key};
    task->KeyPressEvent(event);
  };
  ASSERT_TRUE(item_->TryCreate(StackOf("house.cad.zem"), pos_));
  const host::BlockPos stone = pos_ + host::BlockPos{3, 0, 0};
  // A second step after the model's, three cells along x and so outside the model. Undo has to
  // take the two back in reverse order, whichever kind they are.
  ASSERT_TRUE(Use<host::UndoManager>().Apply({{stone, {host::block_id::kStone, 0}}}));
  const auto placed = Models();
  ASSERT_EQ(placed.size(), 1U);

  press(gui::Key::Z);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(stone), 0);
  EXPECT_EQ(Models().size(), 1U);
  press(gui::Key::Z);
  EXPECT_TRUE(Models().empty());
  press(gui::Key::Y);
  ASSERT_EQ(Models().size(), 1U);
  // Redo brings back the very same entity and not a copy, so pointers to it remain valid.
  EXPECT_EQ(Models()[0], placed[0]);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(stone), 0);

  // A model that is removed comes back with its scale.
  placed[0]->SetAttribute(host::EntityBlockModel::kScale, 2);
  // Removal through TryDestroyBlock becomes the newest step. The stone undone earlier was still
  // waiting to be redone, yet the last Y repeats this removal and not the stone.
  ASSERT_TRUE(host::EditContext::TryDestroyBlock(host::PickResult{.entity = placed[0]}));
  EXPECT_TRUE(Models().empty());
  press(gui::Key::Z);
  ASSERT_EQ(Models().size(), 1U);
  EXPECT_EQ(Models()[0]->GetAttribute(host::EntityBlockModel::kScale).ToNumber(), 2);
  press(gui::Key::Y);
  EXPECT_TRUE(Models().empty());
  task->SetFinished();
}

TEST_F(CadItemTest, CodeBlocksAreColouredByTheHighByteOfTheirData) {
  const host::BlockType* code = Use<host::BlockTypes>().Get(host::block_id::kCodeBlock);
  ASSERT_TRUE(code);
  // Data 0 keeps the type's own colour. 0x0834 and 0x0800 share the high byte 0x08, so the low
  // byte 0x34 makes no difference.
  EXPECT_EQ(code->GetBlockColorByData(0), code->look.colour);
  EXPECT_NE(code->GetBlockColorByData(0x0800), code->look.colour);
  EXPECT_EQ(code->GetBlockColorByData(0x0834), code->GetBlockColorByData(0x0800));
}

}  // namespace
}  // namespace tovimar::test
