/*
 * Plays the host through its screen: clicks, key chords and typed commands go in, and blocks,
 * entities, notices and drawn pixels are checked. The fixture opens a new world, and its helpers
 * turn block positions into screen points through the current camera, so input takes the path from
 * the screen to the world that a player's does. Frames and time advance only when a test asks, by
 * RunFrames, Advance or Settle, which is why many steps are followed by one of these before the
 * result is read. Other tests work a HUD, a picture or an entity directly, where exact pixels or
 * positions matter.
 */
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/script/Table.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockPages.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeGlobals.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/items/GameTask.h"
#include "host/items/Inventory.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/view/EditContext.h"
#include "host/view/GraphicsSettings.h"
#include "host/view/Hud.h"
#include "host/view/WorldPicture.h"
#include "host/world/Game.h"
#include "host/world/WorldLoadingPage.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::host {
namespace {

using GameLogic::RunCommand;
using gui::Key;
using gui::MouseButton;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// The player starts at (19200, 5, 19200) and looks along +x.
constexpr BlockPos kGround{19203, 4, 19202};
// The cell on top of kGround, which a right click on that block's top fills. It lies level with
// the player's feet.
constexpr BlockPos kAbove{19203, 5, 19202};

// Gives each test a 640 by 360 screen and a new world with one frame run. The points that its
// helpers work out hold only for the camera as it stands, so they have to be asked for again once
// the player has moved or turned.
class PlayTest : public test::HostTest {
 protected:
  void SetUp() override {
    StartHost<>();
    Screen().Resize({640, 360});
    folder_ = EnterNewWorld();
    RunFrames(1);
  }

  static gui::Screen& Screen() { return Use<gui::Screen>(); }
  static BlockEngine& Blocks() { return Use<BlockEngine>(); }
  static EntityPlayer& Player() { return *Use<EntityManager>().GetPlayer(); }

  // Projects for the size that SetUp gives the screen; the two have to agree. The place must be
  // one that the camera can project, since the result is unwrapped with value().
  static gui::Point OnScreen(const math::Vec3& place) {
    const auto point = Use<CameraController>().GetCamera().Project(place, {640, 360}).value();
    return {point.x, point.y};
  }
  // One unit above the bottom is the block's top face, so a right click there builds in the cell
  // above: for kGround that is kAbove.
  static gui::Point TopOf(BlockPos pos) { return OnScreen(BottomOf(pos) + math::kAxisY); }

  // The modifier goes down before the click and is released with everything else after it, so that
  // it cannot colour the next click.
  static void Click(BlockPos pos, MouseButton button, Key modifier = Key::Unknown) {
    if (modifier != Key::Unknown) Screen().PressKey(modifier);
    Screen().Click(TopOf(pos), button);
    Screen().ReleaseAll();
  }
  static void Strike(std::string_view chord) {
    Screen().Strike(gui::KeyChord::Parse(chord).value());
  }
  // The two frames after the release mean that a test reads the state with the key up, not the
  // last frame of holding it.
  void Hold(Key key, int frames) {
    Screen().PressKey(key);
    RunFrames(frames);
    Screen().ReleaseKey(key);
    RunFrames(2);
  }

  /// Puts a code block at kAbove with a lever on it, and switches that on.
  static void RunCode(const std::string& code) {
    // The program has to be in place before the lever is activated. The lever is set anew on each
    // call, so that activating it switches it on even where an earlier call left one.
    Blocks().SetBlock(kAbove, {block_id::kCodeBlock}, 0, BlockEntity::NodeWith(code));
    Blocks().SetBlock(kLever, {block_id::kLever});
    Blocks().ActivateBlock(kLever);
  }
  static constexpr BlockPos kLever{19203, 6, 19202};

  std::filesystem::path folder_;
  // Holds the filters, listeners and modules that a test registers for as long as the fixture
  // lives.
  Lifetime kept_;
};

TEST_F(PlayTest, ClicksBuildAndRemoveAndEachCanBeUndone) {
  std::vector<std::string> counted;
  kept_.Keep(Use<Filters>().AddFilter(
      "user_event_stat", [&](Args arguments) { counted.push_back(arguments[1].TextOr()); }));
  const Block yellow{block_id::kColorBlock, 0xFD2};
  Strike("3");
  Click(kGround, MouseButton::Right);
  EXPECT_EQ(Blocks().GetBlock(kAbove), yellow);
  // Half a unit from the centre towards -x is the middle of the face turned to the player, who
  // looks along +x.
  const gui::Point side = OnScreen(CenterOf(kAbove) - math::kAxisX * 0.5);
  const gui::Color drawn = Screen().Frame().At(static_cast<int>(side.x), static_cast<int>(side.y));
  // Much red and little blue is enough to tell yellow; the bounds leave room for the shading of
  // the face.
  EXPECT_TRUE(drawn.r > 170 && drawn.b < 90) << drawn;

  Strike("1");
  // Key 1 has just put the first slot in the hand, so the block picked with Alt lands in slots[0].
  // Picking changes no block and is not counted below.
  Click(kAbove, MouseButton::Left, Key::LeftAlt);
  EXPECT_EQ(Use<Inventory>().slots[0].blockData, yellow.data);
  Click(kAbove, MouseButton::Left);
  EXPECT_EQ(Blocks().GetBlockId(kAbove), 0);
  EXPECT_THAT(counted, ElementsAre("create:10", "destroy:10"));

  // The history holds the building and then the removal. The first undo brings the block back
  // (10), the second takes back its building (0), and the redo builds it again (10).
  for (const auto& [chord, id] : {std::pair{"ctrl+z", 10}, {"ctrl+z", 0}, {"ctrl+y", 10}}) {
    Strike(chord);
    EXPECT_EQ(Blocks().GetBlockId(kAbove), id) << chord;
  }
}

TEST_F(PlayTest, NothingIsBuiltInThePlayerInPlayModeOrByADrag) {
  // The top of this block is where the player stands, so the block would have to go into the
  // player's own cell.
  Click({19200, 4, 19200}, MouseButton::Right);

  Screen().MoveMouse(TopOf(kGround));
  Screen().PressMouse(MouseButton::Right);
  // The 40 px between press and release make this a drag, which turns the camera and must not also
  // count as a click on release.
  Screen().MoveMouse(TopOf(kGround) + gui::Point{40, 0});
  Screen().ReleaseMouse(MouseButton::Right);
  EXPECT_LT(Use<CameraController>().GetYaw(), -0.1);

  ASSERT_TRUE(RunCommand("/mode game"));
  Click(kGround, MouseButton::Right);
  Click(kGround, MouseButton::Left);
  // One check covers the attempts above: the click under the player, the drag, and both clicks in
  // play mode.
  EXPECT_FALSE(Blocks().IsModified());
}

TEST_F(PlayTest, ControlClicksSelectTheBoxBetweenThem) {
  // The bracket gives how far the box reaches beyond its first block, so (2 0 1) fills 3 x 1 x 2 =
  // 6 blocks. Clearing one leaves the 5 that the selection must count, since empty cells are not
  // selected.
  ASSERT_TRUE(RunCommand("/setblock 19203 5 19202 (2 0 1) 10"));
  ASSERT_TRUE(RunCommand("/setblock 19204 5 19202 0"));
  Click(kAbove, MouseButton::Left, Key::LeftControl);
  Click({19205, 5, 19203}, MouseButton::Left, Key::LeftControl);
  EXPECT_EQ(Use<SelectionManager>().GetSelectedBlocks().size(), 5U);

  Strike("delete");
  EXPECT_EQ(Blocks().GetBlockId({19204, 5, 19203}), 0);
  // The whole deletion is one step, so a single undo brings the block back.
  Strike("ctrl+z");
  EXPECT_EQ(Blocks().GetBlockId({19204, 5, 19203}), 10);
}

TEST_F(PlayTest, TheSelectionIsCopiedPastedBesideThePointerUndoneAndLetGo) {
  const BlockPos red{19206, 5, 19204};
  // Placed diagonally, so that the box between the two has four cells of which two are empty. The
  // paste must keep this offset and leave the empty cells alone.
  const BlockPos sign = red + BlockPos{0, 1, 1};
  ASSERT_TRUE(Blocks().SetBlock(red, {block_id::kColorBlock, 0xF00}));
  ASSERT_TRUE(Blocks().SetBlock(sign, {block_id::kCodeBlock}, 0, BlockEntity::NodeWith("say")));
  SelectionManager& selection = Use<SelectionManager>();
  ASSERT_TRUE(selection.SelectBox(red, sign));
  Strike("ctrl+c");
  EXPECT_EQ(selection.CountSelected(), 2U);

  // Its lowest corner goes where a right click would place a block: on top of the ground.
  Screen().MoveMouse(TopOf(kGround));
  Strike("ctrl+v");
  const BlockPos pastedSign = kAbove + BlockPos{0, 1, 1};
  EXPECT_EQ(Blocks().GetBlock(kAbove), (Block{block_id::kColorBlock, 0xF00}));
  ASSERT_TRUE(Blocks().GetBlockEntity(pastedSign));
  EXPECT_EQ(Blocks().GetBlockEntity(pastedSign)->GetCommand(), "say");
  EXPECT_EQ(Blocks().GetBlockId(kAbove + BlockPos{0, 0, 1}), 0);
  // After a paste the selection is the pasted blocks, no longer the ones copied.
  EXPECT_THAT(selection.GetGroups().at(SelectionManager::kSelection),
              ElementsAre(kAbove, pastedSign));

  // Again elsewhere; each paste is one step of its own.
  const BlockPos ahead{19204, 4, 19200};
  Screen().MoveMouse(TopOf(ahead));
  Strike("ctrl+v");
  EXPECT_EQ(Blocks().GetBlockId(ahead + BlockPos{0, 1, 0}), block_id::kColorBlock);
  // This takes back the second paste alone; the first, with its code block, stands until the next
  // undo. The blocks copied from remain throughout.
  Strike("ctrl+z");
  EXPECT_EQ(Blocks().GetBlockId(ahead + BlockPos{0, 1, 0}), 0);
  EXPECT_EQ(Blocks().GetBlockId(pastedSign), block_id::kCodeBlock);
  Strike("ctrl+z");
  EXPECT_EQ(Blocks().GetBlockId(kAbove), 0);
  EXPECT_EQ(Blocks().GetBlockId(pastedSign), 0);
  EXPECT_EQ(Blocks().GetBlockId(red), block_id::kColorBlock);

  // With nothing under the pointer there is nowhere to put it.
  Screen().MoveMouse({320, 5});
  // The first paste has been undone, so kAbove is empty and would show a paste that went to the
  // old place.
  Strike("ctrl+v");
  EXPECT_EQ(Blocks().GetBlockId(kAbove), 0);

  Strike("ctrl+d");
  EXPECT_EQ(selection.CountSelected(), 0U);

  // A selection too large to be one is not copied; the copy made before stays.
  for (const BlockPos far : {BlockPos{100, 5, 100}, BlockPos{29000, 5, 29000}}) {
    // The two blocks lie 28900 apart along x and z, so few blocks are selected but the box around
    // them is huge.
    ASSERT_TRUE(Blocks().SetBlock(far, {block_id::kColorBlock}));
    selection.SelectBlock(far);
  }
  Strike("ctrl+c");
  EXPECT_THAT(notices_, ElementsAre("范围太大"));

  // Play mode neither pastes nor lets go.
  ASSERT_TRUE(RunCommand("/mode game"));
  Screen().MoveMouse(TopOf(kGround));
  Strike("ctrl+v");
  Strike("ctrl+d");
  EXPECT_EQ(Blocks().GetBlockId(kAbove), 0);
  // These are the two far blocks, still selected because the key did nothing in play mode.
  EXPECT_EQ(selection.CountSelected(), 2U);
  ASSERT_TRUE(RunCommand("/mode edit"));
  Screen().MoveMouse(TopOf(kGround));
  Strike("ctrl+v");
  // The red block can only come from the first copy, which shows that the refused one did not
  // replace it.
  EXPECT_EQ(Blocks().GetBlock(kAbove), (Block{block_id::kColorBlock, 0xF00}));
}

// A paste over blocks already there replaces them as one change, which brings them back whole,
// with their programs. The copy's block entity is its own, and the copy stays in its world.
// A window whose shade covers the screen, or that covers it itself, takes the edit mode's keys:
// nothing that they would do to the blocks or the selection happens behind it. A window that
// leaves the world in sight or lets the mouse through to it, or a shade that is hidden, leaves
// them to the world.
TEST_F(PlayTest, TheEditKeysChangeNothingBehindAWindowThatHidesTheWorld) {
  // Runs each key under each kind of cover. The setup leaves something for the key to do, so that
  // an unchanged world means the key was held back and not that it had no work.
  const BlockPos red{19206, 5, 19204};
  const Block kRed{block_id::kColorBlock, 0xF00};
  SelectionManager& selection = Use<SelectionManager>();
  UndoManager& undo = Use<UndoManager>();
  const auto select = [&] {
    ASSERT_TRUE(Blocks().SetBlock(red, kRed));
    selection.SelectBlock(red);
  };
  const auto placeAbove = [&] { ASSERT_TRUE(undo.Apply({{kAbove, kRed}})); };
  const auto pointAtGround = [&] { Screen().MoveMouse(TopOf(kGround)); };
  // One key with the state that it needs beforehand and the test of its effect. The key text also
  // names the case in a failure.
  struct Case {
    const char* key;
    std::function<void()> before;
    /// Whether the key did its work.
    std::function<bool()> acted;
  };
  const std::vector<Case> cases = {
      {"ctrl+v",
       [&] {
         select();
         // Called directly instead of by Ctrl+C, because the cover is already up and would hold
         // that key back too. The undo before the redo case is called directly for the same
         // reason.
         ASSERT_TRUE(selection.CopySelection());
         pointAtGround();
       },
       [&] { return Blocks().GetBlock(kAbove) == kRed; }},
      {"delete", select, [&] { return Blocks().GetBlockId(red) == 0; }},
      {"ctrl+z", placeAbove, [&] { return Blocks().GetBlockId(kAbove) == 0; }},
      {"ctrl+y",
       [&] {
         placeAbove();
         ASSERT_TRUE(undo.Undo());
       },
       [&] { return Blocks().GetBlock(kAbove) == kRed; }},
      {"ctrl+c", select, [&] { return selection.HasCopy(); }},
      {"ctrl+d", select, [&] { return selection.CountSelected() == 0; }},
      {"esc", select, [&] { return selection.CountSelected() == 0; }},
      // The delete key of a touch screen's panel reaches the selection without a key.
      {"the panel's delete", select, [&] { return Blocks().GetBlockId(red) == 0; }},
  };
  const auto strike = [](std::string_view key) {
    // This name is not a key chord and could not be parsed, so the panel's action is called
    // directly.
    if (key == "the panel's delete") return void(SelectBlocks::DeleteSelection());
    Strike(key);
  };

  // One kind of window over the world. The last field is the expected answer; the others are
  // applied to the window before the keys are struck.
  struct Cover {
    const char* what;
    gui::Rect rect;
    bool shades = false;
    bool clickThrough = false;
    bool shown = true;
    bool hidesTheWorld = false;
  };
  // Far smaller than the screen, so that only a shade can make such a window hide the world.
  const gui::Rect corner{0, 0, 100, 40};
  const gui::Rect whole{0, 0, 640, 360};
  int worlds = 0;
  for (const Cover& cover :
       {Cover{"a panel", corner}, Cover{"a shade", corner, true, false, true, true},
        Cover{"a hidden shade", corner, true, false, false},
        Cover{"a window as large as the screen", whole, false, false, true, true},
        Cover{"a layer that lets the mouse through", whole, false, true}}) {
    const auto window = Screen().Root().Add<gui::Container>("window");
    window->Place(cover.rect);
    window->SetTakesPressesBeyond(cover.shades);
    window->SetClickThrough(cover.clickThrough);
    window->SetVisible(cover.shown);
    for (const Case& each : cases) {
      // A fresh world for each pair of key and cover keeps blocks and undo steps of one case out
      // of the next. Five covers by eight keys give the names keys-1 to keys-40.
      EnterNewWorld(fmt::format("keys-{}", ++worlds));
      RunFrames(1);
      each.before();
      strike(each.key);
      EXPECT_EQ(each.acted(), !cover.hidesTheWorld) << each.key << " under " << cover.what;
    }
    // Removed before the next cover is added; otherwise a shade would go on hiding the world from
    // the keys meant to work.
    window->Remove();
  }
}

TEST_F(PlayTest, APasteOverBlocksIsTakenBackWholeAndItsCopyStaysInItsWorld) {
  const BlockPos source{19206, 5, 19204};
  const BlockPos at{19203, 5, 19200};
  const BlockPos up{0, 1, 0};
  ASSERT_TRUE(Blocks().SetBlock(source, {block_id::kCodeBlock}, 0, BlockEntity::NodeWith("new")));
  ASSERT_TRUE(Blocks().SetBlock(source + up, {block_id::kColorBlock, 0x0F0}));
  // The two blocks to be pasted over carry programs of their own, so that the undo has block
  // entities to restore and not just block ids.
  ASSERT_TRUE(Blocks().SetBlock(at, {block_id::kCodeBlock}, 0, BlockEntity::NodeWith("old")));
  ASSERT_TRUE(Blocks().SetBlock(at + up, {block_id::kCodeBlock}, 0, BlockEntity::NodeWith("up")));
  SelectionManager& selection = Use<SelectionManager>();
  ASSERT_TRUE(selection.SelectBox(source, source + up));
  Strike("ctrl+c");
  // PlaceCopy only works out the changes; Apply makes them, as a single step that one undo takes
  // back.
  ASSERT_TRUE(Use<UndoManager>().Apply(selection.PlaceCopy(at)));
  EXPECT_EQ(Blocks().GetBlockEntity(at)->GetCommand(), "new");
  EXPECT_EQ(Blocks().GetBlock(at + up), (Block{block_id::kColorBlock, 0x0F0}));
  // Edits the pasted program to show that the source does not share it.
  Blocks().GetBlockEntity(at)->SetCommand("changed");
  EXPECT_EQ(Blocks().GetBlockEntity(source)->GetCommand(), "new");

  Strike("ctrl+z");
  for (const auto& [pos, command] : {std::pair{at, "old"}, {at + up, "up"}}) {
    ASSERT_TRUE(Blocks().GetBlockEntity(pos));
    EXPECT_EQ(Blocks().GetBlockEntity(pos)->GetCommand(), command);
  }

  // The selection manager outlives the change of world, but the copy it held does not.
  EnterNewWorld("other");
  RunFrames(1);
  EXPECT_FALSE(selection.HasCopy());
  Screen().MoveMouse(TopOf(kGround));
  Strike("ctrl+v");
  EXPECT_EQ(Blocks().GetBlockId(kAbove), 0);
}

TEST_F(PlayTest, ThePlayerClimbsStepsStopsAtWallsFliesAndFalls) {
  // Lays a step one block high from x 19203 on. The next command stands a wall two blocks high on
  // it at x 19208.
  ASSERT_TRUE(RunCommand("/setblock 19203 5 19198 (9 0 4) 10"));
  ASSERT_TRUE(RunCommand("/setblock 19208 6 19198 (0 1 4) 10"));
  Hold(Key::W, 90);
  // The walk climbs the step to y 6 and ends 0.3 short of the wall's face at 19208.
  EXPECT_THAT(Player().GetPosition().x, DoubleNear(19207.7, 1e-3));
  EXPECT_THAT(Player().GetPosition().y, DoubleNear(6, 1e-3));

  Strike("f");
  Hold(Key::Space, 30);
  EXPECT_GT(Player().GetPosition().y, 14);
  // F switches flying off again, and the player drops back on to the step at y 6.
  Strike("f");
  RunFrames(60);
  EXPECT_EQ(Player().GetBlockPos().y, 6);

  // With both permissions off, neither F nor Space may lift the player from the ground.
  Use<PlayerController>().canJump = Use<PlayerController>().canJumpInAir = false;
  Strike("f");
  Hold(Key::Space, 3);
  EXPECT_TRUE(Player().IsOnGround());

  // Clears the player's column from y 0 up to 5. With nothing left to land on, the player falls
  // out of the world and is put back at the start.
  ASSERT_TRUE(RunCommand("/setblock ~ 0 ~ (0 5 0) 0"));
  RunFrames(120);
  EXPECT_EQ(Player().GetBlockPos(), (BlockPos{19200, 5, 19200}));
}

TEST_F(PlayTest, ADisplacementMovesThePlayerUpToTheBlocksAndThePeersAreNotOurs) {
  ASSERT_TRUE(RunCommand("/setblock 19203 5 19198 (0 3 4) 10"));
  const math::Vec3 start = Player().GetPosition();
  // Ten blocks are asked for, but the wall at x 19203 ends the movement in the cell before it.
  Player().MoveEntityByDisplacement({10, 0, 0});
  EXPECT_GT(Player().GetPosition().x, 19202.5);
  EXPECT_LT(Player().GetPosition().x, 19203);
  Player().MoveEntityByDisplacement({0, 3, 0.5});
  EXPECT_EQ(Player().GetPosition().y, start.y + 3);
  EXPECT_EQ(Player().GetPosition().z, start.z + 0.5);
  // One broken number discards the displacement as a whole: the 1 along y is not applied either.
  Player().MoveEntityByDisplacement({NAN, 1, 0});
  EXPECT_EQ(Player().GetPosition().y, start.y + 3) << "a broken displacement moves nothing";

  EXPECT_FALSE(Player().IsControlledExternally());
  EXPECT_TRUE(EntityPlayerMPOther("bob", 7).IsControlledExternally());
  Use<GameMode>().SetMode(GameMode::kEditor);
  EXPECT_EQ(GameLogic::GetGameMode(), "edit");
  Use<GameMode>().SetMode(GameMode::kGame);
  EXPECT_EQ(GameLogic::GetGameMode(), "game");
}

TEST_F(PlayTest, TheScreenIsRedrawnOnlyWhenSomethingShowsDifferently) {
  // Draws whatever is still pending, so that the thirty idle frames begin with a screen that is up
  // to date.
  Screen().Frame();
  RunFrames(30);
  EXPECT_FALSE(Screen().IsDirty());

  const auto other = std::make_shared<EntityPlayerMPOther>("bob", 7);
  other->SetBlockPos(kAbove);
  // The order matters: the head-on display needs the player attached by the first change, and the
  // selection needs the block set by the one before it.
  const std::function<void()> changes[] = {[&] { other->Attach(); },
                                           [&] {
                                             other->SetHeadOnDisplay({{"Bob"}, {"<school>"}});
                                           },
                                           [] { RunCommand("/setblock 19204 5 19199 10"); },
                                           [] { RunCommand("/select 19204 5 19199"); },
                                           [] { RunCommand("/avatar girl01"); }};
  for (const auto& change : changes) {
    // Copied, because the frame is compared with a later one.
    const gui::Image before = Screen().Frame();
    change();
    RunFrames(1);
    EXPECT_TRUE(Screen().Frame() != before) << &change - changes;
  }
}

TEST_F(PlayTest, AHeadOnLineStandsOutFromItsPanelWhateverItsColour) {
  for (const gui::Color colour : {gui::Color::Rgb(0xff0000), gui::Color::Rgb(0xb1b1b1)}) {
    Hud hud{.size = {200, 100}};
    hud.labels.push_back({.anchor = {100, 80}, .lines = {{"■■■", colour, 14}}});
    gui::Image image(200, 100, gui::Color::Rgb(0x5fa83c));
    gui::Painter painter(image);
    hud.Paint(painter);
    // Just inside the panel's left end, beside the text.
    const gui::Color panel = image.At(83, 68);
    // Weighs the channels as the eye does. Red comes to 76.5, so its panel must lie above 136.5 or
    // below 16.5; the grey comes to 177, so its panel must lie below 117 or above 237.
    const auto brightness = [](gui::Color c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; };
    EXPECT_GT(std::abs(brightness(panel) - brightness(colour)), 60) << int{colour.r};
  }
}

TEST_F(PlayTest, AHeadOnLineWithALeftEdgeBeginsThereAndItsBadgeBeforeIt) {
  const gui::Color ground = gui::Color::Rgb(0x5fa83c);
  Hud hud{.size = {300, 100}};
  hud.labels.push_back(
      {.anchor = {150, 90}, .lines = {{.text = "ann", .badge = "老师", .left = -40.0}}});
  gui::Image image(300, 100, ground);
  gui::Painter painter(image);
  hud.Paint(painter);
  // Looks along the single row y = 80, from the first column up to but not including the last. The
  // left edge is expected at 150 - 40 = 110.
  const auto painted = [&](int from, int to) {
    for (int x = from; x < to; ++x) {
      if (image.At(x, 80) != ground) return true;
    }
    return false;
  };
  // The panel starts 40 px left of the middle and does not reach it by much; the badge ends 2 px
  // before the panel.
  EXPECT_TRUE(painted(110, 114));
  EXPECT_FALSE(painted(108, 110));
  EXPECT_TRUE(painted(80, 108));
  EXPECT_FALSE(painted(160, 300));
}

TEST_F(PlayTest, AnEmptyHeadOnRowKeepsItsPlaceButShowsNoPanel) {
  const gui::Color ground = gui::Color::Rgb(0x5fa83c);
  const auto paint = [&](std::vector<HeadOnLine> lines) {
    Hud hud{.size = {200, 100}};
    hud.labels.push_back({.anchor = {100, 90}, .lines = std::move(lines)});
    gui::Image image(200, 100, ground);
    gui::Painter painter(image);
    hud.Paint(painter);
    return image;
  };
  const gui::Image alone = paint({{"ann", gui::Color::Rgb(0xffffff), 14}});
  // Lines stack upwards from the anchor with the last one lowest, so an empty second row lifts the
  // name by that row's height.
  const gui::Image above = paint({{"ann", gui::Color::Rgb(0xffffff), 14}, {"", {}, 12}});
  // The columns 84 to 100 reach from the left part of the name's panel to its middle, at x 100.
  const auto panelled = [&](const gui::Image& image, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = 84; x <= 100; ++x) {
        if (image.At(x, y) != ground) return true;
      }
    }
    return false;
  };
  // The name's panel stands on the anchor alone, and above the empty row's place otherwise.
  EXPECT_TRUE(panelled(alone, 75, 90));
  EXPECT_FALSE(panelled(above, 75, 90));
  EXPECT_TRUE(panelled(above, 40, 70));
}

TEST_F(PlayTest, AHeadOnDisplayStandsAsFarOverTheHeadAsItsModLiftsIt) {
  const auto other = std::make_shared<EntityPlayerMPOther>("bob", 7);
  other->Attach();
  other->SetPositionAndRotation(BottomOf(kAbove) + math::kAxisX * 2.0, 0, 0);
  // Finds the label by its last line, which is "bob" both for the plain name and for the display
  // set below. A label that is missing fails the test but still returns a point, so that the end
  // iterator is not read.
  const auto anchor = [] {
    const gui::Size size = Screen().GetSize();
    const Hud hud =
        Hud::Capture(Use<CameraController>().GetCamera(),
                     {static_cast<int>(size.width), static_cast<int>(size.height)}, false);
    const auto label = std::ranges::find_if(hud.labels, [](const Hud::Label& shown) {
      return !shown.lines.empty() && shown.lines.back().text == "bob";
    });
    EXPECT_NE(label, hud.labels.end());
    return label == hud.labels.end() ? gui::Point{} : label->anchor;
  };
  const gui::Point named = anchor();
  other->SetHeadOnDisplay({{"bob"}}, 35);
  // Screen y grows downwards, so a lift of 35 takes 35 from it. Setting the display without a lift
  // returns the label to the place of the plain name.
  EXPECT_EQ(anchor(), (named - gui::Point{0, 35}));
  other->SetHeadOnDisplay({{"bob"}});
  EXPECT_EQ(anchor(), named);
}

TEST_F(PlayTest, TheStatusStandsLeftOfAPanelThatRunsDownTheRightEdge) {
  const auto status = [] {
    const gui::Size size = Screen().GetSize();
    return Hud::Capture(Use<CameraController>().GetCamera(),
                        {static_cast<int>(size.width), static_cast<int>(size.height)}, false)
        .statusRight;
  };
  const double free = status();
  EXPECT_GT(free, 600);
  // A strip down the right edge, and a window beside it that reaches the corner too.
  const auto strip = Screen().Root().Add<gui::Container>("strip");
  // Covers x 610 to 640 down to the bottom at 100 + 260 = 360, so the status has to end left of
  // 610.
  strip->Place(gui::Anchor::LeftTop, {610, 100, 30, 260});
  EXPECT_LT(status(), 610);
  const auto beside = Screen().Root().Add<gui::Container>("beside");
  // Covers x 560 to 605 and also reaches the bottom, so the status must pass both windows and not
  // just the one at the edge.
  beside->Place(gui::Anchor::LeftTop, {560, 300, 45, 60});
  EXPECT_LT(status(), 560);
  // Once they are hidden, and under a window over the whole screen, it keeps its place.
  strip->SetVisible(false);
  beside->SetVisible(false);
  const auto whole = Screen().Root().Add<gui::Container>("whole");
  whole->Place(gui::Anchor::Fill, {});
  EXPECT_EQ(status(), free);
}

TEST_F(PlayTest, AnotherPlayerGlidesAndTakesClicks) {
  // A peer that uses up the click: it destroys itself and returns true, so the click must not go
  // on to the blocks behind.
  struct Other : EntityPlayerMPOther {
    using EntityPlayerMPOther::EntityPlayerMPOther;
    bool OnClick(MouseButton) override {
      Destroy();
      return true;
    }
  };
  const auto other = std::make_shared<Other>("bob", 7);
  other->Attach();
  other->SetPositionAndRotation(BottomOf(kAbove) + math::kAxisX * 4.0, 3, 0);
  // Spreads the move over 4 frames. After 2 of them the peer is halfway, 2 blocks from its goal.
  other->SetPositionAndRotation2(BottomOf(kAbove), -3, 0, 4);
  RunFrames(2);
  EXPECT_EQ(other->GetPosition(), BottomOf(kAbove) + math::kAxisX * 2.0);
  // From 3 to -3 the short way leads across pi: 2 pi - 6 is about 0.283, and half of that added to
  // 3 gives pi. Turning the long way would pass through 0.
  EXPECT_THAT(other->GetPose().facing, DoubleNear(math::kPi, 1e-9));
  RunFrames(2);
  EXPECT_EQ(other->GetSmoothFrames(), 0);
  // A broken position or facing is dropped, and the peer stays where the last good one put it.
  other->SetPositionAndRotation2({NAN, 0, 0}, INFINITY, 0, 1);
  RunFrames(1);
  EXPECT_EQ(other->GetPosition(), BottomOf(kAbove));

  Click(kAbove, MouseButton::Left);
  EXPECT_FALSE(other->IsAttached());
  EXPECT_FALSE(Blocks().IsModified());
}

TEST_F(PlayTest, TheFarPlaneSettingSetsHowFarTheWorldIsDrawn) {
  const auto other = std::make_shared<EntityPlayerMPOther>("bob", 7);
  other->Attach();
  const scene::Camera camera = Use<CameraController>().GetCamera();
  // 116 blocks ahead lies beyond the usual drawing distance but within the 120 set below, so this
  // one figure tells the two apart.
  other->SetPositionAndRotation(camera.eye + math::kAxisX * 116.0, 0, 0);
  const WorldPicture picture;
  const auto shot = [&] { return picture.Compose(camera, {64, 36}); };
  const std::size_t near = shot().figures.size();

  auto& settings = Use<GraphicsSettings>();
  settings.Set("camera", "FarPlane", 120);
  EXPECT_EQ(shot().viewDistance, 120);
  EXPECT_EQ(shot().figures.size(), near + 1);
  // One from a damaged configuration file stays within what a frame can walk.
  settings.Set("camera", "FarPlane", 1e12);
  EXPECT_EQ(shot().viewDistance, 420);
  // Text is no distance; the count of figures is then the one from before the setting was touched.
  settings.Set("camera", "FarPlane", "far");
  EXPECT_EQ(shot().figures.size(), near);
}

TEST_F(PlayTest, AClientPlayerTakesOverAndReportsOnlyWhatChanged) {
  // Records each report instead of sending it. Fetching the watched changes also clears them, so a
  // report holds only what changed since the one before.
  struct Client : EntityPlayerMPClient {
    using EntityPlayerMPClient::EntityPlayerMPClient;
    void SendMotionUpdates() override {
      const auto changed = GetDataWatcher().UnwatchAndReturnAllWatched();
      sent.push_back(DataWatcher::WriteObjectsInListToData(changed));
    }
    List sent;
  };
  const auto before = Use<EntityManager>().GetPlayer();
  const auto client = std::make_shared<Client>("ann", 3);
  Use<EntityManager>().SetMainPlayer(client);
  EXPECT_FALSE(before->IsAttached());
  RunFrames(2);
  ASSERT_TRUE(RunCommand("/avatar girl01"));
  RunFrames(1);

  // One report for each of the three frames run. The second is empty because nothing changed, and
  // the third holds the new avatar alone.
  ASSERT_EQ(client->sent.size(), 3U);
  EXPECT_THAT(client->sent[1].Items(), IsEmpty());
  EXPECT_THAT(DataWatcher::ReadWatchebleObjects(client->sent[2]),
              ElementsAre(WatchedObject{EntityPlayer::kDataMainAsset,
                                        "character/CC/02human/paperman/girl01.x"}));
  // Entries that cannot be read are skipped one by one: an id that nobody watches, something that
  // is not a list, and an id without a value.
  EXPECT_THAT(DataWatcher::ReadWatchebleObjects(List{List{999, 1}, "x", List{-1}}), IsEmpty());

  client->RefreshSkin();
  RunFrames(1);
  EXPECT_THAT(client->sent.back().Items(), IsEmpty()) << "no skin to send again";
  client->SetSkin("skin/blue.png");
  RunFrames(1);
  // The skin went out with the frame before and has not changed since; refreshing marks it to be
  // sent once more.
  client->RefreshSkin();
  RunFrames(1);
  EXPECT_THAT(DataWatcher::ReadWatchebleObjects(client->sent.back()),
              ElementsAre(WatchedObject{EntityPlayer::kDataSkin, "skin/blue.png"}));
}

TEST_F(PlayTest, ContextsAndTasksTakeOverTheInput) {
  struct NoBuilding : EditContext {
    // Refuses the building of a block, which is enough to keep the right click below from changing
    // the world.
    bool OnCreateSingleBlock(BlockPos, int, const PickResult&) override { return false; }
  };
  Use<SceneContextManager>().Activate(std::make_shared<NoBuilding>());
  Click(kGround, MouseButton::Right);
  EXPECT_FALSE(Blocks().IsModified());

  const auto task = std::make_shared<GameTask>();
  task->LoadSceneContext();
  task->Run();
  task->GetSceneContext()->EnableAutoCamera(false);
  const math::Vec3 start = Player().GetPosition();
  Hold(Key::W, 5);
  Click(kGround, MouseButton::Left);
  // While the task runs, its context takes the input: neither the held W moves the player nor does
  // the click remove a block.
  EXPECT_EQ(Player().GetPosition(), start);
  EXPECT_FALSE(Blocks().IsModified());

  task->SetFinished();
  // Builds again, so once the task is finished neither its context nor the one that refused
  // building is in the way.
  Click(kGround, MouseButton::Right);
  EXPECT_EQ(Blocks().GetBlockId(kAbove), 10);
}

TEST_F(PlayTest, EditingABlockIsAnnouncedAndItsPacketUpdatesAPeersCopy) {
  List packets;
  // The packet is taken at the moment of the event, so each one keeps the text of that moment: the
  // first from opening the editor, the second from running the new code.
  kept_.Keep(Use<Events>().AddEventListener(kOnEditEntity, [&](const Value& event) {
    packets.push_back(event["entity"].AsObject<BlockEntity>()->GetDescriptionPacket());
  }));
  Strike("e");
  // The host's own chooser is a plain window: a mod's record alone shades what it covers.
  EXPECT_FALSE(FindPage(BuilderPage::kPageName)->Params().shade);
  FindPage(BuilderPage::kPageName)->Invoke("take", {block_id::kCodeBlock, 0});
  Click(kGround, MouseButton::Right);
  Click(kAbove, MouseButton::Right);
  const auto editor = FindPage(BlockEditorPage::kPageName);
  ASSERT_TRUE(editor);
  editor->SetValue("text", "tip('ran')");
  editor->Invoke("run");
  EXPECT_THAT(notices_, ElementsAre("ran"));

  ASSERT_EQ(packets.size(), 2U);
  const auto entity = Blocks().GetBlockEntity(kAbove);
  // Replays the packets on the same entity in place of a peer's copy: the first sets the command
  // back to empty, the second brings the text again.
  entity->OnUpdateFromPacket(packets[0]);
  EXPECT_EQ(entity->GetCommand(), "");
  entity->OnUpdateFromPacket(packets[1]);
  // The data here is not a packet's, so the command must stay as it was.
  entity->OnUpdateFromPacket(Record{{"data", true}});
  EXPECT_EQ(entity->GetCommand(), "tip('ran')");
}

TEST_F(PlayTest, ACodeBlockRunsWhileItsLeverIsOn) {
  RunCode(R"(
    registerStopEvent(function() tip("stopped") end)
    registerBroadcastEvent("greet", function(who) wait(1) tip("hello " .. who) end)
    registerKeyPressedEvent("j", function() broadcast("greet", "key") end)
    run(function() for i = 1, 100 do wait(2) tip("tick " .. i) end end)
    tip("started"))");
  // Sent at 0 s and answered after the 1 s wait, before "tick 1" at 2 s. The key struck at 2.5 s
  // is answered at 3.5 s, and the lever goes off at 3.6 s.
  ASSERT_TRUE(RunCommand("/sendevent greet all of you"));
  Advance(2500ms);
  Strike("j");
  Advance(1100ms);
  Blocks().ActivateBlock(kLever);
  // The listener went with the lever, so this gets no answer; nor does "tick 2", which was due at
  // 4 s, appear in the time that follows.
  ASSERT_TRUE(RunCommand("/sendevent greet nobody"));
  Advance(3s);
  EXPECT_THAT(notices_,
              ElementsAre("started", "hello all of you", "tick 1", "hello key", "stopped"));

  Blocks().ActivateBlock(kLever);
  ASSERT_TRUE(RunCommand("/save"));
  notices_.clear();
  Use<Game>().Start(folder_);
  Settle();
  // Starting the world again first ends the running code, hence "stopped". The lever was saved
  // while on, so the code starts by itself when the world is back.
  EXPECT_THAT(notices_, ElementsAre("stopped", "started"));
}

TEST_F(PlayTest, TheLoadingPageStaysFromTheRequestUntilTheWorldIsIn) {
  Use<Game>().Start(folder_);
  // Checked before Settle, because the page has to be there from the request on and not only once
  // loading is under way.
  ASSERT_TRUE(FindPage(kWorldLoadingPageName));
  EXPECT_EQ(FindPage(kWorldLoadingPageName)->TemplatePath(), "host/WorldLoading.html");
  Settle();
  EXPECT_FALSE(FindPage(kWorldLoadingPageName));
  // Takes effect with the next start, as the page is made anew for each.
  SetWorldLoadingPageTemplate("host/MessageBox.html");
  Use<Game>().Start(folder_);
  EXPECT_EQ(FindPage(kWorldLoadingPageName)->TemplatePath(), "host/MessageBox.html");
  // Leaving before the world is in must take the loading page away as well.
  Use<Game>().Exit();
  EXPECT_FALSE(FindPage(kWorldLoadingPageName));
}

TEST_F(PlayTest, CodeBlocksShareOnlyWhatIsMeantToBeShared) {
  test::WriteFile(folder_ / "lib/double.zem", "return function(x) return 2 * x end");
  kept_.Keep(Use<CodeGlobals>().RegisterModule("Mod/Answer", [] { return Value(21); }));
  Use<CodeGlobals>().GetCurrentGlobals()->Set("published", "p");
  // The global secret belongs to this block alone, while the table from gettable is shared. The
  // score is 42: the module's 21 doubled by the function from the world's own folder.
  RunCode(
      "secret = 1 gettable('game.state').score = require('lib/double')(ZEM.load('Mod/Answer'))");
  ASSERT_TRUE(
      RunCommand("/setblock 19210 5 19210 CodeBlock "
                 "tip(tostring(secret) .. tostring(io) .. game.state.score .. published)"));
  ASSERT_TRUE(RunCommand("/activate 19210 5 19210"));
  // Read in order: secret is nil in another block, io is nil for code blocks, the shared score is
  // 42, and the published global is "p".
  EXPECT_THAT(notices_, ElementsAre("nilnil42p"));
}

TEST_F(PlayTest, HostileCodeEndsInAnErrorOrHarmsOnlyItself) {
  // Each program stands with a part of the first notice that it must cause; an empty text means
  // that there must be no notice at all.
  const std::pair<const char*, const char*> cases[] = {
      {"this is no code", "block(19203,5,19202):1:"},
      {"require('../../../secret')", "not found"},
      {"local function f() run(f) run(f) wait(9) end f()", "too many tasks"},
      {"registerStopEvent(function() wait(1) end) setBlock(19203, 5, 19202, 0)", "only a task"},
      {"setBlock(19203, 5, 19202, 0) tip('still here')", ""},
      {"cmd('/activate 19203 5 19202')", ""},
      {"registerBroadcastEvent('a', function() broadcast('a') end) broadcast('a')", ""}};
  // A real file for the require with "../" to find, so that "not found" shows the refusal and not
  // merely a missing file.
  test::WriteFile(data_ / "secret.zem", "tip('leaked')");
  for (const auto& [code, error] : cases) {
    notices_.clear();
    RunCode(code);
    Advance(20ms);
    EXPECT_THAT(notices_.empty() ? "" : notices_.front(), HasSubstr(error)) << code;
    // An empty text is contained in any notice, so the line above cannot fail for those cases;
    // this one demands that they are silent.
    EXPECT_EQ(notices_.empty(), *error == '\0') << code;
    Blocks().SetBlock(kAbove, {});
  }
}

TEST_F(PlayTest, AScriptGainsNoRightsFromTheTypedCommandThatSetsItOff) {
  // Left unset until the probe runs, so that a command that was not reached is told apart from one
  // that answered false.
  std::optional<bool> unasked;
  CommandManager& commands = Use<CommandManager>();
  const Subscription probe =
      commands.Register({.name = "probe", .handler = [&](const CommandCall&) {
                           unasked = commands.IsRunningUnasked();
                           return Result<>();
                         }});
  RunCode("registerBroadcastEvent('go', function() cmd('/probe') end)");

  // The typed command broadcasts, the code block hears it and calls the probe. The probe must
  // count as unasked although the typed command set it off.
  EXPECT_TRUE(commands.RunTyped("/sendevent go"));
  EXPECT_EQ(unasked, true);
}

}  // namespace
}  // namespace tovimar::host
